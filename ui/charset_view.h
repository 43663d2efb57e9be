#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// Renders the 16 x 16 overview into the off-screen overview picture and
// shows it on the character set canvas with the cursor marker.
void RenderOverview(const AppState& state, Views& views);

// After the current character changed: overview, glyph editor, and the
// main window's title.
void RefreshAfterCursorMove(const AppState& state, Views& views);

// Hands the pointer, key and file-drop events of the character set canvas
// to this view.
void ConnectCharsetView(AppState& state, Views& views);

}  // namespace tilbex
