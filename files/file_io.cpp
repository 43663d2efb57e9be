#include "file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

// QSaveFile writes a temporary file next to the target and puts it in the
// target's place on commit, so a full disk or a size limit can never leave a
// user's font half-written. Only where the folder refuses the temporary
// file (a writable file in a read-only folder) is the file written in
// place, as any editor would. The explicit flush matters: QSaveFile (Qt 6.4)
// commits a file whose buffered bytes failed to reach the disk, so a write
// error has to be caught before commit. Without commit the temporary file is
// discarded and the old file stays untouched.
bool WriteFileReplacing(Dialogs& dialogs, const QString& path, std::span<const std::uint8_t> bytes) {
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    const auto size = static_cast<qint64>(bytes.size());
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush() &&
                       file.commit();
    if (!saved) dialogs.ShowMessage(QStringLiteral("Save file"), QStringLiteral("File Error:") + path);
    return saved;
}

}  // namespace tilbex
