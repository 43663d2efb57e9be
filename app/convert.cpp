#include "convert.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <span>

#include "app_state.h"
#include "charset_presets.h"
#include "file_io.h"
#include "tilbex_version.h"

namespace tilbex {

namespace {

constexpr char kProgram[] = "tilbex-convert";

// A font table and the colours it is drawn in, before it is written.
struct Source {
    GlyphTable glyphs{};
    ViewColors colors;
};

// The converter never asks: it has nobody to ask. Each message becomes one
// line on standard error.
class ConsoleMessages : public Dialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override {
        QString line = QStringLiteral("%1: %2: %3").arg(QLatin1String(kProgram), title, text);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fputs(line.append(QLatin1Char('\n')).toUtf8().constData(), stderr);
    }
    Choice AskOpenPath(const QString&, const QString&, const QString&, int) override { return {}; }
    Choice AskSavePath(const QString&, const QString&, const QString&, int) override { return {}; }
};

std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// What choosing the set gives in a fresh editor, or a fresh editor's empty
// table for a file to go into.
Source FreshSource(const QString& input, const ConvertSettings& settings) {
    AppState fresh;
    if (IsBuiltin(input)) LoadPreset(fresh, FindPresetByName(BuiltinName(input).toStdString())->id);
    Source source{fresh.glyphs, fresh.colors};
    if (settings.paper) source.colors.paper = *settings.paper;
    if (settings.ink) source.colors.ink = *settings.ink;
    return source;
}

// The whole file, or the program's "No file" / "Read error" message. A
// FIFO, socket or device has no size to read and counts as empty.
std::optional<QByteArray> ReadWholeFile(const QString& path, Dialogs& messages) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) {
        messages.ShowMessage(QStringLiteral("No file"), path);
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = ReadLeadingBytes(path, info.size());
    if (!bytes || bytes->size() != info.size()) {
        messages.ShowMessage(QStringLiteral("Read error"), path);
        return std::nullopt;
    }
    return bytes;
}

// A named format, else the extension's, else what the contents show, else
// a raw font: the order the program's drops follow.
const FontFormat& InputFormat(const QString& path, std::span<const std::uint8_t> file,
                              const ConvertSettings& settings) {
    if (settings.from) return *settings.from;
    if (const FontFormat* named = FormatForFileName(path.toStdString())) return *named;
    if (const FontFormat* shown = DetectFontFormat(file)) return *shown;
    return *FindFontFormat("raw");
}

bool ReadFileInto(Source& source, const QString& path, const ConvertSettings& settings, Dialogs& messages) {
    const std::optional<QByteArray> file = ReadWholeFile(path, messages);
    if (!file) return false;
    const FontFormat& format = InputFormat(path, Bytes(*file), settings);
    const ReadResult read = format.read(Bytes(*file), ReadOptions{source.colors});
    if (!read.ok()) {
        messages.ShowMessage(QString::fromUtf8(format.name.data(), qsizetype(format.name.size())),
                             QString::fromStdString(read.error) + QLatin1Char('\n') + path);
        return false;
    }
    PlaceImportedGlyphs(source.glyphs, settings.at, read.glyphs);
    return true;
}

WriteOptions OutputOptions(const ConvertJob& job, const ConvertSettings& settings, const Source& source) {
    WriteOptions options;
    if (job.output == QLatin1String(kStandardOutput))
        options.name = InputStem(job.input).toStdString();
    else
        ApplyFileName(options, *settings.to, job.output.toStdString());
    if (settings.name) options.name = *settings.name;
    options.colors = source.colors;
    options.pngScale = settings.scale;
    options.first = settings.first;
    options.count = settings.count;
    return options;
}

bool WriteStandardOutput(std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// A writer gives no bytes only when it could not make the file.
bool WriteOutput(const ConvertJob& job, std::span<const std::uint8_t> bytes, Dialogs& messages) {
    const bool toFile = job.output != QLatin1String(kStandardOutput);
    if (toFile && !bytes.empty()) return WriteFileReplacing(messages, job.output, bytes);
    if (bytes.empty() || !WriteStandardOutput(bytes)) {
        messages.ShowMessage(QStringLiteral("Save file"), QStringLiteral("File Error:") + job.output);
        return false;
    }
    return true;
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString ListText() {
    QString text = QStringLiteral("Built-in sets (input builtin:NAME):\n");
    for (const CharsetPreset& preset : AllPresets()) text += QStringLiteral("  %1\n").arg(Text(preset.name));
    text += QStringLiteral("Formats:\n");
    for (const FontFormat& format : FontFormats()) {
        QStringList patterns;
        for (const std::string_view pattern : format.patterns) patterns << Text(pattern);
        text += QStringLiteral("  %1 %2 %3 %4 (%5)\n")
                    .arg(Text(format.id), -5)
                    .arg(format.read ? QStringLiteral("read") : QString(), -4)
                    .arg(format.write ? QStringLiteral("write") : QString(), -5)
                    .arg(Text(format.name), patterns.join(QLatin1Char(' ')));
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

}  // namespace

bool ConvertJobFiles(const ConvertJob& job, const ConvertSettings& settings, Dialogs& messages) {
    Source source = FreshSource(job.input, settings);
    if (!IsBuiltin(job.input) && !ReadFileInto(source, job.input, settings, messages)) return false;
    const std::vector<std::uint8_t> bytes = settings.to->write(source.glyphs, OutputOptions(job, settings, source));
    return WriteOutput(job, bytes, messages);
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
        case ConvertAction::Convert:
            break;
    }
    return ConvertAll(parsed.command);
}

}  // namespace tilbex
