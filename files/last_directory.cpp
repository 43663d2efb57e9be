/*
 * Keeps the one folder that file dialogs start in, stored as a string in the application state,
 * and cuts folders out of paths to fill it.
 */
#include "last_directory.h"

#include <QDir>

namespace tilbex {

void InitLastDirectory(AppState& state) {
    QString folder = QDir::currentPath();
    // At the file system root the path is already "/", and this test keeps it from becoming "//".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    SetLastDirectory(state, folder);
}

QString LastDirectory(const AppState& state) { return QString::fromStdString(state.lastDirectory); }

void SetLastDirectory(AppState& state, const QString& folder) { state.lastDirectory = folder.toStdString(); }

// Both separators count, so a path typed or dropped in either style still
// yields its folder.
QString DirectoryPart(const QString& path) {
    const qsizetype start = path.startsWith(QLatin1Char('"')) ? 1 : 0;
    qsizetype stop = path.indexOf(QLatin1Char('|'), start);
    if (stop < 0) stop = path.size();
    qsizetype lastSeparator = -1;
    for (qsizetype i = start; i < stop; ++i)
        if (path[i] == QLatin1Char('/') || path[i] == QLatin1Char('\\')) lastSeparator = i;
    if (lastSeparator < 0) return {};
    // For "/a/b.fnt|/c" with a leading quote, start is 1 and the last separator before the bar is
    // at 3, so three characters, "/a/", are returned.
    return path.mid(start, lastSeparator - start + 1);
}

}  // namespace tilbex
