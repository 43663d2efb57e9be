#pragma once

#include <QString>
#include <QStringList>
#include <optional>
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
// table order: every readable one but the program's own raw font.
std::vector<const FontFormat*> OpenFormats();

// "*.psf", "*.psfu", ...
QStringList FormatPatterns(const FontFormat& format);

// "PC Screen Font (*.psf *.psfu ...)|*.psf;*.psfu;...": a display text and
// its patterns, for the dialogs.
QString FormatFilter(const FontFormat& format);

// A writer that gave no bytes could not make the file: a message titled
// with the format's name says so, then the path.
void ShowUnmadeFile(Dialogs& dialogs, const FontFormat& format, const QString& path);

// Reads the file as the format, unpacked first when it is gzip data: its
// glyphs go to the current code and on (cut at glyph 255), or to their own
// codes. A file that cannot be read shows a message titled with the
// format's name, what is wrong and then the path, and changes nothing.
// Returns whether glyphs were read; does not redraw.
bool ImportFontFile(AppState& state, Dialogs& dialogs, const QString& path, const FontFormat& format);

// An input of the command-line converter: a file, a pipe, FIFO or device at
// path, or standard input for kStandardInput, read whole (up to 64 MiB) and
// unpacked when it is gzip data. It is read as format, or with no format in
// the format its contents show (DetectFontFormat), else as a raw font at
// the current code. Failures show the messages the editor's loads show; a
// raw font or one of no format that cannot be read reports "No file" or
// "Read error" with the path. Returns whether glyphs were read.
bool ImportInput(AppState& state, Dialogs& dialogs, const QString& path, const FontFormat* format);

// A file dropped on the overview: read in the format its contents show
// (DetectFontFormat, also inside gzip data), and as a raw font at the
// current code otherwise. Returns whether glyphs were read; does not
// redraw.
bool LoadDroppedFile(AppState& state, Dialogs& dialogs, const QString& paths);

// What an Export item writes: all 256 glyphs (for the formats that write a
// run, with the range box checked, those of the current range), the
// visible cells of the character map (a picture of them in their colours),
// or the machine's colour byte of each visible cell (C64 colour RAM,
// Spectrum or PC attributes; a machine without colours shows a message and
// asks nothing).
enum class Exported { Glyphs, Map, MapColours };

// What the map writers take of a document's visible map: its codes (or
// colour bytes), the cells' paper and ink, their looks in the C64's modes,
// the C64's registers and screen memory. MapScreen points into it.
struct MapScreenData {
    std::vector<std::uint8_t> bytes;
    std::vector<ViewColors> colours;
    std::vector<CellLook> looks;
    std::optional<C64ScreenMemory> c64;
    int cols = 0;
    int rows = 0;
    std::optional<C64Registers> registers;  // for source formats, as ExportedRegisters
    std::string_view values;                // what source formats' comments call the bytes
    MapScreen screen() const;
};
MapScreenData MapScreenDataOf(const Document& document, bool colourBytes);

// File, Export: asks for a file name in the remembered folder with one
// filter per format, the first preselected. A typed extension of one of
// the formats chooses that format; otherwise the filter chosen does and its
// extension is added. Writes through the same atomic save as Save.
void ExportFile(AppState& state, Dialogs& dialogs, std::span<const FontFormat* const> formats, Exported what);

// The screen dumps of whole machines' memory, written as they are.
enum class ScreenDump {
    ColourBytes,     // one colour byte per visible cell
    PcTextMemory,    // code, attribute, ... as at B800:0000
    SpectrumScreen,  // a .scr file of a 32 x 24 map
    C64Program,      // a .prg the C64 runs, showing a 40 x 25 screen
};

// Asks for a file name with the dump's filter and writes it; when the
// machine or the map size keeps no such screen, a message says what to
// choose instead and nothing is asked.
void ExportScreenDump(AppState& state, Dialogs& dialogs, ScreenDump dump);

}  // namespace tilbex
