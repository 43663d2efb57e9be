#include "bench_state.h"

#include "char_map_grid.h"
#include "charset_presets.h"

using namespace tilbex;

namespace {
constexpr int kIbmPcCga = 23;
}

void LoadBenchFont(AppState& state) {
    LoadPreset(state, kIbmPcCga);
    SelectCell(state, 1, 4);  // "A"
}

AppState BenchState(int cols, int rows) {
    AppState state;
    LoadBenchFont(state);
    BuildMirrorTable(state);
    InitMapPattern(state.map);
    SetVisibleSize(state.map, cols, rows);
    return state;
}
