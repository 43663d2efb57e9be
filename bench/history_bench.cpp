#include "bench_names.h"
#include "bench_state.h"
#include "benchmarks.h"
#include "char_map_grid.h"
#include "edit_history.h"
#include "glyph_ops.h"

using namespace tilbex;

namespace {

// "Clear all charset" on the full benchmark font, undone and redone: the
// history writes back every byte the clear changed.
void UndoRedoClearAll(benchmark::State& bench) {
    AppState state = BenchState(80, 50);
    OpenEdit(state.history, state.doc, "Clear all charset");
    ClearTable(state.doc.glyphs);
    if (!CloseEdit(state.history, state.doc)) bench.SkipWithError("clearing the font made no step");
    for (auto _ : bench) {
        UndoStep(state.history, state.doc);
        RedoStep(state.history, state.doc);
        benchmark::DoNotOptimize(state.doc.glyphs.data());
        benchmark::ClobberMemory();
    }
}

// The floor: one copy of everything undo covers, the table, the colours and
// the whole map, as a history that kept snapshots would make per step.
void CopyDocumentFloor(benchmark::State& bench) {
    const AppState state = BenchState(80, 50);
    Document copy;
    for (auto _ : bench) {
        copy = state.doc;
        benchmark::DoNotOptimize(&copy);
        benchmark::ClobberMemory();
    }
}

// "Fill map with current char" in a colour of a 1024 x 1024 map whose cells
// all differ in code and colour: the step holds the cells' old codes and
// colours. Each iteration fills the same map into an empty history.
void HistoryFillHugeMap(benchmark::State& bench) {
    AppState state = BenchState(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            SetCell(state.doc.map, x, y, (x * 7 + y * 13) & 255);
            SetCellColour(state.doc.map, x, y,
                          {std::uint8_t((x + 3 * y) % 16), std::uint8_t((x / 2 + y) % 16), false, false});
        }
    const Document start = state.doc;
    double bytesPerCell = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        state.doc = start;
        state.history = EditHistory();
        bench.ResumeTiming();
        OpenEdit(state.history, state.doc, "Fill map with current char");
        FillMap(state.doc.map, CellPaint(65, CellColour{2, 6, false, false}));
        if (!CloseEdit(state.history, state.doc)) bench.SkipWithError("the fill made no step");
        bytesPerCell = double(HistoryBytes(state.history)) / (1024.0 * 1024.0);
    }
    bench.counters[kBytesPerCellCounter] = bytesPerCell;
}

}  // namespace

void RegisterHistoryBenchmarks() {
    benchmark::RegisterBenchmark(kUndoRedoClearAllName.c_str(), UndoRedoClearAll);
    benchmark::RegisterBenchmark(kCopyDocumentFloorName.c_str(), CopyDocumentFloor);
    benchmark::RegisterBenchmark(kHistoryFillHugeMapName.c_str(), HistoryFillHugeMap);
}
