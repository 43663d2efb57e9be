#pragma once

#include "app_state.h"

struct Views;

// The current glyph magnified on the glyph canvas, and its row values.
void RenderGlyphEditor(const AppState& state, Views& views);

// The two range labels from their sliders' positions.
void UpdateRangeLabels(Views& views);

// Hands the glyph canvas's pointer events and the sliders' movements to this
// view.
void ConnectGlyphEditor(AppState& state, Views& views);
