#include "bench_names.h"
#include "bench_state.h"
#include "benchmarks.h"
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

}  // namespace

void RegisterHistoryBenchmarks() {
    benchmark::RegisterBenchmark(kUndoRedoClearAllName.c_str(), UndoRedoClearAll);
    benchmark::RegisterBenchmark(kCopyDocumentFloorName.c_str(), CopyDocumentFloor);
}
