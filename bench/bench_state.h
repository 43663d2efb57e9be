#pragma once

#include "app_state.h"

using namespace tilbex;

// What every benchmark draws: the full 256-glyph IBM PC CGA font and a
// current code that is neither blank nor solid.
void LoadBenchFont(AppState& state);

// That font with the map's start pattern at the given visible size.
AppState BenchState(int cols, int rows);
