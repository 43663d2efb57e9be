#include "format_file.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "c64_screen.h"
#include "charset_presets.h"
#include "file_io.h"
#include "font_file.h"
#include "glyph_ops.h"
#include "glyph_slice.h"
#include "gzip_data.h"
#include "last_directory.h"
#include "screen_layouts.h"

namespace tilbex {

namespace {

// More than any 8x8 font takes in any of the formats, PNG sheets at large
// scales included.
constexpr qint64 kMaxImportBytes = qint64{64} << 20;

// The span only points into the array, so the array must outlive it and stay unchanged while the
// span is in use.
std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// The lookup result is dereferenced unchecked, so the format table must keep an entry with the id
// "raw".
const FontFormat& RawFormat() { return *FindFontFormat("raw"); }

void ShowFormatError(Dialogs& dialogs, const FontFormat& format, const QString& what, const QString& path) {
    dialogs.ShowMessage(QString::fromUtf8(format.name), what + QLatin1Char('\n') + path);
}

// A regular file larger than any font of the other formats, which is read
// as a raw font, only as far as the glyphs from the anchor take.
bool IsOversized(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() > kMaxImportBytes;
}

// The whole file when it is a regular file no larger than an import may be.
std::optional<QByteArray> ReadImportBytes(const QString& path) {
    if (IsOversized(path)) return std::nullopt;
    std::optional<QByteArray> bytes = ReadLeadingBytes(path, kMaxImportBytes + 1);
    if (bytes && bytes->size() > kMaxImportBytes) return std::nullopt;
    return bytes;
}

// Text of any kind (a source file, a list, a message) rather than glyph
// bytes: UTF-8 with no control characters but tabs and line ends.
bool LooksLikeText(const QByteArray& bytes) {
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 ? byte != 0x7F : c == '\t' || c == '\n' || c == '\r';
    });
    if (bytes.isEmpty() || !plain) return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

// The read is complete and checked before the table changes at all.
bool ImportBytes(AppState& state, Dialogs& dialogs, const QString& path, const QByteArray& bytes,
                 const FontFormat& format) {
    const ReadResult result = bytes.isEmpty() ? ReadResult{{}, "The file is empty."}
                                              : ReadFont(format, Bytes(bytes), ReadOptions{state.doc.colors});
    if (!result.ok()) {
        ShowFormatError(dialogs, format, QString::fromStdString(result.error), path);
        return false;
    }
    PlaceImportedGlyphs(state.doc.glyphs, state.cursor.code, result.glyphs);
    // A font that names its glyphs' characters says what their codes show
    // from now on.
    if (!result.glyphs.characters.empty()) {
        FontCharacters table = FontCharactersOf(DocumentMapping(state.doc));
        PlaceImportedCharacters(table, state.cursor.code, result.glyphs);
        state.doc.fontCharacters = FontCharacterBytes(table);
    }
    SetLastDirectory(state, DirectoryPart(path));
    return true;
}

// A file named like no format is taken for a raw font only when its bytes
// are no text, which would make glyphs of letters; --from raw says it is one.
bool ImportRawLead(AppState& state, Dialogs& dialogs, const QString& path, const QByteArray& bytes,
                   const FontFormat* format) {
    if (!format && !IsGzip(Bytes(bytes)) && LooksLikeText(bytes)) {
        ShowFormatError(dialogs, RawFormat(),
                        QStringLiteral("The file is text, not a font; --from raw reads it as a raw font."), path);
        return false;
    }
    return ImportBytes(state, dialogs, path, bytes, RawFormat());
}

// An input's bytes read as format, or with no format as the contents
// show, else as a raw font; gzip data is unpacked first. An input larger
// than any font of the other formats (oversized) is a raw font, of which
// bytes holds at least what fits from the anchor on.
bool ImportFileBytes(AppState& state, Dialogs& dialogs, const QString& path, const QByteArray& bytes,
                     const FontFormat* format, bool oversized) {
    const bool raw = !format || format->plainFont;
    if (oversized && (!raw || IsGzip(Bytes(bytes)))) {
        ShowFormatError(dialogs, format ? *format : RawFormat(),
                        QStringLiteral("The file is larger than 64 MiB, more than any font takes."), path);
        return false;
    }
    if (oversized)
        return ImportRawLead(state, dialogs, path, bytes.left(qsizetype(RoomFromCode(state.cursor.code))), format);
    const FontFormat* shown = format ? format : DetectFontFormat(Bytes(bytes));
    if (!shown) return ImportRawLead(state, dialogs, path, bytes, format);
    return ImportBytes(state, dialogs, path, bytes, *shown);
}

// An input that could not be read says so as the editor does: a raw font
// (or a file of no known format, read as one) as loading one would, any
// other in its format's words.
void ShowUnreadInput(Dialogs& dialogs, const QString& path, const FontFormat* format) {
    if (format && format->id != "raw") {
        ShowFormatError(dialogs, *format, QStringLiteral("The file cannot be read."), path);
        return;
    }
    const QFileInfo info(path);
    // Standard input is not a path on disk, so a failed read of it is always a "Read error", never
    // "No file".
    const bool missing = path != QLatin1String(kStandardInput) && (!info.exists() || info.isDir());
    dialogs.ShowMessage(missing ? QStringLiteral("No file") : QStringLiteral("Read error"), path);
}

// How much of an input is read: all of it up to one byte past the most
// an import takes (so a larger one shows), or of an oversized file only
// what a raw font places from the anchor on.
qint64 ReadLimit(const AppState& state, bool oversized) {
    return oversized ? qint64(RoomFromCode(state.cursor.code)) : kMaxImportBytes + 1;
}

// The format is set whenever the path is, so callers test the path for emptiness before they
// dereference the format.
struct ExportTarget {
    QString path;  // empty when the dialog was cancelled
    const FontFormat* format = nullptr;
};

// Filters are built in the order of formats, so the index the dialog returns also picks the
// format. The list must hold at least one format, or the clamp below has no valid range.
ExportTarget AskExportTarget(AppState& state, Dialogs& dialogs, std::span<const FontFormat* const> formats) {
    QStringList filters;
    for (const FontFormat* format : formats) filters << FormatFilter(*format);
    const Dialogs::Choice choice = dialogs.AskSavePath(QStringLiteral("Please choose file to save"),
                                                       LastDirectory(state), filters.join(QLatin1Char('|')), 0);
    if (choice.path.isEmpty()) return {};
    // This happens before anything is written, so the chosen folder is remembered even when the
    // export then fails.
    SetLastDirectory(state, DirectoryPart(choice.path));
    // A name whose extension already matches one of the offered formats is kept as typed and
    // overrides the selected filter.
    if (const FontFormat* typed = FormatForFileName(choice.path.toStdString(), formats)) return {choice.path, typed};
    // The clamp keeps an index outside the list usable: with three formats, -1 becomes 0 and 7
    // becomes 2.
    const FontFormat& chosen = *formats[std::size_t(std::clamp(choice.filter, 0, int(formats.size()) - 1))];
    // The extension is added after the whole typed name, so an extension that matches no offered
    // format stays in the name instead of being replaced.
    return {choice.path + QString::fromUtf8(DefaultExtension(chosen)), &chosen};
}

WriteOptions OptionsFor(const AppState& state, const ExportTarget& target) {
    WriteOptions options;
    options.colors = state.doc.colors;
    options.mapping = DocumentMapping(state.doc);
    ApplyFileName(options, *target.format, target.path.toStdString());
    if (target.format->writesRun && state.range.enabled) {
        const GlyphRange range = CurrentGlyphRange(state.range, state.cursor);
        options.first = CharCode(range.from);
        options.count = range.to - range.from + 1;
    }
    return options;
}

// Writers signal failure by returning no bytes, so an empty result is reported and never replaces
// an existing file.
void WriteExport(Dialogs& dialogs, const ExportTarget& target, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        ShowUnmadeFile(dialogs, *target.format, target.path);
        return;
    }
    WriteFileReplacing(dialogs, target.path, bytes);
}

