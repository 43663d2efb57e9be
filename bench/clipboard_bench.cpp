#include <QClipboard>
#include <QGuiApplication>

#include "bench_names.h"
#include "bench_state.h"
#include "benchmarks.h"
#include "char_map_grid.h"
#include "charset_presets.h"
#include "map_clipboard.h"
#include "project_format.h"

using namespace tilbex;

namespace {

// A painted C64 screen of 1024 x 1024 cells whose codes and colours all
// vary, wholly selected as Ctrl+A selects it.
AppState PaintedHugeMap() {
    AppState state = BenchState(1024, 1024);
    LoadPreset(state.doc, *FindPresetByName("c64-caps"));
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            SetCell(state.doc.map, x, y, (x * 7 + y * 13) & 255);
            SetCellColour(state.doc.map, x, y, {std::uint8_t((x + 3 * y) % 16), kC64Palette.preset.paper, false, false});
        }
    state.mapSelectionAnchor = MapTextCursor{0, 0};
    state.mapCursor = {1023, 1023};
    return state;
}

// Ctrl+C: the cells, their text and (for a block this large) no picture
// onto the clipboard.
void CopyCellsHugeMap(benchmark::State& bench) {
    const AppState state = PaintedHugeMap();
    for (auto _ : bench) {
        CopyMapCells(state);
        benchmark::DoNotOptimize(QGuiApplication::clipboard()->mimeData());
    }
    QGuiApplication::clipboard()->clear();
}

// The floor: the same cells written as a project, in the same rows of hex.
void SaveProjectHugeMap(benchmark::State& bench) {
    const AppState state = PaintedHugeMap();
    for (auto _ : bench) {
        const std::vector<std::uint8_t> file = WriteProject({state.doc, state.mapZoom, {}});
        benchmark::DoNotOptimize(file.data());
    }
}

}  // namespace

void RegisterClipboardBenchmarks() {
    benchmark::RegisterBenchmark(kCopyCellsHugeMapName.c_str(), CopyCellsHugeMap)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kSaveProjectHugeMapName.c_str(), SaveProjectHugeMap)->Unit(benchmark::kMillisecond);
}
