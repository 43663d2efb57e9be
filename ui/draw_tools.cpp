/*
 * Turns left-button presses, moves and releases in the map into edits of its cells, and carries
 * out the menu commands for the brush, the flips, Replace and the reference picture. Painting goes
 * through StrokeEdit, which gathers a whole drag into one open undo step, while the flips of a
 * selection and Replace go through PerformEdit as steps of their own. Between events a gesture
 * lives in the views: the held shape, the last stamped cell and the start of a picture drag.
 * Changes to the brush and the reference picture open no undo step. FindDrawItems has to run
 * first, because the other functions use the menu items it stores.
 */
#include "draw_tools.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "charset_presets.h"
#include "dialogs.h"
#include "draw_shapes.h"
#include "edit_path.h"
#include "last_directory.h"
#include "main_window.h"
#include "map_window.h"
#include "menu_table.h"
#include "paint_colour.h"
#include "picture_file.h"
#include "redraw.h"
#include "views.h"

namespace tilbex {

namespace {

constexpr StepName kPaintStroke = "Paint map";
constexpr auto kReferenceTitle = QLatin1String("Reference picture");

// Indexed by DrawTool, so the order must follow that enum; the assertion below checks only the
// count.
constexpr std::array kToolCommands{
    CommandId::ToolPencil,  CommandId::ToolLine,      CommandId::ToolRectangle, CommandId::ToolFilledRectangle,
    CommandId::ToolEllipse, CommandId::ToolFloodFill, CommandId::ToolStamp};
static_assert(kToolCommands.size() == std::size_t(DrawTool::Stamp) + 1);

QAction* Item(const Views& views, CommandId command) { return FindMenuAction(*views.mainWindow->menuBar(), command); }

// The cell under a drawing-area position, also off the map: a shape dragged
// past an edge keeps its true end and is cut at the edge.
MapTextCursor PointerCell(const AppState& state, QPoint pos) {
    const int cell = 8 * state.mapZoom;
    // Rounds down where plain division would round towards zero and count a strip left of the map
    // as column 0. At zoom 2 a cell is 16 pixels: x = -1 gives -(16 / 16) = -1, and x = -17 gives
    // -(32 / 16) = -2.
    const auto floorDiv = [cell](int v) { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); };
    return {floorDiv(pos.x()), floorDiv(pos.y())};
}

bool OnVisibleMap(const CharMapGrid& map, MapTextCursor cell) {
    return cell.x >= 0 && cell.y >= 0 && cell.x < map.cols && cell.y < map.rows;
}

CellPaint ToolPaint(const AppState& state) { return CurrentPaint(state.paint, state.doc, state.cursor.code); }

// The brush with its top-left cell at the cell, its codes and colours (its
// colours alone while painting writes colours only).
void StampBrush(AppState& state, Views& views, MapTextCursor cell) {
    // Needs a brush, since the edit dereferences it; both callers test for one first.
    StrokeEdit(state, views, StrokeName(state), EditReach::MapCells, [cell](AppState& s) {
        const std::optional<CharCode> space = s.transparentSpace ? MachineSpaceCode(s.doc) : std::nullopt;
        return PlaceCells(s.doc.map, cell, *s.brush, {space, ToolPaint(s).writeCode});
    });
    // Remembered so that moves within this cell do not stamp it again.
    views.lastStamp = cell;
}

void FloodFill(AppState& state, Views& views, MapTextCursor cell) {
    StrokeEdit(state, views, StrokeName(state), EditReach::MapCells, [cell](AppState& s) {
        // The whole area is collected before any cell is painted, so the painting cannot affect
        // the search.
        const std::vector<MapTextCursor> cells = FloodFillCells(s.doc.map, cell, ShownPalette(s.doc), s.doc.background);
        return PaintCells(s.doc.map, cells, ToolPaint(s));
    });
}

// Tests the decoded image, not the path: after a failed read state.reference still names a
// picture, but there is none to move or scale.
bool ReferenceLoaded(const Views& views) { return !views.referenceImage.isNull(); }

bool SelectionIsSquare(const AppState& state) {
    const std::optional<CellRect> rect = MapSelection(state);
    return rect && rect->cols == rect->rows;
}

// What the flips would act on: the brush while Stamp is chosen, else the
// selection.
bool TurnsBrush(const AppState& state) { return state.tool == DrawTool::Stamp && state.brush; }

void ShowDrawItems(const AppState& state, Views& views) {
    const bool selection = MapSelection(state).has_value();
    Item(views, CommandId::UseAsBrush)->setEnabled(selection);
    for (const CommandId flip : {CommandId::FlipHorizontally, CommandId::FlipVertically})
        Item(views, flip)->setEnabled(TurnsBrush(state) || selection);
    // A brush may have any shape when it is turned, but a selection is written back in place and
    // so must be square.
    Item(views, CommandId::Rotate90)->setEnabled(TurnsBrush(state) || SelectionIsSquare(state));
}

}  // namespace

StepName StrokeName(const AppState& state) {
    if (state.tool == DrawTool::Pencil) return kPaintStroke;
    return StepName::OfStaticText(MenuItemName(kToolCommands[std::size_t(state.tool)]));
}

