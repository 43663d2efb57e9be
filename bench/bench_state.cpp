/*
 * Fills a fresh AppState with font, mirror table and map; LoadBenchFont alone also serves a state
 * that already exists.
 */
#include "bench_state.h"

#include "char_map_grid.h"
#include "charset_presets.h"

using namespace tilbex;

void LoadBenchFont(AppState& state) {
    LoadPreset(state.doc, *FindPresetByName("ibm-pc-cga"));
    // Column 1 of row 4, 16 codes to a row: 4 * 16 + 1 = 65.
    SelectCell(state.cursor, 1, 4);  // "A"
}

AppState BenchState(int cols, int rows) {
    AppState state;
    LoadBenchFont(state);
    BuildMirrorTable(state.mirror);
    InitMapPattern(state.doc.map);
    SetVisibleSize(state.doc.map, cols, rows);
    return state;
}
