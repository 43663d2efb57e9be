#include "map_file.h"

#include <QByteArray>

#include "file_io.h"

namespace tilbex {

bool LoadMapFile(AppState& state, Dialogs& dialogs, const QString& path) {
    CharMapGrid& map = state.doc.map;
    // The visible size alone decides the layout; a shorter file fills only the
    // cells it reaches and bytes beyond the last cell are never read.
    const std::optional<QByteArray> bytes = ReadLeadingBytes(path, qint64{map.cols} * map.rows);
    if (!bytes) {
        dialogs.ShowMessage(QStringLiteral("Open File"), QStringLiteral("unable to open:") + path);
        return false;
    }
    for (qsizetype i = 0; i < bytes->size(); ++i)
        SetCell(map, static_cast<int>(i % map.cols), static_cast<int>(i / map.cols),
                static_cast<std::uint8_t>(bytes->at(i)));
    return true;
}

void SaveMapFile(AppState& state, Dialogs& dialogs) {
    const QString path =
        AskSaveFileName(state, dialogs, QStringLiteral("Character map (*.map)|*.map"), QStringLiteral(".map"));
    if (path.isEmpty()) return;
    WriteFileReplacing(dialogs, path, VisibleCellBytes(state.doc.map));
}

}  // namespace tilbex
