#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// Hands the map canvas's pointer and key events to this view: the left
// button paints and places the text cursor, the middle button picks a
// cell's code as the current character, and keys type at the text cursor.
void ConnectCharMap(AppState& state, Views& views);

}  // namespace tilbex
