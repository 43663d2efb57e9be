#include "font_file.h"

#include <QFileInfo>
#include <algorithm>
#include <span>

#include "file_io.h"
#include "glyph_slice.h"
#include "last_directory.h"

namespace tilbex {

namespace {

// Negative for a missing path or a folder. A FIFO, socket or device has no
// size to read and counts as empty.
qint64 FileSize(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return -1;
    return info.isFile() ? info.size() : 0;
}

}  // namespace

bool LoadFontFile(AppState& state, Dialogs& dialogs, const QString& path) {
    const qint64 size = FileSize(path);
    if (size <= 0) {
        dialogs.ShowMessage(QStringLiteral("No file"), path);
        return false;
    }
    // Reading stops at the end of glyph 255; glyphs before the anchor are
    // never touched.
    const qint64 wanted = std::min(size, qint64(RoomFromCode(state.cursor.code)));
    // A file that yields fewer bytes than it reported has changed or failed
    // under us; the table then keeps every byte it had.
    const std::optional<QByteArray> bytes = ReadLeadingBytes(path, wanted);
    if (!bytes || bytes->size() != wanted) {
        dialogs.ShowMessage(QStringLiteral("Read error"), path);
        return false;
    }
    PlaceGlyphBytes(state.doc.glyphs, state.cursor.code,
                    std::span(reinterpret_cast<const std::uint8_t*>(bytes->constData()), std::size_t(bytes->size())));
    SetLastDirectory(state, DirectoryPart(path));
    return true;
}

QString SaveFontFile(AppState& state, Dialogs& dialogs, int count) {
    const int offset = kGlyphBytes * state.cursor.code;
    if (offset + count > kTableBytes) {
        dialogs.ShowMessage(QStringLiteral("Save File"), QStringLiteral("out of size"));
        return {};
    }
    const QString path = AskSaveFileName(state, dialogs, QStringLiteral("Font (*.fnt)|*.fnt"), QStringLiteral(".fnt"));
    if (path.isEmpty() || !WriteFileReplacing(dialogs, path, std::span(state.doc.glyphs).subspan(offset, count)))
        return {};
    return path;
}

}  // namespace tilbex
