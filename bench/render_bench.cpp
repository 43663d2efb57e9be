#include <algorithm>

#include "bench_names.h"
#include "bench_state.h"
#include "benchmarks.h"
#include "c64_screen.h"
#include "char_map_grid.h"
#include "charset_presets.h"
#include "renderers.h"
#include "row_values.h"

using namespace tilbex;

namespace {

constexpr QSize kOverviewSize(256, 256);
constexpr QSize kEditorSize(128, 128);

QImage Picture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void RenderOverview(benchmark::State& bench) {
    const AppState state = BenchState(80, 50);
    QImage overview = Picture(kOverviewSize);
    for (auto _ : bench) {
        DrawOverviewImage(state, overview);
        KeepPixels(overview);
    }
    CountPixels(bench, {kOverviewSize});
}

// The editor's picture and its row values text, as every redraw makes them.
void RenderGlyphEditor(benchmark::State& bench) {
    const AppState state = BenchState(80, 50);
    QImage picture = Picture(kEditorSize);
    for (auto _ : bench) {
        DrawGlyphEditor(state, picture);
        const QString text = RowValuesText(GlyphBytesOf(state.doc.glyphs, state.cursor.code));
        benchmark::DoNotOptimize(text.constData());
        KeepPixels(picture);
    }
    CountPixels(bench, {kEditorSize});
}

// The whole map drawn afresh, each glyph pixel a zoom x zoom square.
void RenderCharMap(benchmark::State& bench, int cols, int rows, int zoom) {
    AppState state = BenchState(cols, rows);
    state.mapZoom = zoom;
    QImage picture = Picture(QSize(8 * zoom * cols, 8 * zoom * rows));
    for (auto _ : bench) {
        DrawCharMap(state, picture);
        KeepPixels(picture);
    }
    CountPixels(bench, {picture.size()});
}

// Every cell painted, in colours that change from cell to cell, as a
// coloured screen is.
void PaintEveryCell(AppState& state) {
    for (int y = 0; y < state.doc.map.rows; ++y)
        for (int x = 0; x < state.doc.map.cols; ++x)
            SetCellColour(state.doc.map, x, y, {std::uint8_t((x + y) % 16), std::uint8_t(x * 3 % 8), false, false});
}

void RenderColourCharMap(benchmark::State& bench, int cols, int rows) {
    AppState state = BenchState(cols, rows);
    PaintEveryCell(state);
    QImage picture = Picture(QSize(8 * cols, 8 * rows));
    for (auto _ : bench) {
        DrawCharMap(state, picture);
        KeepPixels(picture);
    }
    CountPixels(bench, {picture.size()});
}

// The C64's whole screen, every cell painted (inks 8..15 making
// multicolour cells), drawn afresh in a mode.
void RenderC64Screen(benchmark::State& bench, ScreenMode mode) {
    AppState state = BenchState(40, 25);
    LoadPreset(state.doc, *FindPresetByName("c64-caps"));
    PaintEveryCell(state);
    state.doc.mode = mode;
    state.doc.background = 0;
    QImage picture = Picture(QSize(8 * 40, 8 * 25));
    for (auto _ : bench) {
        DrawCharMap(state, picture);
        KeepPixels(picture);
    }
    CountPixels(bench, {picture.size()});
}

// The part of a map a window shows, 80 x 50 cells from the middle of the
// map (or from its start when the map is that size), drawn afresh as after
// a change of colours or a scroll: the cost must not grow with the map.
void RenderViewport(benchmark::State& bench, int cols, int rows) {
    AppState state = BenchState(cols, rows);
    PaintEveryCell(state);
    const QPoint first((cols - 80) / 2, (rows - 50) / 2);
    QImage picture = Picture(QSize(8 * 80, 8 * 50));
    for (auto _ : bench) {
        MapPictureMemory memory;
        DrawCharMap(state, picture, &memory, TextCursorFrame::Hidden, std::nullopt, first);
        KeepPixels(picture);
        benchmark::DoNotOptimize(memory.codes.data());
    }
    CountPixels(bench, {picture.size()});
}

}  // namespace

void CountPixels(benchmark::State& bench, const std::vector<QSize>& sizes) {
    long long pixels = 0;
    for (QSize size : sizes) pixels += 1LL * size.width() * size.height();
    bench.SetItemsProcessed(bench.iterations() * pixels);
}

void RegisterRenderBenchmarks() {
    benchmark::RegisterBenchmark(kRenderOverviewName.c_str(), RenderOverview);
    benchmark::RegisterBenchmark(FillFloorName("overview").c_str(), FillFloor, std::vector{kOverviewSize});
    benchmark::RegisterBenchmark(kRenderGlyphEditorName.c_str(), RenderGlyphEditor);
    benchmark::RegisterBenchmark(FillFloorName("glyph_editor").c_str(), FillFloor, std::vector{kEditorSize});
    for (const MapPreset& preset : kMapPresets) {
        const int cols = preset.cols;
        const int rows = preset.rows;
        benchmark::RegisterBenchmark(RenderCharMapName(cols, rows).c_str(), RenderCharMap, cols, rows, 1);
        benchmark::RegisterBenchmark(FillFloorName("char_map_" + MapSizeName(cols, rows)).c_str(), FillFloor,
                                     std::vector{QSize(8 * cols, 8 * rows)});
    }
    benchmark::RegisterBenchmark(RenderColourCharMapName(80, 50).c_str(), RenderColourCharMap, 80, 50);
    for (const ScreenMode mode : {ScreenMode::Hires, ScreenMode::Multicolour})
        benchmark::RegisterBenchmark(RenderC64ScreenName(ModeName(mode)).c_str(), RenderC64Screen, mode);
    for (const int side : {80, 1024})
        benchmark::RegisterBenchmark(RenderViewportName(side, side == 80 ? 50 : side).c_str(), RenderViewport, side,
                                     side == 80 ? 50 : side);
    // 80 x 50 at every larger zoom, up to the largest picture the map window shows.
    for (const int zoom : {2, 3, 4}) {
        benchmark::RegisterBenchmark(RenderZoomedCharMapName(80, 50, zoom).c_str(), RenderCharMap, 80, 50, zoom);
        benchmark::RegisterBenchmark(FillFloorName("char_map_" + ZoomedMapName(80, 50, zoom)).c_str(), FillFloor,
                                     std::vector{QSize(8 * zoom * 80, 8 * zoom * 50)});
    }
}
