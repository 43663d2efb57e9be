#include "map_size.h"

#include <QAction>
#include <QMenuBar>
#include <algorithm>

#include "dialogs.h"
#include "edit_path.h"
#include "main_window.h"
#include "map_window.h"
#include "menu_table.h"
#include "redraw.h"
#include "views.h"

namespace tilbex {

namespace {

constexpr QPoint kMapWindowOffset(40, 40);

// Sizes the window and its canvas for the visible map at the current zoom,
// redraws and shows it.
void ShowMapWindow(AppState& state, Views& views) {
    if (!state.mapAvailable) return;
    FitMapWindow(state, views);
    MapWindow& window = *views.mapWindow;
    // A window manager frames the main window only once it is shown, so the
    // place chosen at start-up is corrected on the first showing.
    if (!views.mapWindowPlaced) PlaceMapWindow(views);
    views.mapWindowPlaced = true;
    // Showing also activates; a minimised window stays minimised.
    window.show();
    window.raise();
    window.activateWindow();
}

// In tile mode the tile map follows the size, new blocks showing the blank
// tile, which may join the tile set: a change of the document, and so an
// undo step of its own.
void ResizeTiledMap(AppState& state, Views& views, int cols, int rows) {
    PerformEdit(state, views, "Map size", EditReach::MapCells, [cols, rows](AppState& s) {
        SetVisibleSize(s.doc.map, cols, rows);
        return true;
    });
}

}  // namespace

void PlaceMapWindow(Views& views) {
    views.mapWindow->move(views.mainWindow->frameGeometry().topLeft() + kMapWindowOffset);
}

// A size command is no step of the history, even while an edit is open (a
// stroke, or an edit whose message box runs the event loop): the open edit
// starts from the new size too.
void SetMapSize(AppState& state, Views& views, int cols, int rows) {
    EndStroke(state, views);
    if (TileModeOn(state.doc.tiles))
        ResizeTiledMap(state, views, cols, rows);
    else
        SetVisibleSize(state.doc.map, cols, rows);
    if (state.history.open) SetVisibleSize(state.history.before.map, cols, rows);
    views.textCursorShown = false;
    state.mapSelectionAnchor.reset();
    state.mapCursor = TextCursorOnMap(state.doc.map, state.mapCursor);
    ShowMapWindow(state, views);
}

void AskMapSize(AppState& state, Views& views) {
    const auto size = views.dialogs->AskMapSize(QSize(state.doc.map.cols, state.doc.map.rows), kMaxMapSide);
    if (size) SetMapSize(state, views, size->width(), size->height());
}

void SetMapZoom(AppState& state, Views& views, int zoom) {
    state.mapZoom = std::clamp(zoom, kMinMapZoom, kMaxMapZoom);
    for (int shown = kMinMapZoom; shown <= kMaxMapZoom; ++shown)
        if (QAction* item =
                FindMenuAction(*views.mainWindow->menuBar(), kZoomCommands[std::size_t(shown - kMinMapZoom)]))
            item->setChecked(shown == state.mapZoom);
    ShowMapWindow(state, views);
}

void StepMapZoom(AppState& state, Views& views, int step) {
    const int zoom = state.mapZoom + step;
    if (zoom >= kMinMapZoom && zoom <= kMaxMapZoom) SetMapZoom(state, views, zoom);
}

void ShowMap(AppState& state, Views& views) { ShowMapWindow(state, views); }

}  // namespace tilbex
