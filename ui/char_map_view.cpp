#include "char_map_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QShortcut>
#include <algorithm>
#include <optional>
#include <vector>

#include "canvas.h"
#include "charset_presets.h"
#include "draw_tools.h"
#include "edit_path.h"
#include "main_window.h"
#include "map_clipboard.h"
#include "map_colours_menu.h"
#include "map_window.h"
#include "paint_colour.h"
#include "redraw.h"
#include "tile_commands.h"
#include "views.h"

namespace tilbex {

namespace {

constexpr StepName kTileStroke = "Paint tiles";

// Paint tiles in tile mode: the left button places the current tile, before
// any tool, and the middle button picks one.
bool PlacesTiles(const AppState& state) { return state.paintTiles && TileModeOn(state.doc.tiles); }

int CellPixels(const AppState& state) { return 8 * state.mapZoom; }

// Truncation toward zero would paint column or row 0 from up to a cell's
// width left of or above the map; a pointer off the map paints nothing on
// any side.
void PaintCellAt(AppState& state, Views& views, QPoint pos) {
    if (pos.x() < 0 || pos.y() < 0) return;
    const int cell = CellPixels(state);
    if (PlacesTiles(state)) {
        StrokeEdit(state, views, kTileStroke, EditReach::MapCells, [pos, cell](AppState& s) {
            return PlaceTile(s.doc, pos.x() / cell, pos.y() / cell,
                             std::min(s.currentTile, TileCount(s.doc.tiles) - 1));
        });
        return;
    }
    StrokeEdit(state, views, StrokeName(state), EditReach::MapCells, [pos, cell](AppState& s) {
        return PaintCell(s.doc.map, pos.x() / cell, pos.y() / cell, CurrentPaint(s.paint, s.doc, s.cursor.code));
    });
}

// The visible cell under the pointer, if there is one.
std::optional<MapTextCursor> VisibleCellAt(const AppState& state, QPoint pos) {
    if (pos.x() < 0 || pos.y() < 0) return std::nullopt;
    const MapTextCursor cell{pos.x() / CellPixels(state), pos.y() / CellPixels(state)};
    if (cell.x >= state.doc.map.cols || cell.y >= state.doc.map.rows) return std::nullopt;
    return cell;
}

// The press paints the cell (or starts the chosen tool) and puts the text
// cursor there; the map then shows its cells and nothing else until the
// keyboard is used again. With Alt it moves the reference picture instead.
void OnLeftPressed(AppState& state, Views& views, QPoint pos) {
    const bool alt = QGuiApplication::keyboardModifiers() & Qt::AltModifier;
    if (alt && StartReferenceDrag(state, views, pos)) return;
    const bool tiles = PlacesTiles(state);
    BeginStroke(state, views, tiles ? kTileStroke : StrokeName(state));
    views.textCursorShown = false;
    state.mapSelectionAnchor.reset();
    if (const auto cell = VisibleCellAt(state, pos)) state.mapCursor = *cell;
    if (tiles || !ToolPressed(state, views, pos)) PaintCellAt(state, views, pos);
    RenderCharMap(state, views);
}

// The cell's code becomes the current character, as a click on its glyph in
// the overview makes it; while the machine shows colours, the cell's
// colour (or its holding the default) becomes the current colour.
void PickCellCode(AppState& state, Views& views, QPoint pos) {
    EndStroke(state, views);
    if (state.mapSelectionAnchor) {
        state.mapSelectionAnchor.reset();
        RenderCharMap(state, views);
    }
    const auto cell = VisibleCellAt(state, pos);
    if (!cell) return;
    if (PlacesTiles(state)) {
        if (const auto tile = TileAtCell(state.doc, cell->x, cell->y)) ChooseTile(state, views, *tile);
        return;
    }
    const CharCode code = CharCode(CellAt(state.doc.map, cell->x, cell->y));
    SelectCell(state.cursor, code % kGridCells, code / kGridCells);
    if (ShownPalette(state.doc)) {
        const bool painted = CellPainted(state.doc.map, cell->x, cell->y);
        state.paint.chosen = painted ? std::optional(CellColourAt(state.doc.map, cell->x, cell->y)) : std::nullopt;
        state.paint.defaultPicked = !painted;
        ShowPaintColour(state, views);
    }
    RefreshAfterCursorMove(state, views);
}

// Ctrl+1 to Ctrl+8 choose inks 0 to 7 and Alt+1 to Alt+8 inks 8 to 15, as
// the C64's keyboard does; on the Spectrum Alt gives the bright inks. False
// for any other key.
bool ChooseInkForKey(AppState& state, Views& views, int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
    if (key < Qt::Key_1 || key > Qt::Key_8 || (held != Qt::ControlModifier && held != Qt::AltModifier)) return false;
    const MachinePalette* palette = ShownPalette(state.doc);
    if (!palette) return true;
    const int number = key - Qt::Key_1;
    const bool high = held == Qt::AltModifier;
    if (palette->layout == ColourLayout::SpectrumAttributes) {
        ChooseInk(state.paint, state.doc, number);
        ChooseBright(state.paint, state.doc, high);
    } else {
        ChooseInk(state.paint, state.doc, number + (high ? 8 : 0));
    }
    ShowPaintColourChange(state, views);
    return true;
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
        case Qt::Key_Tab:
            return TextCursorMove::NextTab;
        default:
            return std::nullopt;
    }
}

// Shift with these keys spans the selection.
bool SelectingMove(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
           key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// The rows the window shows at its zoom: a page.
int VisibleRows(const AppState& state, const Views& views) {
    return std::clamp(views.mapWindow->height() / CellPixels(state), 1, state.doc.map.rows);
}

// A cursor key ends a run of typing, so the text typed after it is a step
// of its own. With Shift it spans the selection from where the cursor
// stood; without, it ends the selection.
void MoveTextCursor(AppState& state, Views& views, int key, bool select) {
    EndStroke(state, views);
    if (!select)
        state.mapSelectionAnchor.reset();
    else if (!state.mapSelectionAnchor)
        state.mapSelectionAnchor = state.mapCursor;
    const MapTextCursor cursor = state.mapCursor;
    const CharMapGrid& map = state.doc.map;
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        state.mapCursor =
            TextCursorMovedByRows(map, cursor, (key == Qt::Key_PageUp ? -1 : 1) * VisibleRows(state, views));
    else if (const auto move = MoveForKey(key))
        state.mapCursor = MovedTextCursor(map, cursor, *move);
}

// Characters the machine has no code for write nothing and leave the
// cursor where it is.
std::vector<CharCode> CodesOfText(const AppState& state, const QString& text) {
    std::vector<CharCode> codes;
    const CharacterMapping mapping = DocumentMapping(state.doc);
    for (const char32_t typed : text.toUcs4())
        if (const auto code = CodeForTypedChar(mapping, typed)) codes.push_back(*code);
    return codes;
}

void TypeText(AppState& state, Views& views, const QString& text) {
    const std::vector<CharCode> codes = CodesOfText(state, text);
    if (codes.empty()) return;
    TypingEdit(state, views, "Typing", [&codes](AppState& s) {
        // Typing writes its characters even while painting writes colours only.
        for (const CharCode code : codes) {
            const CellPaint paint(code, CurrentPaint(s.paint, s.doc, code).colour);
            (s.mapInsertMode ? InsertCode : TypeCode)(s.doc.map, s.mapCursor, paint);
        }
        return true;
    });
}

void EraseBackward(AppState& state, Views& views) {
    const auto space = MachineSpaceCode(state.doc);
    if (!space) return;
    TypingEdit(state, views, "Backspace",
               [code = *space](AppState& s) { return EraseBack(s.doc.map, s.mapCursor, code); });
}

// Delete clears the selection, or the cell at the cursor, which stays.
void DeleteForward(AppState& state, Views& views) {
    const auto space = MachineSpaceCode(state.doc);
    if (!space) return;
    if (const auto rect = MapSelection(state)) {
        PerformEdit(state, views, "Delete", EditReach::MapCells, [&](AppState& s) {
            FillCells(s.doc.map, *rect, *space);
            return true;
        });
        return;
    }
    TypingEdit(state, views, "Delete", [code = *space](AppState& s) {
        SetCell(s.doc.map, s.mapCursor.x, s.mapCursor.y, code);
        return true;
    });
}

// Insert switches between typing over cells and typing that shifts the
// rest of the row right; the cursor's frame shows which.
void ToggleInsertMode(AppState& state, Views& views) {
    EndStroke(state, views);
    state.mapInsertMode = !state.mapInsertMode;
}

// Keys act on key-down, and again on every auto-repeat, as typing does. The
// keys that move or write show the text cursor from then on; Escape ends
// the selection.
void OnKeyDown(AppState& state, Views& views, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (ChooseInkForKey(state, views, key, modifiers)) return;
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool select = (modifiers & Qt::ShiftModifier) && SelectingMove(key);
    const bool move = !command && (MoveForKey(key) || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
    if (key == Qt::Key_Escape && !command) {
        const bool tool = ToolEscaped(state, views);
        if (!state.mapSelectionAnchor) {
            if (tool) RenderCharMap(state, views);
            return;
        }
        state.mapSelectionAnchor.reset();
    } else if (move) {
        views.textCursorShown = true;
        MoveTextCursor(state, views, key, select);
    } else if (command || (modifiers & Qt::ShiftModifier && (key == Qt::Key_Insert || key == Qt::Key_Delete))) {
        return;
    } else if (key == Qt::Key_Insert) {
        views.textCursorShown = true;
        ToggleInsertMode(state, views);
    } else if (key == Qt::Key_Delete) {
        views.textCursorShown = true;
        DeleteForward(state, views);
        state.mapSelectionAnchor.reset();
    } else if (key == Qt::Key_Backspace || !CodesOfText(state, text).empty()) {
        views.textCursorShown = true;
        state.mapSelectionAnchor.reset();
        if (key == Qt::Key_Backspace)
            EraseBackward(state, views);
        else
            TypeText(state, views, text);
    } else {
        // A character the machine has no code for is heard, not lost silently.
        if (!text.isEmpty() && text.front().isPrint()) QApplication::beep();
        return;
    }
    KeepTextCursorInView(state, views);
    RenderCharMap(state, views);
}

// Select all spans the visible map, with the text cursor at its top-left
// cell.
void SelectWholeMap(AppState& state, Views& views) {
    EndStroke(state, views);
    state.mapSelectionAnchor = MapTextCursor{state.doc.map.cols - 1, state.doc.map.rows - 1};
    state.mapCursor = {0, 0};
    views.textCursorShown = true;
    RenderCharMap(state, views);
}

// The map window's own Select all, Cut, Copy and Paste keys; the main
// window's act on glyphs.
void AddMapShortcut(MapWindow& window, QKeySequence keys, const char* name, std::function<void()> action) {
    auto* shortcut = new QShortcut(keys, &window);
    shortcut->setWhatsThis(QString::fromLatin1(name));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, std::move(action));
}

void BindMapClipboardKeys(AppState& state, Views& views) {
    MapWindow& window = *views.mapWindow;
    AddMapShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_A), "Select the whole map",
                   [&state, &views] { SelectWholeMap(state, views); });
    AddMapShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_C), "Copy cells", [&state] { CopyMapCells(state); });
    AddMapShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_X), "Cut cells",
                   [&state, &views] { CutMapCells(state, views); });
    AddMapShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_V), "Paste cells",
                   [&state, &views] { PasteMapCells(state, views); });
}

}  // namespace

