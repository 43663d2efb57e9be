#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// The current glyph magnified on the glyph canvas, and its row values.
void RenderGlyphEditor(const AppState& state, Views& views);

// The two range labels from the range positions.
void UpdateRangeLabels(const AppState& state, Views& views);

// Hands the glyph canvas's pointer events, the sliders' movements and the
// range box to this view.
void ConnectGlyphEditor(AppState& state, Views& views);

}  // namespace tilbex
