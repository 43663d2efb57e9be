#include "bench_state.h"

#include "char_map_grid.h"
#include "charset_presets.h"

namespace {
constexpr int kIbmPcCga = 23;
}

AppState BenchState(int cols, int rows) {
    AppState state;
    LoadPreset(state, kIbmPcCga);
    BuildMirrorTable(state);
    InitMapPattern(state.map);
    SetVisibleSize(state.map, cols, rows);
    SelectCell(state, 1, 4);  // "A"
    return state;
}
