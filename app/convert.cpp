#include "convert.h"

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "app_state.h"
#include "c64_screen.h"
#include "charset_compact.h"
#include "charset_presets.h"
#include "file_io.h"
#include "format_file.h"
#include "picture_document.h"
#include "picture_file.h"
#include "picture_image.h"
#include "project_file.h"
#include "project_format.h"
#include "screen_layouts.h"
#include "tilbex_version.h"
#include "tile_export.h"

namespace tilbex {

namespace {

constexpr char kProgram[] = "tilbex-convert";

// The converter never asks: it has nobody to ask. Each message becomes one
// line on standard error.
class ConsoleMessages : public Dialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override { PrintLine(title, text); }
    // As "path: cannot write: reason", the way command-line tools say it.
    void ShowWriteFailure(const QString& path, const QString& reason) override {
        PrintLine(path, QStringLiteral("cannot write: ") + reason);
    }
    Choice AskOpenPath(const QString&, const QString&, const QString&, int) override { return {}; }
    Choice AskSavePath(const QString&, const QString&, const QString&, int) override { return {}; }
    Choice AskSaveAs(const SaveRequest&) override { return {}; }
    bool AskReplaceFile(const QString&, const QString&) override { return false; }
    SaveAnswer AskSaveChanges(const QString&) override { return SaveAnswer::Cancel; }
    std::optional<QSize> AskMapSize(QSize, int) override { return std::nullopt; }
    std::optional<CellReplace> AskReplace(int) override { return std::nullopt; }
    std::optional<int> AskPercent(const QString&, const QString&, int) override { return std::nullopt; }

private:
    static void PrintLine(const QString& first, const QString& second) {
        QString line = QStringLiteral("%1: %2: %3").arg(QLatin1String(kProgram), first, second);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fputs(line.append(QLatin1Char('\n')).toUtf8().constData(), stderr);
    }
};

// What choosing the set gives in a fresh editor, or a fresh editor's empty
// table for a file to go into at the --at code.
void ApplyColorOptions(ViewColors& colors, const ConvertSettings& settings) {
    if (settings.paper) colors.paper = *settings.paper;
    if (settings.ink) colors.ink = *settings.ink;
}

AppState FreshEditor(const QString& input, const ConvertSettings& settings) {
    AppState fresh;
    if (IsBuiltin(input)) LoadPreset(fresh.doc, *FindPresetByName(BuiltinName(input).toStdString()));
    ApplyColorOptions(fresh.doc.colors, settings);
    fresh.cursor.code = settings.at;
    return fresh;
}

// The format --from or the input's name gives (x.bdf.gz is a BDF font).
const FontFormat* InputFormat(const QString& path, const ConvertSettings& settings) {
    return settings.from ? settings.from : InputFormatForFileName(path.toStdString());
}

// A project by its format or name, and a file named like no format by its
// contents, as the editor tells a dropped project.
bool IsProjectInput(const QString& path, const ConvertSettings& settings) {
    const FontFormat* format = InputFormat(path, settings);
    return format ? format->project : IsProjectFile(path);
}

// Reads a font input in its format, or with none by its contents.
bool ReadFileInto(AppState& state, const QString& path, const ConvertSettings& settings, Dialogs& messages) {
    return ImportInput(state, messages, path, InputFormat(path, settings));
}

WriteOptions OutputOptions(const ConvertJob& job, const ConvertSettings& settings, const AppState& state) {
    WriteOptions options;
    if (job.output == QLatin1String(kStandardOutput))
        options.name = InputStem(job.input).toStdString();
    else
        ApplyFileName(options, *settings.to, job.output.toStdString());
    if (settings.name) options.name = *settings.name;
    options.colors = state.doc.colors;
    options.mapping = DocumentMapping(state.doc);
    options.pngScale = settings.scale;
    options.first = settings.first;
    options.count = settings.count;
    options.loadAddress = settings.loadAddress;
    return options;
}

// A project made from a font holds its glyphs and colours, the machine of
// a built-in set, and an empty 40 x 24 map; one made from a project is that
// project, without the picture traced under its map, which is the editor's.
Project OutputProject(const AppState& state, bool fromProject) {
    Project project{state.doc, state.mapZoom, {}};
    if (!fromProject) {
        project.document.map = CharMapGrid{};
        SetVisibleSize(project.document.map, 40, 24);
    }
    return project;
}

std::vector<std::uint8_t> OutputBytes(const ConvertJob& job, const ConvertSettings& settings, const AppState& state,
                                      bool fromProject) {
    if (settings.rawMap) return settings.colours ? VisibleColourBytes(state.doc) : VisibleCellBytes(state.doc.map);
    const FontFormat& to = *settings.to;
    if (to.project) return WriteProject(OutputProject(state, fromProject));
    const WriteOptions options = OutputOptions(job, settings, state);
    if (!settings.map) return WriteFont(to, state.doc.glyphs, options);
    const MapScreenData data = MapScreenDataOf(state.doc, settings.colours);
    return to.writeMap(data.screen(), state.doc.glyphs, options);
}

bool WriteStandardOutput(std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// A writer gives no bytes only when it could not make the file; the
// program's Export says so in the same words.
bool WriteOutput(const ConvertJob& job, const FontFormat* format, std::span<const std::uint8_t> bytes,
                 Dialogs& messages) {
    if (bytes.empty() && format) {
        ShowUnmadeFile(messages, *format, job.output);
        return false;
    }
    if (job.output != QLatin1String(kStandardOutput)) return WriteFileReplacing(messages, job.output, bytes);
    if (!WriteStandardOutput(bytes)) {
        const int error = errno;
        messages.ShowWriteFailure(job.output, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    return true;
}

void ShowNoCellColours(Dialogs& messages, const QString& input) {
    messages.ShowMessage(QStringLiteral("tilbex project"),
                         QStringLiteral("The project's machine keeps no colours per cell: it is none of %1.\n")
                                 .arg(QString::fromStdString(TitleList(MachinesWithColours(AllPresets()), "and"))) +
                             input);
}

void ShowTooManyTiles(Dialogs& messages, const QString& input, QSize size) {
    messages.ShowMessage(input, QStringLiteral("more than %1 distinct blocks of %2x%3; nothing written")
                                    .arg(kMaxTiles)
                                    .arg(size.width())
                                    .arg(size.height()));
}

// "P.tilbex: 12 tiles of 2x2"
void ShowTileCount(Dialogs& messages, const QString& input, const TileLayer& tiles) {
    messages.ShowMessage(input,
                         QStringLiteral("%1 tiles of %2x%3").arg(TileCount(tiles)).arg(tiles.width).arg(tiles.height));
}

// A tile output: the project in tile mode, or its tile set or tile map, raw
// (.bin) or as source named after the file.
std::vector<std::uint8_t> TileOutputBytes(const AppState& state, const QString& path, TileData data, TileOrder order) {
    const FontFormat* format = FormatForFileName(path.toStdString());
    if (format && format->project) return WriteProject(OutputProject(state, true));
    WriteOptions options;
    if (format) ApplyFileName(options, *format, path.toStdString());
    options.mapping = MappingOf(state.doc.machine);
    return WriteTileData(state.doc, data, order, format, options);
}

// --tiles: the tile set and the tile map of a project's map cut into tiles,
// or of the project's own tiles; both files or neither.
int ConvertTiles(const TilesCommand& command) {
    ConsoleMessages messages;
    AppState state;
    if (!LoadProjectFile(state, messages, command.input)) return 1;
    if (command.size && !CutIntoTiles(state.doc, command.size->width(), command.size->height())) {
        ShowTooManyTiles(messages, command.input, *command.size);
        return 1;
    }
    if (!TileModeOn(state.doc.tiles)) {
        messages.ShowMessage(command.input, QStringLiteral("the project holds no tiles; give --tiles WxH"));
        return 1;
    }
    if (command.colours && VisibleColourBytes(state.doc).empty()) {
        ShowNoCellColours(messages, command.input);
        return 1;
    }
    ShowTileCount(messages, command.input, state.doc.tiles);
    const FileToWrite files[] = {
        {command.setPath,
         TileOutputBytes(state, command.setPath, command.colours ? TileData::Colours : TileData::Set, command.order)},
        {command.mapPath, TileOutputBytes(state, command.mapPath, TileData::Map, command.order)},
    };
    return WriteFilesReplacing(messages, files) ? 0 : 1;
}

QString ListText() {
    QString text = QStringLiteral("Built-in sets (input builtin:NAME, or its short name):\n");
    for (const CharsetPreset& preset : AllPresets()) {
        const QString name = QString::fromUtf8(preset.name);
        const QString shortName = QString::fromUtf8(preset.shortName);
        text += QStringLiteral("  %1\n").arg(shortName == name ? name : QStringLiteral("%1 (%2)").arg(name, shortName));
    }
    text += QStringLiteral("Formats:\n");
    for (const FontFormat& format : FontFormats()) {
        text += QStringLiteral("  %1 %2 %3 %4 (%5)\n")
                    .arg(QString::fromUtf8(format.id), -5)
                    .arg(format.read || format.project ? QStringLiteral("read") : QString(), -4)
                    .arg(format.write || format.project ? QStringLiteral("write") : QString(), -5)
                    .arg(QString::fromUtf8(format.name), FormatPatterns(format).join(QLatin1Char(' ')));
    }
    return text;
}

void Print(std::FILE* stream, const QString& text) { std::fputs(text.toUtf8().constData(), stream); }

int ConvertAll(const ConvertCommand& command) {
    // A missing output folder is made, as a build's "out/" usually is.
    if (!command.outputFolder.isEmpty()) QDir().mkpath(command.outputFolder);
    ConsoleMessages messages;
    bool allWritten = true;
    for (const ConvertJob& job : command.jobs)
        allWritten = ConvertJobFiles(job, command.settings, messages) && allWritten;
    return allWritten ? 0 : 1;
}

// The picture as a project, or the glyphs as a raw font of 256 and the
// codes a byte a cell, or nothing
// when the picture cannot be read or converted or has too many wrong pixels.
int ConvertPictureFile(const PictureCommand& command) {
    ConsoleMessages messages;
    const PictureFile file = ReadPictureFile(command.input);
    if (file.image.isNull()) {
        messages.ShowMessage(command.input, file.error);
        return 1;
    }
    const PictureCells cells = ConvertImage(file.image, command.options);
    if (const QString refusal = PictureRefusal(cells); !refusal.isEmpty()) {
        messages.ShowMessage(command.input, refusal);
        return 1;
    }
    if (command.maxError && cells.wrongPixels > *command.maxError) {
        messages.ShowMessage(command.input,
                             PictureSummary(cells) +
                                 QStringLiteral(", more than --max-error %1; nothing written").arg(*command.maxError));
        return 1;
    }
    bool projectWritten = true;
    if (!command.projectPath.isEmpty()) {
        Project project;
        project.document.map = CharMapGrid{};
        PutPictureInto(project.document, cells, command.options.set);
        if (command.tiles && !CutIntoTiles(project.document, command.tiles->width(), command.tiles->height())) {
            ShowTooManyTiles(messages, command.input, *command.tiles);
            return 1;
        }
        if (command.tiles) ShowTileCount(messages, command.input, project.document.tiles);
        projectWritten = WriteFileReplacing(messages, command.projectPath, WriteProject(project));
    }
    const bool fontWritten = command.fontPath.isEmpty() || WriteFileReplacing(messages, command.fontPath, cells.glyphs);
    const bool mapWritten = command.mapPath.isEmpty() || WriteFileReplacing(messages, command.mapPath, cells.codes);
    if (!projectWritten || !fontWritten || !mapWritten) return 1;
    // What was written, once it is.
    messages.ShowMessage(command.input, PictureSummary(cells));
    return 0;
}

}  // namespace

bool ConvertJobFiles(const ConvertJob& job, const ConvertSettings& settings, Dialogs& messages) {
    AppState state = FreshEditor(job.input, settings);
    const bool project = !IsBuiltin(job.input) && IsProjectInput(job.input, settings);
    if ((settings.map || settings.compact) && !project) {
        messages.ShowMessage(QStringLiteral("tilbex project"),
                             QStringLiteral("Only a project holds a character map for --%1.\n")
                                     .arg(settings.map ? QStringLiteral("map") : QStringLiteral("compact")) +
                                 job.input);
        return false;
    }
    const bool read = IsBuiltin(job.input) || (project ? LoadProjectFile(state, messages, job.input)
                                                       : ReadFileInto(state, job.input, settings, messages));
    if (!read) return false;
    if (settings.colours && VisibleColourBytes(state.doc).empty()) {
        ShowNoCellColours(messages, job.input);
        return false;
    }
    if (settings.mode && !HasScreenModes(state.doc)) {
        messages.ShowMessage(
            QStringLiteral("tilbex project"),
            QStringLiteral("--mode draws a C64 screen, and this project's machine is not the C64.\n") + job.input);
        return false;
    }
    if (settings.mode) state.doc.mode = *settings.mode;
    if (settings.map && settings.to && settings.to->refusesMap) {
        const std::string refusal = settings.to->refusesMap(MapScreenDataOf(state.doc, settings.colours).screen());
        if (!refusal.empty()) {
            messages.ShowMessage(QString::fromUtf8(settings.to->name),
                                 QString::fromStdString(refusal) + QLatin1Char('\n') + job.input);
            return false;
        }
    }
    // The colours given on the command line win over a project's own.
    ApplyColorOptions(state.doc.colors, settings);
    if (settings.compact) CompactCharset(state.doc);
    return WriteOutput(job, settings.to, OutputBytes(job, settings, state, project), messages);
}

int RunConverter(const QStringList& arguments) {
    const ParsedCommand parsed = ParseConvertCommand(arguments);
    if (!parsed.error.isEmpty()) {
        Print(stderr, QStringLiteral("%1: %2\n%3").arg(QLatin1String(kProgram), parsed.error, parsed.usage));
        return 2;
    }
    switch (parsed.command.action) {
        case ConvertAction::Help:
            Print(stdout, parsed.help);
            return 0;
        case ConvertAction::Version:
            Print(stdout, QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), QLatin1String(kTilbexVersion)));
            return 0;
        case ConvertAction::List:
            Print(stdout, ListText());
            return 0;
        case ConvertAction::Picture:
            return ConvertPictureFile(parsed.command.picture);
        case ConvertAction::Tiles:
            return ConvertTiles(parsed.command.tiles);
        case ConvertAction::Convert:
            break;
    }
    return ConvertAll(parsed.command);
}

}  // namespace tilbex
