#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// Show usage: turns the usage marks on or off and redraws what shows them.
void ToggleUsage(AppState& state, Views& views);

// Compact charset, one step of the history, followed by a message that says
// how many glyphs remain.
void CompactCommand(AppState& state, Views& views);

// The items of Compare with: the chosen set, or nothing, is compared from
// now on and the overview shows its frames.
void CompareCommand(AppState& state, Views& views, const CharsetPreset* compared);

// Revert to built-in: the compared set's glyphs back over the current range
// of codes, one step of the history; nothing while no set is compared.
void RevertToBuiltInCommand(AppState& state, Views& views);

// The check marks of Compare with on the compared set, and Revert to
// built-in available only while one is.
void ShowComparison(const AppState& state, Views& views);

}  // namespace tilbex