// What a screen export needs that the map lacks, naming the machines that
// have it.
void ShowNoScreen(Dialogs& dialogs, ScreenDump dump) {
    const auto machines = [](std::optional<ColourLayout> layout) {
        return QString::fromStdString(TitleList(MachinesWithColours(AllPresets(), layout), "or"));
    };
    QString text = QStringLiteral("The map has no colours of a machine: choose %1 first.").arg(machines(std::nullopt));
    if (dump == ScreenDump::PcTextMemory)
        text = QStringLiteral("PC text memory needs the colours of %1: choose one first.")
                   .arg(machines(ColourLayout::PcAttributes));
    if (dump == ScreenDump::SpectrumScreen)
        text = QStringLiteral(
                   "A ZX Spectrum screen is 32x24 cells in the ZX Spectrum's colours: choose %1 and ZX "
                   "32x24 first.")
                   .arg(machines(ColourLayout::SpectrumAttributes));
    dialogs.ShowMessage(QStringLiteral("Export"), text);
}

}  // namespace

void ShowUnmadeFile(Dialogs& dialogs, const FontFormat& format, const QString& path) {
    ShowFormatError(dialogs, format, QStringLiteral("The file could not be made."), path);
}

// The pointers refer to entries of the list FontFormats() returns, so they are valid only as long
// as that list is.
std::vector<const FontFormat*> OpenFormats() {
    std::vector<const FontFormat*> formats;
    for (const FontFormat& format : FontFormats())
        if (format.read && !format.plainFont) formats.push_back(&format);
    return formats;
}

QStringList FormatPatterns(const FontFormat& format) {
    QStringList patterns;
    for (const std::string_view pattern : format.patterns) patterns << QString::fromUtf8(pattern);
    return patterns;
}

// The text has exactly one "|" between display text and patterns, so filters joined with "|"
// alternate between the two: two formats make four pieces. A "|" inside a name or pattern would
// shift every piece after it.
QString FormatFilter(const FontFormat& format) {
    const QStringList patterns = FormatPatterns(format);
    return QString::fromUtf8(format.name) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QStringLiteral(")|") + patterns.join(QLatin1Char(';'));
}

