#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// Finds the Ink, Paper, Bright, Flash and "Paint colour only" items of a
// built menu bar for the views.
void FindColourItems(Views& views);

// The Ink and Paper sub-menus list the machine's palette, each colour with
// a swatch and its number and name ("2 red"); the items are greyed out for
// a machine with one colour pair. Then as ShowPaintColour.
void ShowMachineColours(const AppState& state, Views& views);

// Check marks on the current ink, paper (the C64's background), brightness,
// flash and "Paint colour only".
void ShowPaintColour(const AppState& state, Views& views);

}  // namespace tilbex
