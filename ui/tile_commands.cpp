/*
 * Carries the tile commands from menu and mouse to the document. Those that change tiles do it in
 * a function handed to PerformEdit, which returns false when the work gave no result, so the
 * message can follow the edit. They share state.currentTile, the index that the copy works on;
 * cutting and compacting put it right after the edit and before RenderTiles draws the sheet.
 * ConnectTilesWindow reads views.tilesWindow, so that pointer must be set before it is called.
 */
#include "tile_commands.h"

#include <QAction>
#include <QMenuBar>

#include "canvas.h"
#include "dialogs.h"
#include "edit_path.h"
#include "main_window.h"
#include "menu_table.h"
#include "redraw.h"
#include "tile_file.h"
#include "tile_sheet.h"
#include "tiles_window.h"
#include "views.h"

namespace tilbex {

namespace {

const QString kTilesTitle = QStringLiteral("Tiles");

// "12 tiles of 2 × 2"
QString TileCountText(int count, QSize size) {
    // Each arg fills the lowest marker left, so the calls must stay in the order count, width,
    // height.
    return QStringLiteral("%1 tiles of %2 \u00d7 %3").arg(count).arg(size.width()).arg(size.height());
}

// The tile commands other than Tiles... need tiles; without them a message
// says how to make some.
bool InTileMode(const AppState& state, Views& views) {
    if (TileModeOn(state.doc.tiles)) return true;
    views.dialogs->ShowMessage(kTilesTitle, QStringLiteral("The map is not in tile mode: choose Tiles... first."));
    return false;
}

}  // namespace

void CutIntoTilesCommand(AppState& state, Views& views) {
    const TileLayer& tiles = state.doc.tiles;
    // A map already cut hands its own tile size to the dialog, so cutting again can begin from the
    // present size.
    const QSize current = TileModeOn(tiles) ? QSize(tiles.width, tiles.height) : QSize(2, 2);
    const std::optional<QSize> size = views.dialogs->AskTileSize(current);
    // Without a size the command ends before PerformEdit, with document and current tile
    // untouched.
    if (!size) return;
    std::optional<int> count;
    PerformEdit(state, views, MenuStepName(CommandId::CutIntoTiles), EditReach::MapCells, [&](AppState& s) {
        count = CutIntoTiles(s.doc, size->width(), size->height());
        return count.has_value();
    });
    // Returning here keeps currentTile as it was, since the old tiles are still the ones in use.
    if (!count) {
        views.dialogs->ShowMessage(kTilesTitle, QStringLiteral("The map has more than %1 distinct blocks of %2 "
                                                               "\u00d7 %3, more than tile numbers reach; nothing "
                                                               "changed.")
                                                    .arg(kMaxTiles)
                                                    .arg(size->width())
                                                    .arg(size->height()));
        return;
    }
    // The old index belongs to the earlier set and may lie past the end of the new one, so it goes
    // back to 0 before the sheet is drawn.
    state.currentTile = 0;
    RenderTiles(state, views);
    views.dialogs->ShowMessage(kTilesTitle, TileCountText(*count, *size));
}

void ShowTilesCommand(AppState& state, Views& views) {
    if (!InTileMode(state, views)) return;
    TilesWindow& window = *views.tilesWindow;
    // Beside the main window, where it covers neither its menu nor the map
    // window's usual place below and right of it.
    if (!window.placed)
        window.move(views.mainWindow->frameGeometry().topLeft() +
                    QPoint(0, 40 + views.mainWindow->frameGeometry().height()));
    // Later showings skip the move, so a window the user has dragged stays there. With the main
    // frame at (100, 50) and 600 high, the first showing puts it at (100, 690).
    window.placed = true;
    window.show();
    window.raise();
    RenderTiles(state, views);
}

void PaintTilesCommand(AppState& state, Views& views) {
    // The item's check mark decides, so the state is copied from it and not flipped; if no item is
    // found, painting is off.
    const QAction* item = FindMenuAction(*views.mainWindow->menuBar(), CommandId::PaintTiles);
    state.paintTiles = item && item->isChecked();
}

void CopyTileCommand(AppState& state, Views& views) {
    if (!InTileMode(state, views)) return;
    std::optional<int> copy;
    PerformEdit(state, views, MenuStepName(CommandId::CopyTile), EditReach::MapCells, [&](AppState& s) {
        // The index is held to the last tile: with 5 tiles and currentTile 7, tile 4 is copied.
        copy = CopyTile(s.doc, std::min(s.currentTile, TileCount(s.doc.tiles) - 1));
        return copy.has_value();
    });
    if (!copy) {
        views.dialogs->ShowMessage(kTilesTitle,
                                   QStringLiteral("The tile set is full: it holds %1 tiles.").arg(kMaxTiles));
        return;
    }
    ChooseTile(state, views, *copy);
}

void TilesOffCommand(AppState& state, Views& views) {
    if (!InTileMode(state, views)) return;
    PerformEdit(state, views, MenuStepName(CommandId::TilesOff), EditReach::MapCells, [](AppState& s) {
        TilesOff(s.doc);
        // InTileMode has already turned away a map without tiles, so the step needs no test of its
        // own.
        return true;
    });
}

void CompactTilesCommand(AppState& state, Views& views) {
    if (!InTileMode(state, views)) return;
    PerformEdit(state, views, MenuStepName(CommandId::CompactTiles), EditReach::MapCells, [](AppState& s) {
        CompactTiles(s.doc);
        return true;
    });
    // Compacting can shorten the set: with currentTile 9 and 6 tiles left, it becomes 5. The
    // number is kept, not the tile, so it may now name a different one.
    state.currentTile = std::min(state.currentTile, TileCount(state.doc.tiles) - 1);
    RenderTiles(state, views);
}

// Stores the number without a range check, so callers pass one that exists, such as CopyTile's
// result or the tile hit by a click.
void ChooseTile(AppState& state, Views& views, int tile) {
    state.currentTile = tile;
    RenderTiles(state, views);
}

void ExportTileSetCommand(AppState& state, Views& views) { ExportTiles(state, *views.dialogs, TileData::Set); }

void ExportTileColoursCommand(AppState& state, Views& views) { ExportTiles(state, *views.dialogs, TileData::Colours); }

void ExportTileMapCommand(AppState& state, Views& views) { ExportTiles(state, *views.dialogs, TileData::Map); }

void ConnectTilesWindow(AppState& state, Views& views) {
    Canvas* canvas = views.tilesWindow->canvas;
    // The lambda holds references, so state and views must outlive the canvas; as context object,
    // the canvas ends the connection when it is destroyed.
    QObject::connect(canvas, &Canvas::buttonPressed, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButton button, Qt::MouseButtons) {
                         if (button != Qt::LeftButton) return;
                         // A point that hits no tile leaves the choice alone.
                         if (const auto tile = TileAtSheetPoint(state.doc.tiles, pos)) ChooseTile(state, views, *tile);
                     });
}

}  // namespace tilbex
