#pragma once

#include "app_state.h"

// The state every benchmark draws: the full 256-glyph IBM PC CGA font, the
// map's start pattern at the given visible size, and a current code that is
// neither blank nor solid.
AppState BenchState(int cols, int rows);
