#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

#include "app_state.h"
#include "dialogs.h"
#include "font_format.h"

namespace tilbex {

// Fonts in the formats of other programs: read into the table and written
// from it, with the dialogs and messages a user sees. Raw fonts and maps
// keep their own files (font_file.h, map_file.h).

// The formats the Open dialog offers after its font and map filters, in
// table order: every readable one but the raw font.
std::vector<const FontFormat*> OpenFormats();

// "*.psf", "*.psfu", ...
QStringList FormatPatterns(const FontFormat& format);

// "PC Screen Font (*.psf *.psfu ...)|*.psf;*.psfu;...": a display text and
// its patterns, for the dialogs.
QString FormatFilter(const FontFormat& format);

// A writer that gave no bytes could not make the file: a message titled
// with the format's name says so, then the path.
void ShowUnmadeFile(Dialogs& dialogs, const FontFormat& format, const QString& path);

// Reads the file as the format: its glyphs go to the current code and on
// (cut at glyph 255), or to their own codes. A file that cannot be read
// shows a message titled with the format's name, what is wrong and then the
// path, and changes nothing. Returns whether glyphs were read; does not
// redraw.
bool ImportFontFile(AppState& state, Dialogs& dialogs, const QString& path, const FontFormat& format);

// A file dropped on the overview: read as PSF, BDF or PNG when its contents
// show one of them, and as a raw font at the current code otherwise.
// Returns whether glyphs were read; does not redraw.
bool LoadDroppedFile(AppState& state, Dialogs& dialogs, const QString& paths);

// File, Export: asks for a file name in the remembered folder with the
// format's filter, adds the format's extension when the name has none of
// its patterns, and writes through the same atomic save as Save. Source
// formats hold all 256 glyphs, or with the range box checked those of the
// current range.
void ExportFontFile(AppState& state, Dialogs& dialogs, const FontFormat& format);

// What a map export holds for each visible cell.
enum class MapValues {
    Codes,    // the character codes
    Colours,  // the machine's colour byte (C64 colour RAM, Spectrum or PC attributes)
};

// The visible cells of the character map in one of the formats: the dialog
// offers one filter per format and the chosen filter decides. Images show
// the cells in their colours. Colours of a machine without them show a
// message and ask nothing.
void ExportMapFile(AppState& state, Dialogs& dialogs, std::span<const FontFormat* const> formats,
                   MapValues values = MapValues::Codes);

// The screen dumps of whole machines' memory, written as they are.
enum class ScreenDump {
    ColourBytes,     // one colour byte per visible cell
    PcTextMemory,    // code, attribute, ... as at B800:0000
    SpectrumScreen,  // a .scr file of a 32 x 24 map
};

// Asks for a file name with the dump's filter and writes it; when the
// machine or the map size keeps no such screen, a message says what to
// choose instead and nothing is asked.
void ExportScreenDump(AppState& state, Dialogs& dialogs, ScreenDump dump);

}  // namespace tilbex
