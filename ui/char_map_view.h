#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// Puts the map window's outer corner 40 pixels right of and below the main
// window's.
void PlaceMapWindow(Views& views);

// One of the four screen sizes: the window takes 8 pixels per cell at the
// current zoom, is redrawn and shown. The cells keep their codes; the text
// cursor stays on the map.
void SetMapSize(AppState& state, Views& views, int cols, int rows);

// Zoom 1x to 4x: the same, each glyph pixel a zoom x zoom square.
void SetMapZoom(AppState& state, Views& views, int zoom);

// Hands the map canvas's pointer and key events to this view: the left
// button paints and places the text cursor, the middle button picks a
// cell's code as the current character, and keys type at the text cursor.
void ConnectCharMap(AppState& state, Views& views);

}  // namespace tilbex