bool ImportFontFile(AppState& state, Dialogs& dialogs, const QString& path, const FontFormat& format) {
    const bool oversized = IsOversized(path);
    const std::optional<QByteArray> bytes = ReadLeadingBytes(path, ReadLimit(state, oversized));
    if (!bytes) {
        ShowFormatError(dialogs, format, QStringLiteral("The file cannot be read."), path);
        return false;
    }
    return ImportFileBytes(state, dialogs, path, *bytes, &format, oversized || bytes->size() > kMaxImportBytes);
}

bool ImportInput(AppState& state, Dialogs& dialogs, const QString& path, const FontFormat* format) {
    const bool oversized = IsOversized(path);
    const std::optional<QByteArray> bytes = ReadInputBytes(path, ReadLimit(state, oversized));
    if (!bytes) {
        ShowUnreadInput(dialogs, path, format);
        return false;
    }
    return ImportFileBytes(state, dialogs, path, *bytes, format, oversized || bytes->size() > kMaxImportBytes);
}

// Several files arrive as one text of paths that names no file, which
// loads as a raw font and so reports "No file" as it always did. gzip data
// of no other format is a packed raw font.
bool LoadDroppedFile(AppState& state, Dialogs& dialogs, const QString& paths) {
    // A file over the limit gives nothing here and also falls through to the raw load, which reads
    // no further than the end of glyph 255 and so does not need the whole file.
    if (const std::optional<QByteArray> bytes = ReadImportBytes(paths)) {
        const FontFormat* format = DetectFontFormat(Bytes(*bytes));
        if (format || IsGzip(Bytes(*bytes)))
            return ImportBytes(state, dialogs, paths, *bytes, format ? *format : RawFormat());
    }
    return LoadFontFile(state, dialogs, paths);
}

MapScreen MapScreenData::screen() const {
    MapScreen screen{bytes, cols, rows, colours, values};
    screen.looks = looks;
    screen.registers = registers;
    screen.c64 = c64 ? &*c64 : nullptr;
    return screen;
}

MapScreenData MapScreenDataOf(const Document& document, bool colourBytes) {
    return {colourBytes ? VisibleColourBytes(document) : VisibleCellBytes(document.map),
            VisibleCellColours(document),
            VisibleCellLooks(document),
            C64ScreenOf(document),
            document.map.cols,
            document.map.rows,
            ExportedRegisters(document),
            colourBytes ? ColourBytesName(document) : MapScreen{}.values};
}

void ExportFile(AppState& state, Dialogs& dialogs, std::span<const FontFormat* const> formats, Exported what) {
    if (what == Exported::MapColours && VisibleColourBytes(state.doc).empty())
        return ShowNoScreen(dialogs, ScreenDump::ColourBytes);
    const ExportTarget target = AskExportTarget(state, dialogs, formats);
    if (target.path.isEmpty()) return;
    const WriteOptions options = OptionsFor(state, target);
    if (what == Exported::Glyphs) {
        WriteExport(dialogs, target, WriteFont(*target.format, state.doc.glyphs, options));
        return;
    }
    const MapScreenData data = MapScreenDataOf(state.doc, what == Exported::MapColours);
    WriteExport(dialogs, target, target.format->writeMap(data.screen(), state.doc.glyphs, options));
}

// A C64 program, or a message saying why the screen makes none.
void ExportC64Program(AppState& state, Dialogs& dialogs) {
    const std::optional<C64ScreenMemory> screen = C64ScreenOf(state.doc);
    if (const std::string refusal = C64ProgramRefusal(screen ? &*screen : nullptr); !refusal.empty())
        return dialogs.ShowMessage(QStringLiteral("Export"), QString::fromStdString(refusal));
    const QString path = AskSaveFileName(state, dialogs, QStringLiteral("C64 program (*.prg)|*.prg"),
                                         QStringLiteral(".prg"));
    if (!path.isEmpty()) WriteFileReplacing(dialogs, path, C64Program(state.doc.glyphs, *screen));
}

void ExportScreenDump(AppState& state, Dialogs& dialogs, ScreenDump dump) {
    if (dump == ScreenDump::C64Program) return ExportC64Program(state, dialogs);
    const std::vector<std::uint8_t> bytes = dump == ScreenDump::ColourBytes    ? VisibleColourBytes(state.doc)
                                            : dump == ScreenDump::PcTextMemory ? PcTextMemory(state.doc)
                                                                               : SpectrumScreen(state.doc);
    if (bytes.empty()) return ShowNoScreen(dialogs, dump);
    const bool scr = dump == ScreenDump::SpectrumScreen;
    const QString path = AskSaveFileName(
        state, dialogs,
        scr ? QStringLiteral("ZX Spectrum screen (*.scr)|*.scr") : QStringLiteral("Screen memory (*.bin)|*.bin"),
        scr ? QStringLiteral(".scr") : QStringLiteral(".bin"));
    if (!path.isEmpty()) WriteFileReplacing(dialogs, path, bytes);
}

}  // namespace tilbex
