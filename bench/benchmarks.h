#pragma once

#include <benchmark/benchmark.h>

#include <QImage>
#include <QSize>
#include <vector>

// Each adds its benchmarks, every program path next to the floor it is
// measured against.
void RegisterRenderBenchmarks();
void RegisterEventBenchmarks();
void RegisterHistoryBenchmarks();
void RegisterConvertBenchmarks();
void RegisterPictureBenchmarks();
void RegisterClipboardBenchmarks();
void RegisterTileBenchmarks();

// The memory floor: std::fill of 32-bit pixels into buffers of these sizes,
// the pictures a renderer (or a whole redraw) writes.
void FillFloor(benchmark::State& state, const std::vector<QSize>& sizes);

// Keeps the compiler from dropping the pixels written into image.
inline void KeepPixels(const QImage& image) {
    benchmark::DoNotOptimize(image.constBits());
    benchmark::ClobberMemory();
}

// Reports pixels per second beside the times.
void CountPixels(benchmark::State& state, const std::vector<QSize>& sizes);
