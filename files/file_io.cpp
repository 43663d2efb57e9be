#include "file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <csignal>

#include "last_directory.h"

namespace tilbex {

std::optional<QByteArray> ReadLeadingBytes(const QString& path, qint64 maxBytes) {
    // Opening a FIFO would block until a writer appears, so only regular
    // files are opened at all.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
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
// place, as any editor would. The explicit flush matters: QSaveFile (Qt 6.4)
// commits a file whose buffered bytes failed to reach the disk, so a write
// error has to be caught before commit. Without commit the temporary file is
// discarded and the old file stays untouched.
bool SaveWithTemporaryFile(const QString& path, std::span<const std::uint8_t> bytes) {
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    const auto size = static_cast<qint64>(bytes.size());
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush() && file.commit();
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
    const bool saved = SaveWithTemporaryFile(path, bytes);
    if (!saved) {
        if (old) PutBackOldBytes(path, *old);
        dialogs.ShowMessage(QStringLiteral("Save file"), QStringLiteral("File Error:") + path);
    }
    return saved;
}

void TreatFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace tilbex
