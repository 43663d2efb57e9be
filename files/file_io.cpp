#include "file_io.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <csignal>

#include "last_directory.h"

namespace tilbex {

namespace {

// A pipe gives its bytes in pieces, so reading goes on until the end or
// maxBytes.
std::optional<QByteArray> ReadUpTo(QFile& file, qint64 maxBytes) {
    QByteArray bytes;
    char piece[64 * 1024];
    while (bytes.size() < maxBytes) {
        const qint64 read = file.read(piece, std::min<qint64>(sizeof piece, maxBytes - bytes.size()));
        if (read < 0) return std::nullopt;
        if (read == 0) break;
        bytes.append(piece, qsizetype(read));
    }
    return bytes;
}

}  // namespace

std::optional<QByteArray> ReadLeadingBytes(const QString& path, qint64 maxBytes) {
    // Opening a FIFO would block until a writer appears, so only regular
    // files are opened at all.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return ReadUpTo(file, maxBytes);
}

std::optional<QByteArray> ReadInputBytes(const QString& path, qint64 maxBytes) {
    QFile file(path);
    constexpr QIODevice::OpenMode kMode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    if (!(path == QLatin1String(kStandardInput) ? file.open(STDIN_FILENO, kMode) : file.open(kMode)))
        return std::nullopt;
    return ReadUpTo(file, maxBytes);
}

QString AskSaveFileName(AppState& state, Dialogs& dialogs, const QString& filter, const QString& extension) {
    QString path =
        dialogs.AskSavePath(QStringLiteral("Please choose file to save"), LastDirectory(state), filter, 0).path;
    if (path.isEmpty()) return path;
    SetLastDirectory(state, DirectoryPart(path));
    return WithExtension(path, extension);
}

QString WithExtension(const QString& path, const QString& extension) {
    return path.right(extension.size()).toLower() == extension ? path : path + extension;
}

QString AskFileToWrite(AppState& state, Dialogs& dialogs, const QString& title, const QString& filters,
                       const QString& name, const ChosenFile& chosen) {
    const std::string key = title.toStdString();
    Dialogs::SaveRequest request{title, {}, name, filters, 0};
    while (true) {
        const auto folder = state.dialogFolders.find(key);
        request.folder =
            folder == state.dialogFolders.end() ? LastDirectory(state) : QString::fromStdString(folder->second);
        const Dialogs::Choice choice = dialogs.AskSaveAs(request);
        if (choice.path.isEmpty()) return {};
        state.dialogFolders[key] = DirectoryPart(choice.path).toStdString();
        const QString path = chosen(choice);
        if (!QFileInfo::exists(path) || dialogs.AskReplaceFile(title, path)) return path;
        request.name = QFileInfo(path).fileName();
        request.selectedFilter = choice.filter;
    }
}

QString DocumentBaseName(const AppState& state) {
    const std::string& named = state.projectPath.empty() ? state.lastFontPath : state.projectPath;
    if (named.empty()) return QStringLiteral("untitled");
    QString base = QFileInfo(QString::fromStdString(named)).fileName();
    if (base.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive)) base.chop(3);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? base.left(dot) : base;
}

namespace {

// After a short write (the disk filled, a size limit reached) Qt records
// no reason, so the rest is written again, and that write fails with the
// system's reason.
bool WriteAll(QIODevice& device, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const qint64 written = device.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        if (written <= 0) return false;
        bytes = bytes.subspan(std::size_t(written));
    }
    return true;
}

// QSaveFile writes a temporary file next to the target and puts it in the
// target's place on commit, so a full disk or a size limit can never leave a
// user's font half-written; without commit the temporary file is discarded
// and the old file stays untouched. Writing unbuffered matters: QSaveFile
// (Qt 6.4) commits a file whose buffered bytes failed to reach the disk, so
// a write error has to be caught before commit. False when the temporary
// file could not even be made (opened says which), else whether the save
// succeeded; on failure reason says why.
bool SaveWithTemporaryFile(const QString& path, std::span<const std::uint8_t> bytes, bool& opened, QString& reason) {
    QSaveFile file(path);
    opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const bool saved = opened && WriteAll(file, bytes) && file.commit();
    if (!saved) reason = file.errorString();
    return saved;
}

// Where the folder refuses the temporary file (a writable file in a
// read-only folder) the file is written in place, as any editor would. The
// new bytes go over the old ones from the start and the file is cut to
// their length only once they are all written; a write that fails part-way
// (a full disk, a size limit the old file was larger than) puts back the
// bytes it wrote over and cuts off what it added, so the old file is as it
// was.
bool WriteInPlace(const QString& path, std::span<const std::uint8_t> bytes, QString& reason) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    const qint64 oldSize = file.size();
    const QByteArray overwritten = file.read(std::min(oldSize, qint64(bytes.size())));
    if (overwritten.size() == std::min(oldSize, qint64(bytes.size())) && file.seek(0) && WriteAll(file, bytes) &&
        file.resize(qint64(bytes.size())))
        return true;
    reason = file.errorString();
    if (file.seek(0))
        WriteAll(file, std::span(reinterpret_cast<const std::uint8_t*>(overwritten.constData()),
                                 std::size_t(overwritten.size())));
    file.resize(oldSize);
    return false;
}

}  // namespace

bool WriteFileReplacing(Dialogs& dialogs, const QString& path, std::span<const std::uint8_t> bytes) {
    bool opened = false;
    QString reason;
    bool saved = SaveWithTemporaryFile(path, bytes, opened, reason);
    if (!opened && QFileInfo(path).isFile()) saved = WriteInPlace(path, bytes, reason);
    if (!saved) dialogs.ShowWriteFailure(path, reason);
    return saved;
}

bool WriteFilesReplacing(Dialogs& dialogs, std::span<const FileToWrite> files) {
    std::vector<std::optional<QByteArray>> olds;
    for (const FileToWrite& file : files) {
        olds.push_back(ReadLeadingBytes(file.path, QFileInfo(file.path).size()));
        if (WriteFileReplacing(dialogs, file.path, file.bytes)) continue;
        for (std::size_t i = 0; i + 1 < olds.size(); ++i) {
            QFile written(files[i].path);
            if (!olds[i])
                written.remove();
            else if (written.open(QIODevice::WriteOnly))
                written.write(*olds[i]);
        }
        return false;
    }
    return true;
}

void TreatFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace tilbex
