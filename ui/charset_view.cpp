#include "charset_view.h"

#include <QPainter>

#include "canvas.h"
#include "dialogs.h"
#include "edit_path.h"
#include "file_commands.h"
#include "glyph_ops.h"
#include "main_window.h"
#include "redraw.h"
#include "renderers.h"
#include "views.h"

namespace tilbex {

namespace {

Canvas& CharsetCanvas(const Views& views) { return *views.mainWindow->charsetCanvas; }

constexpr int kCellSize = 16;
constexpr QRgb kHoverFrameColor = qRgb(0, 255, 0);
constexpr QRgb kDropFrameColor = qRgb(255, 0, 0);

struct Cell {
    int column;
    int row;
};

// Plain integer division truncates toward zero, so a pointer up to 15
// pixels left of or above the grid still lies in column or row 0.
Cell PointerCell(QPoint pos) { return {pos.x() / kCellSize, pos.y() / kCellSize}; }

void ShowHover(const AppState& state, Views& views, QPoint pos) {
    if (!DrawOverviewWithMarker(state, views)) return;
    const Cell cell = PointerCell(pos);
    DrawCellFrame(CharsetCanvas(views).picture(), cell.column, cell.row, kHoverFrameColor);
    views.overviewStale |= CellSquare(cell.column, cell.row);
    CharsetCanvas(views).showPicture();
}

void ShowDrag(const AppState& state, Views& views, QPoint pos) {
    if (!DrawOverviewWithMarker(state, views)) return;
    const Cell cell = PointerCell(pos);
    QImage& picture = CharsetCanvas(views).picture();
    DrawDragGhost(views.overviewImage, state.drag.source, pos, picture);
    DrawCellFrame(picture, cell.column, cell.row, kDropFrameColor);
    views.overviewStale = picture.rect();
    CharsetCanvas(views).showPicture();
}

void OnPointerMoved(const AppState& state, Views& views, QPoint pos) {
    if (state.drag.dragging)
        ShowDrag(state, views, pos);
    else
        ShowHover(state, views, pos);
}

void OnButtonPressed(AppState& state, QPoint pos, Qt::MouseButton button) {
    if (button != Qt::LeftButton || state.drag.dragging) return;
    // A press on the border right of or below the grid names no glyph, so it
    // starts no drag.
    const Cell cell = PointerCell(pos);
    if (!InGrid(cell.column, cell.row)) return;
    state.drag.dragging = true;
    state.drag.source = cell.row * kGridCells + cell.column;
}

void OnButtonReleased(AppState& state, Views& views, QPoint pos, Qt::MouseButton button) {
    if (button != Qt::LeftButton || !state.drag.dragging) return;
    state.drag.dragging = false;
    // A drop outside the grid moves nothing and leaves the last drag picture
    // until the view is next drawn.
    const Cell target = PointerCell(pos);
    const StepName name = state.dragMode == DragMode::Swap ? StepName("Swap chars") : StepName("Copy char");
    PerformEdit(state, views, name, EditReach::GlyphsAndColors, [target](AppState& s) {
        return MoveGlyph(s.doc.glyphs, s.drag.source, target.column, target.row, s.dragMode);
    });
}

// The canvas reports clicks inside its drawing area only, so the cell is
// always one of the grid.
void OnClicked(AppState& state, Views& views, QPoint pos) {
    const Cell cell = PointerCell(pos);
    SelectCell(state.cursor, cell.column, cell.row);
    RefreshAfterCursorMove(state, views);
}

void StepCursor(AppState& state, Views& views, int dx, int dy) {
    MoveCursor(state.cursor, dx, dy);
    RefreshAfterCursorMove(state, views);
}

// Keys act once when released; holding a key repeats nothing.
void OnKeyUp(AppState& state, Views& views, int key, bool autoRepeat) {
    if (autoRepeat) return;
    switch (key) {
        case Qt::Key_Left:
            if (state.cursor.column != 0) StepCursor(state, views, -1, 0);
            break;
        case Qt::Key_Up:
            if (state.cursor.row != 0) StepCursor(state, views, 0, -1);
            break;
        case Qt::Key_Right:
            if (state.cursor.column != kGridCells - 1) StepCursor(state, views, 1, 0);
            break;
        case Qt::Key_Down:
            if (state.cursor.row != kGridCells - 1) StepCursor(state, views, 0, 1);
            break;
        case Qt::Key_Insert:
            PerformEdit(state, views, "Insert char", EditReach::GlyphsAndColors, [](AppState& s) {
                InsertGlyph(s.doc.glyphs, s.cursor.code);
                return true;
            });
            break;
        case Qt::Key_Delete:
            PerformEdit(state, views, "Delete char", EditReach::GlyphsAndColors, [](AppState& s) {
                DeleteGlyph(s.doc.glyphs, s.cursor.code);
                return true;
            });
            break;
        default:
            break;
    }
}

}  // namespace

void ConnectCharsetView(AppState& state, Views& views) {
    Canvas* canvas = &CharsetCanvas(views);
    QObject::connect(canvas, &Canvas::pointerMoved, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButtons) { OnPointerMoved(state, views, pos); });
    QObject::connect(
        canvas, &Canvas::buttonPressed, canvas,
        [&state](QPoint pos, Qt::MouseButton button, Qt::MouseButtons) { OnButtonPressed(state, pos, button); });
    QObject::connect(canvas, &Canvas::buttonReleased, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButton button, Qt::MouseButtons) {
                         OnButtonReleased(state, views, pos, button);
                     });
    QObject::connect(canvas, &Canvas::clicked, canvas, [&state, &views](QPoint pos) { OnClicked(state, views, pos); });
    QObject::connect(canvas, &Canvas::keyUp, canvas,
                     [&state, &views](int key, bool autoRepeat) { OnKeyUp(state, views, key, autoRepeat); });
    // The drop event returns first and the load follows from the event loop,
    // so the desktop's drag source is not kept waiting while a message box
    // about the file is open.
    QObject::connect(
        canvas, &Canvas::filesDropped, canvas,
        [&state, &views](const QString& paths) { OpenDroppedFile(state, views, paths); }, Qt::QueuedConnection);
}

}  // namespace tilbex
