#pragma once

#include <functional>
#include <string_view>

#include "app_state.h"

namespace tilbex {

struct Views;

// What an edit can reach, and so what is drawn anew after it.
enum class EditReach {
    GlyphsAndColors,  // any glyph or the colours: every view
    MapCells,         // cells of the character map: the map only
};

// The work of an edit. It returns whether there may be anything to draw:
// false when it refused (a drag onto itself, a paint off the map).
using EditChange = std::function<bool(AppState&)>;

// The one way the program changes glyphs, colours or map cells: every menu
// command, shortcut, button, drop and load goes through here, and each
// becomes one step of the undo history, named by what the user did
// ("Invert"), when it changed anything. The views it reaches are redrawn.
void PerformEdit(AppState& state, Views& views, StepName name, EditReach reach, const EditChange& change);

// A pointer stroke, button down to button up, is one step made of many
// events: BeginStroke on the press, StrokeEdit for each event of the stroke
// (which begins one when none is open), EndStroke on the release. Any other
// edit ends an open stroke first, so steps never mix.
void BeginStroke(AppState& state, Views& views, StepName name);
void StrokeEdit(AppState& state, Views& views, StepName name, EditReach reach, const EditChange& change);
void EndStroke(AppState& state, Views& views);

// Typing in the map: consecutive edits of the same name (typed characters,
// Backspaces) are one step, as in a text editor, until another edit, a
// cursor key or the pointer ends the run (EndStroke). Undoing the step puts
// the text cursor back where the run began.
void TypingEdit(AppState& state, Views& views, StepName name, const EditChange& change);

// The step that puts an opened project's document in place of the old one.
inline constexpr StepName kOpenProjectStep = "Open project";

// Undo and redo of the newest step: the document goes back or forward and
// every view is redrawn, and the paint colour goes with a step that moved
// it. Nothing happens when there is no such step. Once
// an "Open project" step is undone or redone, the document is no longer the
// one in the project file Save project wrote to, so the next save asks for a
// name instead of writing over that file.
void UndoEdit(AppState& state, Views& views);
void RedoEdit(AppState& state, Views& views);

}  // namespace tilbex
