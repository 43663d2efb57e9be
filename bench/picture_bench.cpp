/*
 * Times the decoding of PNG pictures and their conversion into character cells, on two inputs: a
 * generated 40 x 25 character screen and a photograph scaled to 640 x 400. Each input is made
 * once, at first use, and kept as PNG bytes in a function-local static that its decode and its
 * convert benchmark reach through the same function pointer. The convert benchmark decodes before
 * its timed loop, so its figure holds the conversion alone and can be set against the decode time.
 */
#include <QBuffer>
#include <QImage>
#include <random>

#include "bench_names.h"
#include "benchmarks.h"
#include "charset_presets.h"
#include "picture_image.h"

using namespace tilbex;

namespace {

// A photograph that Debian ships (scripts/setup installs it).
const char kPhotograph[] = "/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg";

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A C64 screen of random characters in random colours on the blue
// background, drawn as the machine shows it.
QByteArray ScreenPng() {
    const CharsetPreset& set = *FindPresetByName("c64-caps");
    PictureCells screen;
    screen.machine = &set;
    screen.cols = 40;
    screen.rows = 25;
    std::copy(set.glyphData.begin(), set.glyphData.end(), screen.glyphs.begin());
    // The fixed seed gives the same screen on every run, which keeps timings comparable.
    std::mt19937 random(1);
    for (int c = 0; c < 40 * 25; ++c) {
        screen.codes.push_back(CharCode(random() % 256));
        screen.inks.push_back(std::uint8_t(random() % 16));
        // Ink 6 can be drawn too, and such a cell shows as plain background.
        screen.papers.push_back(6);
    }
    return Png(DrawPictureCells(screen));
}

QByteArray PhotographPng() {
    const QImage photograph(kPhotograph);
    // A photograph that can't be loaded becomes empty bytes, which the benchmarks test for before
    // they start.
    return photograph.isNull() ? QByteArray()
                               : Png(photograph.scaled(640, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

const QByteArray& Screen() {
    static const QByteArray png = ScreenPng();
    return png;
}

const QByteArray& Photograph() {
    static const QByteArray png = PhotographPng();
    return png;
}

void DecodePng(benchmark::State& bench, const QByteArray& (*png)()) {
    // This first call may also build the picture, so that cost falls outside the timed loop.
    if (png().isEmpty()) {
        bench.SkipWithError("the photograph is not installed (scripts/setup installs it)");
        return;
    }
    for (auto _ : bench) {
        const QImage image = QImage::fromData(png(), "PNG");
        KeepPixels(image);
    }
}

void ConvertDecoded(benchmark::State& bench, const QByteArray& (*png)(), PictureOptions options) {
    if (png().isEmpty()) {
        bench.SkipWithError("the photograph is not installed (scripts/setup installs it)");
        return;
    }
    const QImage image = QImage::fromData(png(), "PNG");
    for (auto _ : bench) {
        const PictureCells cells = ConvertImage(image, options);
        benchmark::DoNotOptimize(cells.codes.data());
        if (cells.outcome != PictureOutcome::Converted) bench.SkipWithError("the picture was not converted");
    }
}

}  // namespace

void RegisterPictureBenchmarks() {
    // RegisterBenchmark keeps copies of the arguments, so these locals may end before the
    // benchmarks run.
    PictureOptions onto;
    onto.way = PictureWay::Onto;
    onto.set = FindPresetByName("c64-caps");
    PictureOptions budget;
    budget.way = PictureWay::Budget;
    budget.budget = 256;
    benchmark::RegisterBenchmark(kDecodeScreenPngName.c_str(), DecodePng, Screen);
    benchmark::RegisterBenchmark(kPictureOntoSetName.c_str(), ConvertDecoded, Screen, onto);
    benchmark::RegisterBenchmark(kDecodePhotographPngName.c_str(), DecodePng, Photograph);
    benchmark::RegisterBenchmark(kPictureBudgetName.c_str(), ConvertDecoded, Photograph, budget)
        ->Unit(benchmark::kMillisecond);
}
