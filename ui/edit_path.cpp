#include "edit_path.h"

#include "char_map_view.h"
#include "shell.h"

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

}  // namespace

void PerformEdit(AppState& state, Views& views, std::string_view name, EditReach reach, const EditChange& change) {
    EndStroke(state, views);
    OpenEdit(state, name);
    const bool draw = change(state);
    CloseStep(state, views);
    if (draw) Redraw(state, views, reach);
}

void BeginStroke(AppState& state, Views& views, std::string_view name) {
    EndStroke(state, views);
    OpenEdit(state, name);
}

void StrokeEdit(AppState& state, Views& views, std::string_view name, EditReach reach, const EditChange& change) {
    if (!state.history.open) OpenEdit(state, name);
    if (change(state)) Redraw(state, views, reach);
}

void EndStroke(AppState& state, Views& views) { CloseStep(state, views); }

void UndoEdit(AppState& state, Views& views) {
    EndStroke(state, views);
    if (!UndoStep(state)) return;
    ShowHistory(state, views);
    RedrawAll(state, views);
}

void RedoEdit(AppState& state, Views& views) {
    EndStroke(state, views);
    if (!RedoStep(state)) return;
    ShowHistory(state, views);
    RedrawAll(state, views);
}

}  // namespace tilbex
