#pragma once

#include <QString>

#include "app_state.h"

namespace tilbex {

struct Views;

// Hands the glyph canvas's pointer events, the sliders' movements and the
// range box to this view.
void ConnectGlyphEditor(AppState& state, Views& views);

}  // namespace tilbex
