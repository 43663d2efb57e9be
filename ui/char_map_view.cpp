#include "char_map_view.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "canvas.h"
#include "charset_view.h"
#include "dialogs.h"
#include "edit_path.h"
#include "main_window.h"
#include "map_window.h"
#include "renderers.h"
#include "views.h"

namespace tilbex {

namespace {

constexpr QPoint kMapWindowOffset(40, 40);
constexpr char kPaintStroke[] = "Paint map";

int CellPixels(const AppState& state) { return 8 * state.mapZoom; }

// Truncation toward zero would paint column or row 0 from up to a cell's
// width left of or above the map; a pointer off the map paints nothing on
// any side.
void PaintCellAt(AppState& state, Views& views, QPoint pos) {
    if (pos.x() < 0 || pos.y() < 0) return;
    const int cell = CellPixels(state);
    StrokeEdit(state, views, kPaintStroke, EditReach::MapCells,
               [pos, cell](AppState& s) { return PaintCell(s, pos.x() / cell, pos.y() / cell); });
}

// The visible cell under the pointer, if there is one.
std::optional<MapTextCursor> VisibleCellAt(const AppState& state, QPoint pos) {
    if (pos.x() < 0 || pos.y() < 0) return std::nullopt;
    const MapTextCursor cell{pos.x() / CellPixels(state), pos.y() / CellPixels(state)};
    if (cell.x >= state.map.cols || cell.y >= state.map.rows) return std::nullopt;
    return cell;
}

// The press paints the cell and puts the text cursor there, drawn with the
// paint in one redraw.
void OnLeftPressed(AppState& state, Views& views, QPoint pos) {
    BeginStroke(state, views, kPaintStroke);
    if (const auto cell = VisibleCellAt(state, pos)) state.mapCursor = *cell;
    PaintCellAt(state, views, pos);
}

// The cell's code becomes the current character, as a click on its glyph in
// the overview makes it.
void PickCellCode(AppState& state, Views& views, QPoint pos) {
    const auto cell = VisibleCellAt(state, pos);
    if (!cell) return;
    const CharCode code = CharCode(CellAt(state.map, cell->x, cell->y));
    SelectCell(state, code % kGridCells, code / kGridCells);
    RefreshAfterCursorMove(state, views);
}

std::optional<TextCursorMove> MoveForKey(int key) {
    switch (key) {
        case Qt::Key_Left:
            return TextCursorMove::Left;
        case Qt::Key_Right:
            return TextCursorMove::Right;
        case Qt::Key_Up:
            return TextCursorMove::Up;
        case Qt::Key_Down:
            return TextCursorMove::Down;
        case Qt::Key_Home:
            return TextCursorMove::RowStart;
        case Qt::Key_End:
            return TextCursorMove::RowEnd;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return TextCursorMove::NextRow;
        default:
            return std::nullopt;
    }
}

void MoveTextCursor(AppState& state, Views& views, TextCursorMove move) {
    const MapTextCursor moved = MovedTextCursor(state.map, state.mapCursor, move);
    if (moved == state.mapCursor) return;
    state.mapCursor = moved;
    RenderCharMap(state, views);
}

// Characters the machine has no code for write nothing and leave the
// cursor where it is.
void TypeText(AppState& state, Views& views, const QString& text) {
    std::vector<CharCode> codes;
    for (const char32_t typed : text.toUcs4())
        if (const auto code = CodeForTypedChar(state.textMapping, typed)) codes.push_back(*code);
    if (codes.empty()) return;
    PerformEdit(state, views, "Typing", EditReach::MapCells, [&codes](AppState& s) {
        for (const CharCode code : codes) TypeCode(s, code);
        return true;
    });
}

void EraseBackward(AppState& state, Views& views) {
    const auto space = CodeForTypedChar(state.textMapping, U' ');
    if (!space) return;
    PerformEdit(state, views, "Backspace", EditReach::MapCells,
                [code = *space](AppState& s) { return EraseBack(s, code); });
}

// Keys act on key-down, and again on every auto-repeat, as typing does.
void OnKeyDown(AppState& state, Views& views, int key, const QString& text) {
    if (const auto move = MoveForKey(key))
        MoveTextCursor(state, views, *move);
    else if (key == Qt::Key_Backspace)
        EraseBackward(state, views);
    else
        TypeText(state, views, text);
}

// Sizes the window and its canvas for the visible map at the current zoom,
// redraws and shows it.
void ShowMapWindow(AppState& state, Views& views) {
    if (!state.mapAvailable) return;
    const QSize size(CellPixels(state) * state.map.cols, CellPixels(state) * state.map.rows);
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

}  // namespace

void RenderCharMap(const AppState& state, Views& views) {
    if (!state.mapAvailable) return;
    MapWindow& window = *views.mapWindow;
    Canvas& canvas = *window.canvas;
    if (canvas.picture().isNull()) {
        views.dialogs->ShowMessage(QStringLiteral("tilbex"), QStringLiteral("draw char map error!"));
        return;
    }
    const TextCursorFrame frame = window.isActiveWindow() ? TextCursorFrame::Shown : TextCursorFrame::Hidden;
    // A stroke at a large zoom changes a few cells of a big picture; the
    // window repaints just those.
    canvas.showPicture(DrawCharMap(state, canvas.picture(), &views.mapShown, frame));
}

void PlaceMapWindow(Views& views) {
    views.mapWindow->move(views.mainWindow->frameGeometry().topLeft() + kMapWindowOffset);
}

void SetMapSize(AppState& state, Views& views, int cols, int rows) {
    SetVisibleSize(state.map, cols, rows);
    state.mapCursor = TextCursorOnMap(state.map, state.mapCursor);
    ShowMapWindow(state, views);
}

void SetMapZoom(AppState& state, Views& views, int zoom) {
    state.mapZoom = std::clamp(zoom, kMinMapZoom, kMaxMapZoom);
    ShowMapWindow(state, views);
}

void ConnectCharMap(AppState& state, Views& views) {
    Canvas* canvas = views.mapWindow->canvas;
    QObject::connect(canvas, &Canvas::buttonPressed, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButton button, Qt::MouseButtons) {
                         if (button == Qt::LeftButton) OnLeftPressed(state, views, pos);
                         if (button == Qt::MiddleButton) PickCellCode(state, views, pos);
                     });
    QObject::connect(canvas, &Canvas::pointerMoved, canvas, [&state, &views](QPoint pos, Qt::MouseButtons held) {
        if (held & Qt::LeftButton) PaintCellAt(state, views, pos);
    });
    QObject::connect(canvas, &Canvas::buttonReleased, canvas,
                     [&state, &views](QPoint, Qt::MouseButton button, Qt::MouseButtons) {
                         if (button == Qt::LeftButton) EndStroke(state, views);
                     });
    QObject::connect(views.mapWindow, &MapWindow::keyDown, views.mapWindow,
                     [&state, &views](int key, const QString& text) { OnKeyDown(state, views, key, text); });
    // The text cursor shows only while typing would reach it.
    QObject::connect(views.mapWindow, &MapWindow::activationChanged, views.mapWindow,
                     [&state, &views] { RenderCharMap(state, views); });
}

}  // namespace tilbex
