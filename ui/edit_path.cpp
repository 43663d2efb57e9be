#include "edit_path.h"

#include "map_colours_menu.h"
#include "redraw.h"
#include "views.h"

namespace tilbex {

namespace {

void Redraw(AppState& state, Views& views, EditReach reach) {
    if (reach == EditReach::MapCells)
        RenderMapEdit(state, views);
    else
        RedrawAll(state, views);
}

// paintBefore: the paint colour when the step opened.
void CloseStep(AppState& state, Views& views, const std::optional<CellColour>& paintBefore) {
    if (CloseEdit(state.history, state.doc)) {
        if (views.typingRun) SetNewestStepTextCursor(state.history, views.typingStart);
        if (paintBefore != state.paint.chosen) SetNewestStepPaint(state.history, {paintBefore, state.paint.chosen});
    }
    ShowHistory(state, views);
}

// After an undo or redo: the text cursor stays on the map, and since a step
// may have changed the map's size (a project or picture opened), the map
// window is fitted to it as well as drawn.
void ShowHistoryStep(AppState& state, Views& views) {
    state.mapCursor = TextCursorOnMap(state.doc.map, state.mapCursor);
    ShowHistory(state, views);
    RenderOverview(state, views);
    RenderGlyphEditor(state, views);
    FitMapWindow(state, views);
    RenderTiles(state, views);
    ShowMachineColours(state, views);
}

// An edit whose change runs a modal loop (a message box about a file) may
// see another edit arrive from that loop; it then becomes part of the
// running one instead of splitting it.
bool InsideRunningEdit(const AppState& state, const Views& views) { return state.history.open && !views.strokeOpen; }

// In tile mode an edit of cells is an edit of their tiles: every block of
// a changed tile shows the change.
bool KeptWithTiles(AppState& state, const EditChange& change) {
    const bool draw = change(state);
    KeepTilesWithCells(state.doc);
    return draw;
}

}  // namespace

void PerformEdit(AppState& state, Views& views, StepName name, EditReach reach, const EditChange& change) {
    const bool ownStep = !InsideRunningEdit(state, views);
    if (ownStep) {
        EndStroke(state, views);
        OpenEdit(state.history, state.doc, name);
    }
    const std::optional<CellColour> paintBefore = state.paint.chosen;
    const bool draw = KeptWithTiles(state, change);
    if (ownStep) CloseStep(state, views, paintBefore);
    if (draw) Redraw(state, views, reach);
}

void BeginStroke(AppState& state, Views& views, StepName name) {
    EndStroke(state, views);
    if (InsideRunningEdit(state, views)) return;
    OpenEdit(state.history, state.doc, name);
    views.strokeOpen = true;
}

void StrokeEdit(AppState& state, Views& views, StepName name, EditReach reach, const EditChange& change) {
    if (!state.history.open) {
        OpenEdit(state.history, state.doc, name);
        views.strokeOpen = true;
    }
    if (!KeptWithTiles(state, change)) return;
    Redraw(state, views, reach);
    if (!views.openStepShown) ShowHistory(state, views);
}

void EndStroke(AppState& state, Views& views) {
    if (!views.strokeOpen) return;
    views.strokeOpen = false;
    CloseStep(state, views, state.paint.chosen);  // a stroke never moves the paint colour
    views.typingRun = false;
}

void TypingEdit(AppState& state, Views& views, StepName name, const EditChange& change) {
    if (!views.typingRun || state.history.openName != name.text) {
        BeginStroke(state, views, name);
        views.typingRun = views.strokeOpen;  // not inside another running edit
        views.typingStart = state.mapCursor;
    }
    StrokeEdit(state, views, name, EditReach::MapCells, change);
}

void UndoEdit(AppState& state, Views& views) {
    EndStroke(state, views);
    if (state.history.open || !UndoStep(state.history, state.doc)) return;
    if (const auto cursor = UndoneStepTextCursor(state.history)) state.mapCursor = *cursor;
    if (const PaintChange* paint = UndoneStepPaint(state.history)) state.paint.chosen = paint->before;
    if (RedoName(state.history) == kOpenProjectStep.text) state.projectPath.clear();
    ShowHistoryStep(state, views);
}

void RedoEdit(AppState& state, Views& views) {
    EndStroke(state, views);
    if (state.history.open || !RedoStep(state.history, state.doc)) return;
    if (const PaintChange* paint = RedoneStepPaint(state.history)) state.paint.chosen = paint->after;
    if (UndoName(state.history) == kOpenProjectStep.text) state.projectPath.clear();
    ShowHistoryStep(state, views);
}

}  // namespace tilbex
