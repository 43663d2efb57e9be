#include "char_map_view.h"

#include "canvas.h"
#include "dialogs.h"
#include "edit_path.h"
#include "main_window.h"
#include "map_window.h"
#include "renderers.h"
#include "views.h"

namespace tilbex {

namespace {

constexpr int kCellPixels = 8;
constexpr QPoint kMapWindowOffset(40, 40);

// Truncation toward zero would paint column or row 0 from up to 7 pixels
// left of or above the map; a pointer off the map paints nothing on any side.
constexpr char kPaintStroke[] = "Paint map";

void PaintCellAt(AppState& state, Views& views, QPoint pos) {
    if (pos.x() < 0 || pos.y() < 0) return;
    StrokeEdit(state, views, kPaintStroke, EditReach::MapCells,
               [pos](AppState& s) { return PaintCell(s, pos.x() / kCellPixels, pos.y() / kCellPixels); });
}

}  // namespace

void RenderCharMap(const AppState& state, Views& views) {
    if (!state.mapAvailable) return;
    Canvas& canvas = *views.mapWindow->canvas;
    if (canvas.picture().isNull()) {
        views.dialogs->ShowMessage(QStringLiteral("tilbex"), QStringLiteral("draw char map error!"));
        return;
    }
    DrawCharMap(state, canvas.picture(), &views.mapShown);
    canvas.showPicture();
}

void PlaceMapWindow(Views& views) {
    views.mapWindow->move(views.mainWindow->frameGeometry().topLeft() + kMapWindowOffset);
}

void SetMapSize(AppState& state, Views& views, int cols, int rows) {
    SetVisibleSize(state.map, cols, rows);
    if (!state.mapAvailable) return;
    const QSize size(kCellPixels * state.map.cols, kCellPixels * state.map.rows);
    MapWindow& window = *views.mapWindow;
    window.setFixedSize(size);  // keeps the window where it is
    window.canvas->setDrawingSize(size);
    RenderCharMap(state, views);
    // A window manager frames the main window only once it is shown, so the
    // place chosen at start-up is corrected on the first showing.
    if (!views.mapWindowPlaced) PlaceMapWindow(views);
    views.mapWindowPlaced = true;
    // Showing also activates; a minimised window stays minimised.
    window.show();
    window.raise();
    window.activateWindow();
}

void ConnectCharMap(AppState& state, Views& views) {
    Canvas* canvas = views.mapWindow->canvas;
    QObject::connect(canvas, &Canvas::buttonPressed, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButton button, Qt::MouseButtons) {
                         if (button != Qt::LeftButton) return;
                         BeginStroke(state, views, kPaintStroke);
                         PaintCellAt(state, views, pos);
                     });
    QObject::connect(canvas, &Canvas::pointerMoved, canvas, [&state, &views](QPoint pos, Qt::MouseButtons held) {
        if (held & Qt::LeftButton) PaintCellAt(state, views, pos);
    });
    QObject::connect(canvas, &Canvas::buttonReleased, canvas,
                     [&state, &views](QPoint, Qt::MouseButton button, Qt::MouseButtons) {
                         if (button == Qt::LeftButton) EndStroke(state, views);
                     });
}

}  // namespace tilbex
