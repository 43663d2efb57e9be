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
    if (path.right(extension.size()).toLower() != extension) path += extension;
    return path;
}

namespace {

// QSaveFile writes a temporary file next to the target and puts it in the
// target's place on commit, so a full disk or a size limit can never leave a
// user's font half-written. Only where the folder refuses the temporary
// file (a writable file in a read-only folder) is the file written in
// place, as any editor would. Writing unbuffered matters: QSaveFile (Qt 6.4)
// commits a file whose buffered bytes failed to reach the disk, so a write
// error has to be caught before commit; and after a short write (the disk
// filled, a size limit reached) Qt records no reason, so the rest is written
// again, and that write fails with the system's reason. Without commit the
// temporary file is discarded and the old file stays untouched. On failure
// reason says why.
bool SaveWithTemporaryFile(const QString& path, std::span<const std::uint8_t> bytes, QString& reason) {
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    const auto writeAll = [&file](std::span<const std::uint8_t> left) {
        while (!left.empty()) {
            const qint64 written = file.write(reinterpret_cast<const char*>(left.data()), qint64(left.size()));
            if (written <= 0) return false;
            left = left.subspan(std::size_t(written));
        }
        return true;
    };
    const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(bytes) && file.commit();
    if (!saved) reason = file.errorString();
    return saved;
}

// A write in place that failed has cut the old file short; any other failed
// save left it as it was and is not written again.
void PutBackOldBytes(const QString& path, const QByteArray& old) {
    if (ReadLeadingBytes(path, old.size() + 1) == old) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(old);
}

}  // namespace

// QSaveFile does not tell whether it fell back to writing in place, so the
// bytes of any existing file are kept until the save has succeeded; the
// files saved over are fonts, maps and exports of a few kilobytes.
bool WriteFileReplacing(Dialogs& dialogs, const QString& path, std::span<const std::uint8_t> bytes) {
    const std::optional<QByteArray> old = ReadLeadingBytes(path, QFileInfo(path).size());
    QString reason;
    const bool saved = SaveWithTemporaryFile(path, bytes, reason);
    if (!saved) {
        if (old) PutBackOldBytes(path, *old);
        dialogs.ShowMessage(QStringLiteral("Save file"), QStringLiteral("File Error:") + path);
        dialogs.ShowReason(path, reason);
    }
    return saved;
}

bool WriteFilesReplacing(Dialogs& dialogs, std::span<const FileToWrite> files) {
    std::vector<std::optional<QByteArray>> olds;
    for (const FileToWrite& file : files) {
        olds.push_back(ReadLeadingBytes(file.path, QFileInfo(file.path).size()));
        if (WriteFileReplacing(dialogs, file.path, file.bytes)) continue;
        for (std::size_t i = 0; i + 1 < olds.size(); ++i) {
            if (olds[i])
                PutBackOldBytes(files[i].path, *olds[i]);
            else
                QFile::remove(files[i].path);
        }
        return false;
    }
    return true;
}

void TreatFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace tilbex
