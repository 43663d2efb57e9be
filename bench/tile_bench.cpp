#include "bench_names.h"
#include "bench_state.h"
#include "benchmarks.h"
#include "charset_compact.h"
#include "tile_layer.h"

using namespace tilbex;

namespace {

// A level of 1024 x 1024 cells built from 500 different blocks of 4 x 4,
// as a game's world is: each block's cells from its number, the blocks laid
// out in a scattered order.
Document BlockWorld() {
    Document doc = BenchState(1024, 1024).doc;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            const int block = ((x / 4) * 7 + (y / 4) * 13) % 500;
            SetCell(doc.map, x, y, (block * 31 + (y % 4) * 4 + x % 4) & 255);
        }
    return doc;
}

// Times operation on a fresh copy of the world each iteration.
template <typename Operation>
void OnEachFreshWorld(benchmark::State& bench, Operation operation) {
    const Document world = BlockWorld();
    Document doc = world;
    for (auto _ : bench) {
        bench.PauseTiming();
        doc = world;
        bench.ResumeTiming();
        operation(bench, doc);
    }
}

// Tiles... with 4 x 4 on that world; each iteration cuts the same map.
void TilesFromMap(benchmark::State& bench) {
    OnEachFreshWorld(bench, [](benchmark::State& b, Document& doc) {
        if (!CutIntoTiles(doc, 4, 4)) b.SkipWithError("the world made too many tiles");
        benchmark::DoNotOptimize(doc.tiles.blocks.data());
    });
}

// The floor: Compact charset on the same world, which also reads every cell
// once and rewrites the map.
void CompactWorld(benchmark::State& bench) {
    OnEachFreshWorld(bench, [](benchmark::State&, Document& doc) { benchmark::DoNotOptimize(CompactCharset(doc)); });
}

}  // namespace

void RegisterTileBenchmarks() {
    benchmark::RegisterBenchmark(kTilesFromMapName.c_str(), TilesFromMap)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kCompactWorldName.c_str(), CompactWorld)->Unit(benchmark::kMillisecond);
}
