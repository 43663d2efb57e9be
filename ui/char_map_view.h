#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// Shows the visible part of the map with the current glyphs; nothing while
// the map window does not exist.
void RenderCharMap(const AppState& state, Views& views);

// Puts the map window's outer corner 40 pixels right of and below the main
// window's.
void PlaceMapWindow(Views& views);

// One of the four screen sizes: the window takes 8 pixels per cell, is
// redrawn and shown. The cells keep their codes.
void SetMapSize(AppState& state, Views& views, int cols, int rows);

// Hands the map canvas's pointer events to this view.
void ConnectCharMap(AppState& state, Views& views);

}  // namespace tilbex
