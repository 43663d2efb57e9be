/*
 * Recognises, opens and saves whole projects. Loading passes every check on the file, its size and
 * its contents before the first assignment to the state, so a refused file leaves the open
 * document as it was. The reference picture's path is made relative to the project's folder on
 * saving and absolute again on loading. Both directions set state.projectPath, which a later save
 * writes to without asking.
 */
#include "project_file.h"

#include <QDir>
#include <QFileInfo>
#include <span>

#include "file_io.h"
#include "last_directory.h"
#include "project_format.h"

namespace tilbex {

namespace {

// Far more than a project of the largest map takes.
constexpr qint64 kMaxProjectBytes = qint64{64} << 20;
// Enough of a file's start to see whether it opens a JSON object.
constexpr qint64 kProjectLeadBytes = 4096;

// The span only borrows the array's memory, so the QByteArray has to outlive it and stay
// unmodified.
std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

void ShowProjectError(Dialogs& dialogs, const QString& what, const QString& path) {
    dialogs.ShowMessage(QString::fromUtf8(kProjectFormatName.data(), qsizetype(kProjectFormatName.size())),
                        what + QLatin1Char('\n') + path);
}

QString AbsolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The project keeps its reference picture's path relative to its own
// folder, so the two can move together.
ReferencePicture ReferenceAsWritten(ReferencePicture reference, const QString& projectPath) {
    if (reference.path.empty()) return reference;
    const QDir folder = QFileInfo(projectPath).absoluteDir();
    // For a project /a/b/x.tilbex, the picture /a/pics/r.png is written as ../pics/r.png.
    reference.path = folder.relativeFilePath(QString::fromStdString(reference.path)).toStdString();
    return reference;
}

ReferencePicture ReferenceAsRead(ReferencePicture reference, const QString& projectPath) {
    // An empty path means there is no picture. Resolved like the others it would become the
    // project's folder, and the state would then name a picture that does not exist.
    if (reference.path.empty()) return reference;
    const QDir folder = QFileInfo(projectPath).absoluteDir();
    // In /a/b, ../pics/r.png first becomes /a/b/../pics/r.png, which cleanPath folds to
    // /a/pics/r.png. A path that is already absolute keeps its place.
    reference.path = QDir::cleanPath(folder.absoluteFilePath(QString::fromStdString(reference.path))).toStdString();
    return reference;
}

}  // namespace

QString ProjectFilter() { return QStringLiteral("tilbex project (*.tilbex)|*.tilbex"); }

bool IsProjectFile(const QString& path) {
    // The name alone decides here, even when nothing exists at the path; LoadProjectFile then
    // reports the missing file.
    if (HasProjectExtension(path.toStdString())) return true;
    // Most files are fonts, which seldom open a JSON object: only one that
    // does is read whole, and one larger than any project is none.
    const std::optional<QByteArray> lead = ReadLeadingBytes(path, kProjectLeadBytes);
    // White space before the brace is skipped, but only within the leading bytes read: a file that
    // starts with 4096 blanks is not taken for a project.
    if (!lead || !lead->trimmed().startsWith('{') || QFileInfo(path).size() > kMaxProjectBytes) return false;
    const std::optional<QByteArray> bytes = ReadLeadingBytes(path, kMaxProjectBytes);
    return bytes && LooksLikeProject(Bytes(*bytes));
}

bool LoadProjectFile(AppState& state, Dialogs& dialogs, const QString& path) {
    if (!QFileInfo(path).isFile()) {
        dialogs.ShowMessage(QStringLiteral("No file"), path);
        return false;
    }
    // One byte more than the limit is asked for so that an oversized file can be told from one
    // that just fits: 67108864 bytes pass, and 67108865 are refused below instead of being cut off
    // unnoticed.
    const std::optional<QByteArray> bytes = ReadLeadingBytes(path, kMaxProjectBytes + 1);
    if (!bytes) {
        ShowProjectError(dialogs, QStringLiteral("The file cannot be read."), path);
        return false;
    }
    if (bytes->size() > kMaxProjectBytes) {
        ShowProjectError(dialogs, QStringLiteral("The file is larger than 64 MiB, more than any project takes."), path);
        return false;
    }
    const ProjectReadResult read = ReadProject(Bytes(*bytes));
    if (!read.ok()) {
        ShowProjectError(dialogs, QString::fromStdString(read.error), path);
        return false;
    }
    state.doc = read.project.document;
    state.mapZoom = read.project.zoom;
    state.reference = ReferenceAsRead(read.project.reference, path);
    state.projectPath = AbsolutePath(path).toStdString();
    SetLastDirectory(state, DirectoryPart(path));
    return true;
}

QString SaveProjectFile(AppState& state, Dialogs& dialogs, bool askName) {
    QString path = QString::fromStdString(state.projectPath);
    if (askName || path.isEmpty()) path = AskSaveFileName(state, dialogs, ProjectFilter(), QStringLiteral(".tilbex"));
    if (path.isEmpty()) return {};
    // The reference is made relative to the path being written, so saving under a name in another
    // folder works the path out anew, while the state keeps its own copy unchanged. projectPath
    // moves only after a successful write; when a save under a new name fails, the next plain save
    // still goes to the earlier project.
    if (!WriteFileReplacing(dialogs, path,
                            WriteProject({state.doc, state.mapZoom, ReferenceAsWritten(state.reference, path)})))
        return {};
    state.projectPath = AbsolutePath(path).toStdString();
    return path;
}

}  // namespace tilbex