void FindDrawItems(AppState& state, Views& views) {
    // An action group is exclusive by default: checking one tool unchecks the others.
    auto* group = new QActionGroup(views.mainWindow);
    for (std::size_t i = 0; i < kToolCommands.size(); ++i) {
        views.toolItems[i] = Item(views, kToolCommands[i]);
        group->addAction(views.toolItems[i]);
    }
    views.transparentItem = Item(views, CommandId::TransparentSpace);
    views.hideReferenceItem = Item(views, CommandId::HideReference);
    // The menu is found by its title, so renaming it means changing the text here too. The handler
    // keeps references to state and views, which must outlive the menu.
    for (QMenu* menu : views.mainWindow->menuBar()->findChildren<QMenu*>())
        if (menu->menuAction()->text() == QLatin1String("Draw"))
            QObject::connect(menu, &QMenu::aboutToShow, menu, [&state, &views] { ShowDrawItems(state, views); });
}

void ChooseTool(AppState& state, Views& views, DrawTool tool) {
    if (!views.heldShape) state.tool = tool;  // a held shape is drawn with its own tool
    // Checks the item of the tool in force, not of the one asked for: when a held shape blocks the
    // change, this puts the radio mark back.
    views.toolItems[std::size_t(state.tool)]->setChecked(true);
}

void UseSelectionAsBrush(AppState& state, Views& views) {
    const std::optional<CellRect> rect = MapSelection(state);
    if (!rect) return;
    // A copy of the cells, so later edits of the map leave the brush as it is.
    state.brush = CopyCells(state.doc.map, *rect);
    ChooseTool(state, views, DrawTool::Stamp);
}

void ToggleTransparentSpace(AppState& state, Views& views) {
    state.transparentSpace = !state.transparentSpace;
    views.transparentItem->setChecked(state.transparentSpace);
}

void TurnCellsCommand(AppState& state, Views& views, CellTurn turn) {
    const CodeMap codes = TurnedCodes(state.doc.glyphs, turn);
    if (TurnsBrush(state)) {
        state.brush = TurnedBlock(*state.brush, turn, codes);
        return;
    }
    const std::optional<CellRect> rect = MapSelection(state);
    // Tested here again because the items are greyed only when the menu opens. A 3 x 2 selection
    // would turn into 2 x 3 and no longer cover its own place.
    if (!rect || (turn == CellTurn::RotateClockwise && rect->cols != rect->rows)) return;
    const CommandId command = turn == CellTurn::FlipHorizontal ? CommandId::FlipHorizontally
                              : turn == CellTurn::FlipVertical ? CommandId::FlipVertically
                                                               : CommandId::Rotate90;
    PerformEdit(state, views, StepName::OfStaticText(MenuItemName(command)), EditReach::MapCells, [&](AppState& s) {
        return PlaceCells(s.doc.map, {rect->x, rect->y}, TurnedBlock(CopyCells(s.doc.map, *rect), turn, codes));
    });
}

void ReplaceCommand(AppState& state, Views& views) {
    // Closes a stroke still open before the dialog runs, so that it stays a step of its own.
    EndStroke(state, views);
    const MachinePalette* palette = ShownPalette(state.doc);
    const std::optional<CellReplace> replace = views.dialogs->AskReplace(palette ? palette->inks : 0);
    if (!replace) return;
    const CharMapGrid& map = state.doc.map;
    const CellRect rect = MapSelection(state).value_or(CellRect{0, 0, map.cols, map.rows});
    int changed = 0;
    PerformEdit(state, views, "Replace", EditReach::MapCells, [&](AppState& s) {
        changed = ReplaceCells(s.doc.map, rect, *replace, ShownPalette(s.doc), s.doc.background);
        // False skips the redraw; the box below still reports 0 cells.
        return changed > 0;
    });
    views.dialogs->ShowMessage(QStringLiteral("Replace"), QStringLiteral("%1 cells changed").arg(changed));
}

void ChooseReferencePictureCommand(AppState& state, Views& views) {
    Dialogs& dialogs = *views.dialogs;
    const Dialogs::Choice choice = dialogs.AskOpenPath(QStringLiteral("Please choose a reference picture"),
                                                       LastDirectory(state), PictureFilter(), 0);
    if (choice.path.isEmpty()) return;
    SetLastDirectory(state, DirectoryPart(choice.path));
    const QImage picture = ReadPictureOrTell(dialogs, kReferenceTitle, choice.path);
    // Nothing has been replaced yet, so a failed read leaves the earlier picture in place.
    if (picture.isNull()) return;
    // A new picture starts at the map's top-left corner, pixel for pixel.
    ReferencePicture& reference = state.reference;
    // Only the opacity is carried over from the earlier picture; the new one is also shown if that
    // one was hidden.
    reference = {QFileInfo(choice.path).absoluteFilePath().toStdString(), 0, 0, 1.0, reference.opacity, false};
    views.referenceImage = picture;
    views.hideReferenceItem->setChecked(false);
    RenderCharMap(state, views);
}