void ConnectCharMap(AppState& state, Views& views) {
    Canvas* canvas = views.mapWindow->canvas;
    QObject::connect(canvas, &Canvas::buttonPressed, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButton button, Qt::MouseButtons) {
                         if (button == Qt::LeftButton) OnLeftPressed(state, views, pos);
                         if (button == Qt::MiddleButton) PickCellCode(state, views, pos);
                         if (button == Qt::RightButton && state.mapSelectionAnchor) {
                             state.mapSelectionAnchor.reset();
                             RenderCharMap(state, views);
                         }
                     });
    QObject::connect(canvas, &Canvas::pointerMoved, canvas, [&state, &views](QPoint pos, Qt::MouseButtons held) {
        if (held & Qt::LeftButton && (PlacesTiles(state) || !ToolMoved(state, views, pos)))
            PaintCellAt(state, views, pos);
    });
    QObject::connect(canvas, &Canvas::buttonReleased, canvas,
                     [&state, &views](QPoint, Qt::MouseButton button, Qt::MouseButtons) {
                         if (button != Qt::LeftButton) return;
                         ToolReleased(state, views);
                         EndStroke(state, views);
                     });
    QObject::connect(views.mapWindow, &MapWindow::altWheel, views.mapWindow,
                     [&state, &views](int notches) { ScaleReference(state, views, notches); });
    QObject::connect(views.mapWindow, &MapWindow::keyDown, views.mapWindow,
                     [&state, &views](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
                         OnKeyDown(state, views, key, modifiers, text);
                     });
    BindMapClipboardKeys(state, views);
    QObject::connect(views.mapWindow, &MapWindow::scrolled, views.mapWindow,
                     [&state, &views] { RenderCharMap(state, views); });
    // The text cursor shows only while typing would reach it.
    QObject::connect(views.mapWindow, &MapWindow::activationChanged, views.mapWindow,
                     [&state, &views] { RenderCharMap(state, views); });
}

}  // namespace tilbex
