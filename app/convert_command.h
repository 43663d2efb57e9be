#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "font_format.h"
#include "glyph_table.h"
#include "picture_conversion.h"
#include "tile_layer.h"

namespace tilbex {

// The converter's command line, checked before any file is touched.

// What the options say for every file of one run.
struct ConvertSettings {
    const FontFormat* from = nullptr;  // nullptr: each input's name, else its contents, decide
    const FontFormat* to = nullptr;    // nullptr: the output's name decides
    CharCode at = 0;
    CharCode first = 0;
    int count = kGlyphCount;
    int scale = 1;
    std::uint16_t loadAddress = WriteOptions{}.loadAddress;
    std::optional<std::string> name;  // none: named after the output (or, on standard output, the input)
    // The colours PNG input is read and PNG output drawn in; each one not
    // given is the input's (a built-in set's own, else the fresh editor's).
    std::optional<Rgb> paper;
    std::optional<Rgb> ink;
    // --map: the output holds the character map of a project input, as the
    // Export menu's map items write it, instead of its glyphs.
    bool map = false;
    // --colours, with --map: each cell's colour as its machine keeps it (C64
    // colour RAM, Spectrum or PC attributes) instead of its code.
    bool colours = false;
    // --compact: a project input's glyphs packed as Char > Compact charset
    // packs them, its map rewritten to match, before anything is written.
    bool compact = false;
    // --mode: how a C64 project's screen is drawn and run, for this run.
    std::optional<ScreenMode> mode;
    // --map into a .map or .bin file: the codes (or --colours) raw, one byte
    // per visible cell, as the editor's map files hold them; no format.
    bool rawMap = false;
};

// One input and where it goes; output "-" is standard output.
struct ConvertJob {
    QString input;
    QString output;
};

// --picture: one picture into a project, or a raw font and a map of one
// code byte per cell.
struct PictureCommand {
    PictureOptions options;
    QString input;
    QString projectPath;  // empty: no project written
    QString fontPath;     // empty: no font written
    QString mapPath;      // empty: no map written
    std::optional<std::int64_t> maxError;
    std::optional<QSize> tiles;  // --tiles: the project's map cut into tiles of this size
};

// --tiles WxH, or three files: a project's tile set and tile map.
struct TilesCommand {
    std::optional<QSize> size;  // none: the project's own tiles
    TileOrder order = TileOrder::Rows;
    bool colours = false;  // the tile set's colour bytes instead of its codes
    QString input;
    QString setPath;
    QString mapPath;
};

enum class ConvertAction { Convert, Picture, Tiles, Help, Version, List };

struct ConvertCommand {
    ConvertAction action = ConvertAction::Convert;
    ConvertSettings settings;
    std::vector<ConvertJob> jobs;
    QString outputFolder;  // the batch form's -o, empty in the single form
    PictureCommand picture;
    TilesCommand tiles;
};

struct ParsedCommand {
    ConvertCommand command;
    QString error;  // empty when the command line is usable
    QString usage;  // the forms of the command line, for a usage error
    QString help;   // the --help text
};

constexpr char kBuiltinPrefix[] = "builtin:";
constexpr char kStandardOutput[] = "-";

// arguments[0] is the program.
ParsedCommand ParseConvertCommand(const QStringList& arguments);

bool IsBuiltin(const QString& input);
QString BuiltinName(const QString& input);  // "c64-caps" of "builtin:c64-caps"

// What an output made from input is named after: a built-in set's name, or
// the file name without its format's extension.
QString InputStem(const QString& input);

// The output of the batch form for one input: the input's name without its
// format's extension, plus the extension of format, inside folder.
QString BatchOutputPath(const QString& folder, const QString& input, const FontFormat& format);

}  // namespace tilbex
