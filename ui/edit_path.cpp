#include "edit_path.h"

#include "char_map_view.h"
#include "shell.h"
#include "views.h"

namespace tilbex {

namespace {

void Redraw(AppState& state, Views& views, EditReach reach) {
    if (reach == EditReach::MapCells)
        RenderCharMap(state, views);
    else
        RedrawAll(state, views);
}

void CloseStep(AppState& state, Views& views) {
    if (CloseEdit(state)) ShowHistory(state, views);
}

// An edit whose change runs a modal loop (a message box about a file) may
// see another edit arrive from that loop; it then becomes part of the
// running one instead of splitting it.
bool InsideRunningEdit(const AppState& state, const Views& views) {
    return state.history.open && !views.strokeOpen;
}

}  // namespace

void PerformEdit(AppState& state, Views& views, std::string_view name, EditReach reach, const EditChange& change) {
    const bool ownStep = !InsideRunningEdit(state, views);
    if (ownStep) {
        EndStroke(state, views);
        OpenEdit(state, name);
    }
    const bool draw = change(state);
    if (ownStep) CloseStep(state, views);
    if (draw) Redraw(state, views, reach);
}

void BeginStroke(AppState& state, Views& views, std::string_view name) {
    EndStroke(state, views);
    if (InsideRunningEdit(state, views)) return;
    OpenEdit(state, name);
    views.strokeOpen = true;
}

void StrokeEdit(AppState& state, Views& views, std::string_view name, EditReach reach, const EditChange& change) {
    if (!state.history.open) {
        OpenEdit(state, name);
        views.strokeOpen = true;
    }
    if (change(state)) Redraw(state, views, reach);
}

void EndStroke(AppState& state, Views& views) {
    if (!views.strokeOpen) return;
    views.strokeOpen = false;
    CloseStep(state, views);
}

void UndoEdit(AppState& state, Views& views) {
    EndStroke(state, views);
    if (state.history.open || !UndoStep(state)) return;
    ShowHistory(state, views);
    RedrawAll(state, views);
}

void RedoEdit(AppState& state, Views& views) {
    EndStroke(state, views);
    if (state.history.open || !RedoStep(state)) return;
    ShowHistory(state, views);
    RedrawAll(state, views);
}

}  // namespace tilbex
