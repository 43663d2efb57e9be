#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// Hands the pointer, key and file-drop events of the character set canvas
// to this view.
void ConnectCharsetView(AppState& state, Views& views);

}  // namespace tilbex