void ReferenceOpacityCommand(AppState& state, Views& views) {
    const std::optional<int> opacity = views.dialogs->AskPercent(
        QStringLiteral("Reference opacity"), QStringLiteral("Opacity (%):"), state.reference.opacity);
    // Tests for an answer, not its value: 0 % is not taken for a cancelled dialog.
    if (!opacity) return;
    state.reference.opacity = *opacity;
    RenderCharMap(state, views);
}

void ToggleHideReference(AppState& state, Views& views) {
    state.reference.hidden = !state.reference.hidden;
    views.hideReferenceItem->setChecked(state.reference.hidden);
    RenderCharMap(state, views);
}

void ShowReferencePicture(AppState& state, Views& views) {
    views.hideReferenceItem->setChecked(state.reference.hidden);
    const QString path = QString::fromStdString(state.reference.path);
    // An empty path clears the image left from an earlier project.
    views.referenceImage = path.isEmpty() ? QImage() : ReadPictureOrTell(*views.dialogs, kReferenceTitle, path);
    RenderCharMap(state, views);
}

void ScaleReference(AppState& state, Views& views, int notches) {
    if (!ReferenceLoaded(views) || notches == 0) return;
    state.reference.scale = ReferenceScaleAfter(state.reference.scale, notches);
    RenderCharMap(state, views);
}

bool StartReferenceDrag(AppState& state, Views& views, QPoint pos) {
    if (!ReferenceLoaded(views) || state.reference.hidden) return false;
    EndStroke(state, views);
    views.referenceDragStart = pos;
    // The picture's place at the start, to which ToolMoved adds the pointer's whole offset.
    views.referenceDragPlace = {state.reference.x, state.reference.y};
    return true;
}

bool ToolPressed(AppState& state, Views& views, QPoint pos) {
    const MapTextCursor cell = PointerCell(state, pos);
    if (DrawsShape(state.tool)) {
        // Both ends start at the pressed cell, so a click without a move still has a shape to
        // write.
        views.heldShape = Views::HeldShape{state.tool, cell, cell};
    } else if (state.tool == DrawTool::FloodFill) {
        FloodFill(state, views, cell);
    } else if (state.tool == DrawTool::Stamp) {
        // Without this, a press off the map followed by a move onto the cell stamped last in an
        // earlier drag would skip that cell.
        views.lastStamp.reset();
        if (state.brush && OnVisibleMap(state.doc.map, cell)) StampBrush(state, views, cell);
    } else {
        return false;
    }
    return true;
}

bool ToolMoved(AppState& state, Views& views, QPoint pos) {
    const MapTextCursor cell = PointerCell(state, pos);
    if (views.referenceDragStart) {
        // The pointer's offset in glyph pixels.
        const QPoint moved = (pos - *views.referenceDragStart) / state.mapZoom;
        // Reckoned from the start of the drag, so rounding does not add up over many moves. QPoint
        // division rounds to the nearest integer: at zoom 3, 11 pixels to the right give 4, and a
        // picture that began at x = 5 goes to 9.
        state.reference.x =
            std::clamp(views.referenceDragPlace.x() + moved.x(), -kMaxReferenceOffset, kMaxReferenceOffset);
        state.reference.y =
            std::clamp(views.referenceDragPlace.y() + moved.y(), -kMaxReferenceOffset, kMaxReferenceOffset);
        RenderCharMap(state, views);
    } else if (views.heldShape) {
        if (views.heldShape->to == cell) return true;
        views.heldShape->to = cell;
        RenderCharMap(state, views);
    } else if (state.tool == DrawTool::Stamp) {
        // An empty lastStamp differs from every cell, so the first cell reached on the map is
        // stamped.
        if (state.brush && OnVisibleMap(state.doc.map, cell) && views.lastStamp != cell) StampBrush(state, views, cell);
    } else {
        // Flood fill, or a shape tool whose shape was dropped by Escape, swallows the rest of the
        // drag so that the pencil does not paint it.
        return state.tool != DrawTool::Pencil;
    }
    return true;
}

void ToolReleased(AppState& state, Views& views) {
    views.referenceDragStart.reset();
    if (!views.heldShape) return;
    const Views::HeldShape shape = *views.heldShape;
    // Cleared before the edit, whose redraw should find the written cells and no held shape.
    views.heldShape.reset();
    StrokeEdit(state, views, StrokeName(state), EditReach::MapCells, [&shape](AppState& s) {
        return PaintCells(s.doc.map, ShapeCells(shape.tool, shape.from, shape.to), ToolPaint(s));
    });
    // StrokeEdit does not redraw when the edit reports no change, yet the shape shown during the
    // drag must still go.
    RenderCharMap(state, views);
}

bool ToolEscaped(AppState& state, Views& views) {
    const bool held = views.heldShape.has_value();
    // A held shape has not been written to the map, so dropping it takes a redraw and no undo.
    views.heldShape.reset();
    const bool stamp = state.tool == DrawTool::Stamp;
    if (stamp) ChooseTool(state, views, DrawTool::Pencil);
    if (held) RenderCharMap(state, views);
    return held || stamp;
}

}  // namespace tilbex
