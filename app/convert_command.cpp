/*
 * Turns the converter's arguments into a ParsedCommand, or into one error text, without opening
 * any input or output. ParseConvertCommand drives it: the Qt parser splits the arguments,
 * RequestedAction picks the action, and then the Take functions fill the settings while the Check
 * and Refuse functions reject combinations that do not fit. These helpers share one pattern: they
 * return false after setting error, so a chain of && stops at the first problem and reports that
 * one. Later steps use what earlier ones stored, notably the formats before the jobs. InputStem
 * and BatchOutputPath also name outputs from inputs.
 */
#include "convert_command.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "c64_screen.h"
#include "charset_presets.h"
#include "file_io.h"
#include "project_format.h"
#include "tile_export.h"

namespace tilbex {

namespace {

// Option names are kept without dashes, as QCommandLineParser takes them; the messages put "--" in
// front. A name has to be the same where it is declared, read and refused, so all of these places
// use the constants.
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
const QString kFolder = QStringLiteral("o");
const QString kAt = QStringLiteral("at");
const QString kFirst = QStringLiteral("first");
const QString kCount = QStringLiteral("count");
const QString kScale = QStringLiteral("scale");
const QString kName = QStringLiteral("name");
const QString kList = QStringLiteral("list");
const QString kPaper = QStringLiteral("paper");
const QString kInk = QStringLiteral("ink");
const QString kPicture = QStringLiteral("picture");
const QString kExact = QStringLiteral("exact");
const QString kBudget = QStringLiteral("budget");
const QString kOnto = QStringLiteral("onto");
const QString kMachine = QStringLiteral("machine");
const QString kFont = QStringLiteral("font");
const QString kMap = QStringLiteral("map");
const QString kMaxError = QStringLiteral("max-error");
const QString kColours = QStringLiteral("colours");
const QString kCompact = QStringLiteral("compact");
const QString kLoadAddress = QStringLiteral("load-address");
const QString kTiles = QStringLiteral("tiles");
const QString kOrder = QStringLiteral("order");
const QString kMode = QStringLiteral("mode");

// A PNG sheet of 128 * 32 pixels a side is already 16 megapixels.
constexpr int kMaxScale = 32;

// The format and set lookups work on UTF-8 std::string text, while the command line arrives as
// QString.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

QString FormatNames() {
    QStringList names;
    for (const FontFormat& format : FontFormats()) names << QString::fromUtf8(format.id);
    return names.join(QStringLiteral(", "));
}

// The ids of the formats whose writer honours an option: "c, ca65, raw".
QString FormatsWith(bool FontFormat::*property) {
    // The list is built from the same flags that CheckOutputOptions tests, so the help text and
    // the refusals name the formats that accept the option.
    QStringList ids;
    for (const FontFormat& format : FontFormats())
        if (format.*property) ids << QString::fromUtf8(format.id);
    return ids.join(QStringLiteral(", "));
}

// "png, c, ca65, acme, z80": the formats a character map is written in,
// or only those of text (the source formats).
QString MapFormatNames(std::optional<Content> content = std::nullopt) {
    // Without content the filter lets through each format that has a writeMap; with Content::Text
    // it keeps those written as source, which is what the --colours refusal lists.
    QStringList ids;
    for (const FontFormat& format : FontFormats())
        if (format.writeMap && (!content || format.content == *content)) ids << QString::fromUtf8(format.id);
    return ids.join(QStringLiteral(", "));
}

const QString kUsage = QStringLiteral(
    "Usage: tilbex-convert [options] INPUT OUTPUT\n"
    "       tilbex-convert [options] --to FORMAT -o DIR INPUT...\n"
    "       tilbex-convert --list\n"
    "Try 'tilbex-convert --help' for more information.\n");

// --map names the picture's map file with --picture, and asks for a
// project's map otherwise.
QCommandLineOption MapOption(bool picture) {
    // The two forms differ in how the arguments are split: with a value name, --map takes the next
    // argument as its file; without one, it is a bare flag and the next argument stays positional.
    // The form must therefore be chosen before parsing.
    if (picture)
        return {kMap, QStringLiteral("Picture: write the codes, one byte per cell row by row, to <file>."),
                QStringLiteral("file")};
    return {kMap, QStringLiteral("Write the character map of a project INPUT, in png, c or assembler output.")};
}

// Declares the whole command line to the parser, which has to happen before parse() and helpText()
// are called.
void DescribeOptions(QCommandLineParser& parser, bool picture) {
    parser.setApplicationDescription(
        QStringLiteral("Converts 8x8 character sets between file formats.\n"
                       "The batch form, with --to FORMAT -o DIR INPUT..., writes one output per input.\n"
                       "INPUT may be builtin:NAME for a built-in set (see --list); an OUTPUT of -\n"
                       "writes a text format to standard output. A project (.tilbex) is read as its\n"
                       "font, or with --map as its character map, and written with its glyphs and an\n"
                       "empty map; --compact packs a project's glyphs first. With --picture [--exact |\n"
                       "--budget N | --onto SET] [--machine NAME] PICTURE OUTPUT.tilbex (or --font F.fnt\n"
                       "--map M.map PICTURE) it converts a picture into characters. Formats: ") +
        FormatNames() + QStringLiteral("."));
    // An entry with a value name as its last part takes an argument; one without it, such as
    // --exact or --list, is a flag. Removing or adding that part changes which arguments count as
    // positional files.
    parser.addOptions({
        {kFrom, QStringLiteral("Read every input as <format>."), QStringLiteral("format")},
        {kTo, QStringLiteral("Write <format>."), QStringLiteral("format")},
        {kFolder, QStringLiteral("Write one output per input into <dir>."), QStringLiteral("dir")},
        {kAt, QStringLiteral("The code where raw, PSF, PNG and .64c input starts (default 0)."),
         QStringLiteral("code")},
        {kFirst, QStringLiteral("The first glyph of %1 output (default 0).").arg(FormatsWith(&FontFormat::writesRun)),
         QStringLiteral("code")},
        {kCount,
         QStringLiteral("How many glyphs %1 output holds (default: to glyph 255).")
             .arg(FormatsWith(&FontFormat::writesRun)),
         QStringLiteral("n")},
        {kScale, QStringLiteral("Image pixels per glyph pixel of PNG output (default 1)."), QStringLiteral("k")},
        {kName,
         QStringLiteral("The label or array name, or the family of a font (default: from the output file name)."),
         QStringLiteral("id")},
        {kLoadAddress,
         QStringLiteral("The load address of %1 output, as $hex, 0xhex or decimal (default $3000).")
             .arg(FormatsWith(&FontFormat::writesLoadAddress)),
         QStringLiteral("addr")},
        {kPaper, QStringLiteral("The paper colour of PNG input and output, as RRGGBB hex."), QStringLiteral("rgb")},
        {kInk, QStringLiteral("The ink colour of PNG input and output, as RRGGBB hex."), QStringLiteral("rgb")},
        {kColours, QStringLiteral("With --map, write each cell's colour as its machine keeps it (C64 colour RAM, "
                                  "ZX Spectrum attributes, PC attribute bytes) instead of its code.")},
        {kMode,
         QStringLiteral("With --map, draw and run a C64 project's screen in <mode>: hires, multicolour or extended "
                        "(default: the project's own)."),
         QStringLiteral("mode")},
        {kCompact, QStringLiteral("Keep only the glyphs a project INPUT's map shows, each once, at the lowest codes "
                                  "(the map rewritten to match), as Char > Compact charset does.")},
        {kList, QStringLiteral("List the built-in sets and the formats.")},
        {kPicture, QStringLiteral("Convert a picture (PNG, JPEG, BMP, GIF) into characters.")},
        {kExact, QStringLiteral("Picture: every distinct 8x8 cell a glyph, at most 256 (the default).")},
        {kBudget, QStringLiteral("Picture: merge the cells into at most <n> glyphs (1..256)."), QStringLiteral("n")},
        {kOnto, QStringLiteral("Picture: draw the cells with the built-in set <set>."), QStringLiteral("set")},
        {kMachine, QStringLiteral("Picture: the machine whose colours the cells take (see --list)."),
         QStringLiteral("name")},
        {kFont, QStringLiteral("Picture: write the glyphs as a raw 2048-byte font to <file>."), QStringLiteral("file")},
        {kMaxError, QStringLiteral("Picture: fail, writing nothing, when more than <n> pixels are wrong."),
         QStringLiteral("n")},
        {kTiles,
         QStringLiteral("Cut a project's map (or a picture's) into tiles of <WxH> cells, 1 to 16 each, and write the "
                        "tile set to TILESET and the tile map to TILEMAP (.bin raw, .c, .s, .a, .asm, or .tilbex for "
                        "the project in tile mode). Without it, three files write a project's own tiles."),
         QStringLiteral("WxH")},
        {kOrder,
         QStringLiteral("Tiles: the tile set's order, rows (the default), columns or interleaved (cell 0 of every "
                        "tile, then cell 1, ...)."),
         QStringLiteral("order")},
    });
    parser.addOption(MapOption(picture));
    // These two calls register the names "help" and "version", which RequestedAction asks for.
    parser.addHelpOption();
    parser.addVersionOption();
    // Positional arguments are declared for the help text. The parser does not check their number;
    // TakeJobs, TakeTiles and TakePicture do that for their own forms.
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("A font or project file, or builtin:NAME."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The file to write, or -."));
}

// Decimal, or hexadecimal after 0x.
std::optional<int> ParseNumber(const QString& text, int low, int high) {
    // Both limits are inclusive. Text that is empty, has trailing letters or overflows an int
    // leaves ok false and gives nullopt. "0x1F" is cut to "1F" and read in base 16 as 31, while
    // "010" is ten, since base 10 is fixed and a leading zero does not mean octal.
    bool ok = false;
    const int value =
        text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    if (!ok || value < low || value > high) return std::nullopt;
    return value;
}

// An address of the machine's 64 KiB: $hex as 6502 assemblers write it,
// 0xhex or decimal.
bool TakeAddress(const QCommandLineParser& parser, const QString& option, std::uint16_t& target, QString& error) {
    // An absent option counts as success and leaves target alone, so the default already in the
    // settings stands.
    if (!parser.isSet(option)) return true;
    const QString text = parser.value(option);
    // A dollar sign is swapped for 0x so that ParseNumber handles both spellings: "$3000" becomes
    // "0x3000", which is 12288. A lone "$" becomes "0x" with no digits and is refused.
    const std::optional<int> value = text.startsWith(QLatin1Char('$'))
                                         ? ParseNumber(QStringLiteral("0x") + text.mid(1), 0, 0xFFFF)
                                         : ParseNumber(text, 0, 0xFFFF);
    if (!value) {
        error = QStringLiteral("--%1 takes an address from 0 to 65535 ($0000 to $FFFF), not '%2'").arg(option, text);
        return false;
    }
    // The upper limit of 0xFFFF means that this cast loses nothing.
    target = std::uint16_t(*value);
    return true;
}

// Sets target from an option's number; false (with error set) when it is
// given and is no number in low..high.
bool TakeNumber(const QCommandLineParser& parser, const QString& option, int low, int high, int& target,
                QString& error) {
    // As with addresses, an option that was not given succeeds and keeps the caller's default.
    if (!parser.isSet(option)) return true;
    const std::optional<int> value = ParseNumber(parser.value(option), low, high);
    if (!value) {
        // The user's text is filled in last: arg() calls in a chain each search the text built so
        // far, so a "%2" typed by the user would otherwise be taken for a placeholder.
        error = QStringLiteral("--%1 takes a number from %2 to %3, not '%4'")
                    .arg(option)
                    .arg(low)
                    .arg(high)
                    .arg(parser.value(option));
        return false;
    }
    // Written after the range check, so on failure target still holds its earlier value.
    target = *value;
    return true;
}

// Returns null with error set for an unknown id, which lets TakeFormats store the result and test
// it in one expression.
const FontFormat* NamedFormat(const QString& id, QString& error) {
    const FontFormat* format = FindFontFormat(Utf8(id));
    if (!format) error = QStringLiteral("unknown format '%1' (formats: %2)").arg(id, FormatNames());
    return format;
}

QString FormatId(const FontFormat& format) { return QString::fromUtf8(format.id); }

// Checks that every input can be read: a built-in set that exists, a file
// whose format (named or from its extension) has a reader. Inputs of no
// known extension are told apart by their contents when they are read.
bool CheckInputs(const ConvertCommand& command, QString& error) {
    // All inputs are checked before the first conversion starts, so one bad name in a batch ends
    // the run with nothing written.
    for (const ConvertJob& job : command.jobs) {
        // A built-in set can be refused from its name alone. Whether a file is a project may
        // depend on its contents, so ConvertJobFiles makes the matching test for files later.
        if (IsBuiltin(job.input) && (command.settings.map || command.settings.compact)) {
            error = QStringLiteral("--%1 takes the map of a project, and %2 has none")
                        .arg(command.settings.map ? kMap : kCompact, job.input);
            return false;
        }
        if (IsBuiltin(job.input)) {
            const QString name = BuiltinName(job.input);
            // FreshEditor dereferences the result of this same lookup without testing it, so a
            // built-in name must not get past here unless the set exists.
            if (FindPresetByName(Utf8(name))) continue;
            error = QStringLiteral("no built-in set '%1' (see --list)").arg(name);
            return false;
        }
        // --from wins over the file's name and applies to all the inputs.
        const FontFormat* format =
            command.settings.from ? command.settings.from : InputFormatForFileName(Utf8(job.input));
        // Projects have their own loader, so a project format passes without a read function. A
        // null format passes too, and the contents decide later.
        if (format && !format->read && !format->project) {
            error = QStringLiteral("%1 files are not read: %2").arg(FormatId(*format), job.input);
            return false;
        }
    }
    return true;
}

// The output format: --to, or the single output's extension; a map goes
// into a .bin file as raw bytes.
const FontFormat* OutputFormat(const ConvertCommand& command, QString& error) {
    // An explicit --to settles the format whatever the output is called, so a file with an unknown
    // extension, or none, can still be written.
    if (command.settings.to) return command.settings.to;
    // A first job exists here: without --to, TakeJobs accepts nothing but the single form, which
    // adds exactly one job.
    const QString& output = command.jobs.front().output;
    if (command.settings.map && output.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive))
        return FindFontFormat("raw");
    // "-" has no extension to go by, so this case gets its own message rather than the one about
    // unknown extensions.
    if (output == QLatin1String(kStandardOutput)) {
        error = QStringLiteral("writing to standard output needs --to");
        return nullptr;
    }
    const FontFormat* format = FormatForFileName(Utf8(output));
    if (!format) error = QStringLiteral("no format has the extension of '%1'; name one with --to").arg(output);
    return format;
}

// --map into the map file the editor reads: .map, or .bin.
bool IsRawMapOutput(const ConvertCommand& command) {
    // Naming a format with --to turns the raw form off: "--map P.tilbex P.map" writes bare cell
    // bytes, whereas the same line with --to goes through that format's map writer.
    if (!command.settings.map || command.settings.to || command.jobs.size() != 1) return false;
    // Lower-casing the path lets LEVEL.MAP count as a map file too.
    const QString output = command.jobs.front().output.toLower();
    return output.endsWith(QLatin1String(".map")) || output.endsWith(QLatin1String(".bin"));
}

bool CheckRawMapOptions(const QCommandLineParser& parser, QString& error) {
    // OutputBytes returns the cell bytes of a raw map before it builds any WriteOptions, so these
    // options would have no effect on the file.
    for (const QString& option : {kFirst, kCount, kScale, kLoadAddress, kName})
        if (parser.isSet(option)) {
            error = QStringLiteral("--%1 does not go with the raw bytes of a map file").arg(option);
            return false;
        }
    return true;
}

// Only text goes to standard output, where a terminal or a pipe reads it.
bool IsTextFormat(const FontFormat& format) { return format.content == Content::Text; }

// The options that only some output formats use are refused for the others,
// rather than silently giving a file that is not what was asked for.
bool CheckOutputOptions(const QCommandLineParser& parser, const ConvertCommand& command, const FontFormat& to,
                        QString& error) {
    // The checks run from general to specific. This one catches formats with no way of being
    // written at all; the next ones can then assume that some writer exists and ask whether it
    // suits the request.
    if (!to.write && !to.project && !to.writeMap) {
        error = QStringLiteral("%1 files are not written").arg(FormatId(to));
        return false;
    }
    // Such a format has writeMap as its one way out, and OutputBytes would otherwise call
    // WriteFont for a format that has no font writer.
    if (!to.write && !to.project && !command.settings.map) {
        error = QStringLiteral("%1 holds the character map of a project: give --map").arg(FormatId(to));
        return false;
    }
    if (command.settings.mode && !command.settings.map) {
        error = QStringLiteral("--mode draws the map that --map writes");
        return false;
    }
    // OutputBytes calls to.writeMap directly when a map is asked for, so a format without that
    // function must be stopped here.
    if (command.settings.map && !to.writeMap) {
        error = QStringLiteral("--map writes %1, not %2").arg(MapFormatNames(), FormatId(to));
        return false;
    }
    if (command.settings.colours && !command.settings.map) {
        error = QStringLiteral("--colours writes the colours of the map that --map writes");
        return false;
    }
    // A picture of the map would draw the colour bytes as character codes;
    // raw bytes hold them as they are.
    if (command.settings.colours && !IsTextFormat(to) && to.id != "raw") {
        error = QStringLiteral("--colours writes the colour bytes as %1 source or raw bytes, not %2")
                    .arg(MapFormatNames(Content::Text), FormatId(to));
        return false;
    }
    // Tested before writesRun so that a format which does honour runs, but is writing a map now,
    // is refused with the reason that applies.
    if (command.settings.map && (parser.isSet(kFirst) || parser.isSet(kCount))) {
        error = QStringLiteral("--first and --count choose glyphs, not the cells --map writes");
        return false;
    }
    if (!to.writesRun && (parser.isSet(kFirst) || parser.isSet(kCount))) {
        error = QStringLiteral("--first and --count apply to %1 output, not %2")
                    .arg(FormatsWith(&FontFormat::writesRun), FormatId(to));
        return false;
    }
    if (!to.writesScale && parser.isSet(kScale)) {
        error = QStringLiteral("--scale applies to %1 output, not %2")
                    .arg(FormatsWith(&FontFormat::writesScale), FormatId(to));
        return false;
    }
    if (!to.writesLoadAddress && parser.isSet(kLoadAddress)) {
        error = QStringLiteral("--load-address applies to %1 output, not %2")
                    .arg(FormatsWith(&FontFormat::writesLoadAddress), FormatId(to));
        return false;
    }
    const ConvertSettings& s = command.settings;
    // The sum may reach kGlyphCount but not pass it: --first 200 --count 56 ends at glyph 255 and
    // is accepted, while --first 200 --count 57 is refused. TakeNumbers checks each number alone,
    // so the pair has to be checked here.
    if (s.first + s.count > kGlyphCount) {
        error = QStringLiteral("--first %1 --count %2 goes past glyph 255").arg(s.first).arg(s.count);
        return false;
    }
    for (const ConvertJob& job : command.jobs) {
        if (job.output == QLatin1String(kStandardOutput) && !IsTextFormat(to)) {
            error = QStringLiteral("%1 is not text and does not go to standard output").arg(FormatId(to));
            return false;
        }
    }
    return true;
}

// "RRGGBB", with or without a leading "#".
std::optional<Rgb> ParseColor(QString text) {
    // "#FF8000" loses its "#" and is read as 0xFF8000, giving red 255, green 128 and blue 0.
    if (text.startsWith(QLatin1Char('#'))) text.remove(0, 1);
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // The length is tested as well as the number, because a shorter text such as "FFF" is valid
    // hex but not RRGGBB.
    if (!ok || text.size() != 6) return std::nullopt;
    // Each cast keeps the low eight bits: for 0xFF8000, shifting by 8 gives 0xFF80, of which 0x80
    // remains as green.
    return Rgb{std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
}

bool TakeColor(const QCommandLineParser& parser, const QString& option, std::optional<Rgb>& target, QString& error) {
    // target stays empty when the option is absent, and ApplyColorOptions then leaves the
    // project's or the set's own colour in place.
    if (!parser.isSet(option)) return true;
    target = ParseColor(parser.value(option));
    if (!target)
        error = QStringLiteral("--%1 takes a colour as RRGGBB hex, not '%2'").arg(option, parser.value(option));
    return target.has_value();
}

bool TakeFormats(const QCommandLineParser& parser, ConvertSettings& settings, QString& error) {
    // The assignment inside the condition is meant: it stores the format and tests the pointer at
    // once. error has been filled by NamedFormat when the pointer is null.
    if (parser.isSet(kFrom) && !(settings.from = NamedFormat(parser.value(kFrom), error))) return false;
    if (parser.isSet(kTo) && !(settings.to = NamedFormat(parser.value(kTo), error))) return false;
    return true;
}

// The C64's modes by the names projects keep them under.
bool TakeMode(const QCommandLineParser& parser, ConvertSettings& settings, QString& error) {
    if (!parser.isSet(kMode)) return true;
    // The mode names are looked up through a C64 set, so a built-in set called c64-caps has to
    // exist, as the result is dereferenced. Whether the project itself is for the C64 is unknown
    // until it is read; ConvertJobFiles tests that.
    settings.mode = ModeNamed(*FindPresetByName("c64-caps"), Utf8(parser.value(kMode)));
    if (!settings.mode)
        error = QStringLiteral("--mode takes hires, multicolour or extended, not '%1'").arg(parser.value(kMode));
    return settings.mode.has_value();
}

bool TakeNumbers(const QCommandLineParser& parser, ConvertSettings& settings, QString& error) {
    // TakeNumber writes an int, so these two codes pass through locals before they are stored as
    // CharCode.
    int at = 0;
    int first = 0;
    // The chain stops at the first option that fails, and error describes that one.
    const bool ok = TakeNumber(parser, kAt, 0, kGlyphCount - 1, at, error) &&
                    TakeNumber(parser, kFirst, 0, kGlyphCount - 1, first, error) &&
                    TakeNumber(parser, kCount, 1, kGlyphCount, settings.count, error) &&
                    TakeNumber(parser, kScale, 1, kMaxScale, settings.scale, error) &&
                    TakeAddress(parser, kLoadAddress, settings.loadAddress, error) &&
                    TakeColor(parser, kPaper, settings.paper, error) && TakeColor(parser, kInk, settings.ink, error);
    settings.at = CharCode(at);
    settings.first = CharCode(first);
    // Without --count the run goes from --first to glyph 255.
    if (!parser.isSet(kCount)) settings.count = kGlyphCount - first;
    return ok;
}

// Inputs of one name (a/font.fnt and b/font.fnt, x.psf and x.bdf) would go
// to one output, each over the one before.
bool CheckDistinctOutputs(const ConvertCommand& command, QString& error) {
    // Maps each output path to the input that claimed it first, so that the message can name both
    // inputs.
    QHash<QString, QString> inputOf;
    for (const ConvertJob& job : command.jobs) {
        // Cleaning makes spellings such as out/./font.c and out/font.c equal. It works on the text
        // alone, so the files and the folder need not exist yet.
        const QString output = QDir::cleanPath(job.output);
        if (const auto earlier = inputOf.constFind(output); earlier != inputOf.cend()) {
            error = QStringLiteral("%1 and %2 would both be written to %3").arg(*earlier, job.input, job.output);
            return false;
        }
        inputOf.insert(output, job.input);
    }
    return true;
}

// The single form takes INPUT OUTPUT; the batch form, -o with --to, any
// number of inputs.
bool TakeJobs(const QCommandLineParser& parser, ConvertCommand& command, QString& error) {
    const QStringList files = parser.positionalArguments();
    if (!parser.isSet(kFolder)) {
        // The single form needs exactly two files. With three or more, the message points to the
        // batch form, since several inputs without -o are the likely meaning.
        if (files.size() != 2) {
            error = files.size() < 2 ? QStringLiteral("give an input and an output")
                                     : QStringLiteral("more than one input needs --to and -o");
            return false;
        }
        command.jobs.push_back({files[0], files[1]});
        return true;
    }
    // BatchOutputPath takes the extension from the format, so there is no output name without
    // --to. This test also guards the dereference of settings.to below, and it relies on
    // TakeFormats having run.
    if (!command.settings.to) {
        error = QStringLiteral("-o needs --to");
        return false;
    }
    if (files.isEmpty()) {
        error = QStringLiteral("give the inputs to convert");
        return false;
    }
    // Set in the batch form alone. ConvertAll creates the folder when this is not empty, so the
    // single form does not create any.
    command.outputFolder = parser.value(kFolder);
    for (const QString& input : files)
        command.jobs.push_back({input, BatchOutputPath(command.outputFolder, input, *command.settings.to)});
    // The single form has one output and needs no such test; here the names are derived and can
    // collide.
    return CheckDistinctOutputs(command, error);
}

// A project and two outputs: the project's own tiles.
bool IsOwnTilesForm(const QCommandLineParser& parser) {
    const QStringList files = parser.positionalArguments();
    // The project extension on the first file tells this form from three fonts given without -o,
    // which go on to TakeJobs and are refused there.
    return !parser.isSet(kFolder) && files.size() == 3 && HasProjectExtension(Utf8(files[0]));
}

ConvertAction RequestedAction(const QCommandLineParser& parser) {
    // The order is the precedence: --help wins over whatever else was given. --picture must be
    // tested before --tiles, because a picture command may carry --tiles to cut its project, and
    // would otherwise be handled as a tiles command.
    if (parser.isSet(QStringLiteral("help"))) return ConvertAction::Help;
    if (parser.isSet(QStringLiteral("version"))) return ConvertAction::Version;
    if (parser.isSet(kList)) return ConvertAction::List;
    if (parser.isSet(kPicture)) return ConvertAction::Picture;
    if (parser.isSet(kTiles) || IsOwnTilesForm(parser)) return ConvertAction::Tiles;
    return ConvertAction::Convert;
}

// option serves the message alone, since both --onto and --machine look up their sets here.
const CharsetPreset* NamedSet(const QString& option, const QString& name, QString& error) {
    const CharsetPreset* set = FindPresetByName(Utf8(name));
    if (!set) error = QStringLiteral("--%1: no built-in set '%2' (see --list)").arg(option, name);
    return set;
}

// The way a picture is converted: one of --exact, --budget N, --onto SET.
bool TakePictureWay(const QCommandLineParser& parser, PictureOptions& options, QString& error) {
    // Counting the flags catches any pair as well as all three. With none given, or with --exact,
    // options.way is left at its initial value, which the help describes as exact.
    const int ways = int(parser.isSet(kExact)) + int(parser.isSet(kBudget)) + int(parser.isSet(kOnto));
    if (ways > 1) {
        error = QStringLiteral("give one of --exact, --budget and --onto");
        return false;
    }
    if (parser.isSet(kBudget)) {
        options.way = PictureWay::Budget;
        return TakeNumber(parser, kBudget, 1, kMaxPictureBudget, options.budget, error);
    }
    if (parser.isSet(kOnto)) {
        options.way = PictureWay::Onto;
        options.set = NamedSet(kOnto, parser.value(kOnto), error);
        return options.set != nullptr;
    }
    return true;
}

bool TakePictureMachine(const QCommandLineParser& parser, PictureOptions& options, QString& error) {
    if (!parser.isSet(kMachine)) return true;
    options.machine = NamedSet(kMachine, parser.value(kMachine), error);
    if (!options.machine) return false;
    // options.set comes from --onto, so TakePictureWay has to run before this function. The
    // pointers are compared: naming the set of --onto again is accepted, and naming another set is
    // refused.
    if (options.set && options.set != options.machine) {
        error = QStringLiteral("--onto draws in its own set's machine, not --machine %1").arg(parser.value(kMachine));
        return false;
    }
    return true;
}

// The options of font conversion have no meaning for a picture.
bool RefuseFontOptions(const QCommandLineParser& parser, QString& error) {
    // --map and --tiles are missing from this list because they have a meaning with --picture.
    // When several listed options are given, the message names the first in list order, not in the
    // order typed.
    for (const QString& option : {kFrom, kTo, kFolder, kAt, kFirst, kCount, kScale, kName, kPaper, kInk, kLoadAddress,
                                  kCompact, kColours, kMode, kOrder})
        if (parser.isSet(option)) {
            error = QStringLiteral("--%1 does not go with --picture").arg(option);
            return false;
        }
    return true;
}

// "2x2": each side 1 to 16.
bool TakeTileSize(const QCommandLineParser& parser, std::optional<QSize>& size, QString& error) {
    // Without the option size stays empty, which means no cutting: a tiles command then uses the
    // project's own tiles, and a picture's project gets none.
    if (!parser.isSet(kTiles)) return true;
    const QString text = parser.value(kTiles);
    // "4x2" splits into "4" and "2", width first. "4" gives one part and "4x2x2" three, and both
    // are refused through the empty width and height.
    const QStringList sides = text.split(QLatin1Char('x'));
    const std::optional<int> width = sides.size() == 2 ? ParseNumber(sides[0], 1, kMaxTileSide) : std::nullopt;
    const std::optional<int> height = sides.size() == 2 ? ParseNumber(sides[1], 1, kMaxTileSide) : std::nullopt;
    if (!width || !height) {
        error = QStringLiteral("--tiles takes WxH, each from 1 to %1, not '%2'").arg(kMaxTileSide).arg(text);
        return false;
    }
    size = QSize(*width, *height);
    return true;
}

bool TakeTileOrder(const QCommandLineParser& parser, TileOrder& order, QString& error) {
    // The caller's order is kept when the option is absent. The words are matched exactly, so
    // "Rows" is refused.
    if (!parser.isSet(kOrder)) return true;
    const QString text = parser.value(kOrder);
    if (text == QLatin1String("rows"))
        order = TileOrder::Rows;
    else if (text == QLatin1String("columns"))
        order = TileOrder::Columns;
    else if (text == QLatin1String("interleaved"))
        order = TileOrder::Interleaved;
    else {
        error = QStringLiteral("--order takes rows, columns or interleaved, not '%1'").arg(text);
        return false;
    }
    return true;
}

// A tile output is a project, raw bytes or source, by its extension.
bool CheckTileOutput(const QString& path, QString& error) {
    const QString lower = path.toLower();
    const FontFormat* format = FormatForFileName(Utf8(path));
    // The .bin ending is tested on its own, before format is looked at, so it is accepted even
    // when no format claims that extension.
    if (lower.endsWith(QLatin1String(".bin")) || (format && (format->project || WritesTileSource(*format))))
        return true;
    error = QStringLiteral("tiles are written as .bin, .c, .s, .a, .asm or .tilbex, not '%1'").arg(path);
    return false;
}

// The three files of the tiles form: a project, the tile set and the tile
// map; the options of fonts and pictures do not go with it.
bool TakeTiles(const QCommandLineParser& parser, TilesCommand& tiles, QString& error) {
    // --colours, --tiles and --order are left out because they apply to tiles. --map is refused,
    // as the tile map has its own place as the third file.
    for (const QString& option : {kFrom, kTo, kFolder, kAt, kFirst, kCount, kScale, kName, kPaper, kInk, kLoadAddress,
                                  kCompact, kMap, kExact, kBudget, kOnto, kMachine, kFont, kMaxError})
        if (parser.isSet(option)) {
            error = QStringLiteral("--%1 does not go with tiles").arg(option);
            return false;
        }
    const QStringList files = parser.positionalArguments();
    // IsOwnTilesForm has already counted three files, but a command that came here through --tiles
    // may hold any number.
    if (files.size() != 3) {
        error = QStringLiteral("tiles take a project, a tile set file and a tile map file");
        return false;
    }
    tiles.input = files[0];
    tiles.setPath = files[1];
    tiles.mapPath = files[2];
    // With --colours the tile set file receives the tiles' colours instead of the set itself; the
    // map file is not affected.
    tiles.colours = parser.isSet(kColours);
    // Both paths are checked before the project is read, so an unsuitable second name is found
    // before either file is made.
    return TakeTileSize(parser, tiles.size, error) && TakeTileOrder(parser, tiles.order, error) &&
           CheckTileOutput(tiles.setPath, error) && CheckTileOutput(tiles.mapPath, error);
}

// --order and --colours of tiles have no tiles to order or colour.
bool RefuseTileOptions(const QCommandLineParser& parser, QString& error) {
    // --colours is not tested here because it is valid for a conversion with --map;
    // CheckOutputOptions refuses it without. --tiles cannot arrive here, since RequestedAction
    // sends it elsewhere.
    if (!parser.isSet(kOrder)) return true;
    error = QStringLiteral("--order orders the tile set that --tiles writes");
    return false;
}

bool RefusePictureOptions(const QCommandLineParser& parser, QString& error) {
    // --map is not in the list, as a font conversion accepts it in its flag form.
    for (const QString& option : {kExact, kBudget, kOnto, kMachine, kFont, kMaxError})
        if (parser.isSet(option)) {
            error = QStringLiteral("--%1 needs --picture").arg(option);
            return false;
        }
    return true;
}

bool TakePicture(const QCommandLineParser& parser, PictureCommand& picture, QString& error) {
    // The way comes before the machine, because TakePictureMachine compares its set with the one
    // that --onto stored.
    if (!RefuseFontOptions(parser, error) || !TakePictureWay(parser, picture.options, error) ||
        !TakePictureMachine(parser, picture.options, error) || !TakeTileSize(parser, picture.tiles, error))
        return false;

    if (parser.isSet(kMaxError)) {
        // The limit is stored when it was given, so that absence and zero stay apart: no
        // --max-error accepts any number of wrong pixels, while --max-error 0 refuses a picture
        // with a single one.
        int maxError = 0;
        if (!TakeNumber(parser, kMaxError, 0, kMaxPictureSide * kMaxPictureSide, maxError, error)) return false;
        picture.maxError = maxError;
    }
    // value() gives an empty string for an option that is not set, and an empty path means that
    // this file is not asked for.
    picture.fontPath = parser.value(kFont);
    picture.mapPath = parser.value(kMap);
    const QStringList files = parser.positionalArguments();
    // Two files are a picture and its project. The extension is tested first; the count test that
    // follows then rejects none or more than two.
    if (files.size() == 2 && !HasProjectExtension(Utf8(files[1]))) {
        error = QStringLiteral("a picture is written as a project (OUTPUT.tilbex), not as '%1'").arg(files[1]);
        return false;
    }
    if (files.isEmpty() || files.size() > 2) {
        error = QStringLiteral("--picture converts one picture");
        return false;
    }
    picture.input = files.front();
    // With the picture alone there is no project, which is allowed as long as --font or --map
    // names an output.
    picture.projectPath = files.size() == 2 ? files[1] : QString();
    if (picture.projectPath.isEmpty() && picture.fontPath.isEmpty() && picture.mapPath.isEmpty()) {
        error = QStringLiteral("--picture writes a project OUTPUT.tilbex, or --font FILE and --map FILE");
        return false;
    }
    // ConvertPictureFile cuts tiles while it builds the project, so without a project the option
    // would do nothing.
    if (picture.tiles && picture.projectPath.isEmpty()) {
        error = QStringLiteral("--tiles makes the tiles of a picture's project OUTPUT.tilbex");
        return false;
    }
    return true;
}

}  // namespace

bool IsBuiltin(const QString& input) { return input.startsWith(QLatin1String(kBuiltinPrefix)); }

// sizeof counts the terminating zero of the prefix, hence the 1 taken off. This holds while
// kBuiltinPrefix is a char array and not a pointer. The prefix is cut without a test, so callers
// ask IsBuiltin first.
QString BuiltinName(const QString& input) { return input.mid(qsizetype(sizeof kBuiltinPrefix) - 1); }

// Gives the base name used for batch outputs and for the label of text written to standard output,
// where no output file name exists to take one from.
QString InputStem(const QString& input) {
    WriteOptions named;
    if (IsBuiltin(input)) return BuiltinName(input);
    // Standard input has no name: what comes of it has the default one.
    if (input == QLatin1String(kStandardInput)) return QString::fromStdString(named.name);
    // Named the way the program names written files: the extension of the
    // input's own format goes (x.psf.gz and x.bdf.gz are x), else the last
    // one does, which any format's naming does for a name none of them
    // matches.
    const std::string fileName = Utf8(QFileInfo(input).fileName());
    const std::string_view unpacked = UnpackedFileName(fileName);
    const FontFormat* own = FormatForFileName(unpacked);
    ApplyFileName(named, own ? *own : FontFormats().front(), unpacked);
    return QString::fromStdString(named.name);
}

// The stem drops the input's folder, so a/font.fnt and b/font.fnt both give "font";
// CheckDistinctOutputs exists for such cases. The extension is appended as it comes, with no dot
// added here.
QString BatchOutputPath(const QString& folder, const QString& input, const FontFormat& format) {
    const std::string_view extension = DefaultExtension(format);
    return QDir(folder).filePath(InputStem(input) + QString::fromUtf8(extension));
}

// Callers judge the result by parsed.error: empty means that the command can be run. On an error
// the command may be half filled and is not to be used.
ParsedCommand ParseConvertCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    // The raw arguments are searched for --picture because the parser must be told the form of
    // --map before it can parse anything.
    DescribeOptions(parser, arguments.contains(QStringLiteral("--") + kPicture));
    ParsedCommand parsed;
    // Usage and help are filled in before parsing, so they are present even when parsing fails;
    // RunConverter prints the usage after the error.
    parsed.usage = kUsage;
    parsed.help = parser.helpText();
    // parse() reports errors through its result, whereas process() would print them and end the
    // program itself.
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    ConvertCommand& command = parsed.command;
    command.action = RequestedAction(parser);
    QString& error = parsed.error;
    if (command.action == ConvertAction::Picture) {
        // The returned bool can be dropped, as a failure has already put its text into
        // parsed.error through the reference.
        TakePicture(parser, command.picture, error);
        return parsed;
    }
    if (command.action == ConvertAction::Tiles) {
        TakeTiles(parser, command.tiles, error);
        return parsed;
    }
    // Help, version and list need no settings, so nothing more is checked for them.
    if (command.action != ConvertAction::Convert) return parsed;
    command.settings.name = parser.isSet(kName) ? std::optional(Utf8(parser.value(kName))) : std::nullopt;
    // These flags are stored before the chain below because CheckInputs reads map and compact, and
    // the output checks after it depend on map and colours.
    command.settings.map = parser.isSet(kMap);
    command.settings.colours = parser.isSet(kColours);
    command.settings.compact = parser.isSet(kCompact);
    // The order matters: TakeJobs needs the format from TakeFormats to name batch outputs, and
    // CheckInputs goes through the jobs that TakeJobs made.
    if (!RefusePictureOptions(parser, error) || !RefuseTileOptions(parser, error) ||
        !TakeFormats(parser, command.settings, error) || !TakeMode(parser, command.settings, error) ||
        !TakeNumbers(parser, command.settings, error) ||
        !TakeJobs(parser, command, error) || !CheckInputs(command, error))
        return parsed;
    // Decided before OutputFormat is asked, so settings.to stays null for a raw map. OutputBytes
    // tests rawMap before it dereferences the format, and WriteOutput, given no format, does not
    // take empty bytes for a failed writer.
    if (IsRawMapOutput(command)) {
        command.settings.rawMap = true;
        CheckRawMapOptions(parser, error);
        return parsed;
    }
    const FontFormat* to = OutputFormat(command, error);
    // The format is stored once it has passed the checks. If either call fails, it has set error
    // and the command is not run.
    if (to && CheckOutputOptions(parser, command, *to, error)) command.settings.to = to;
    return parsed;
}

}  // namespace tilbex
