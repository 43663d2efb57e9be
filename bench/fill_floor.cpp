#include <algorithm>

#include "benchmarks.h"

// Built with the vectoriser's full cost model (see CMakeLists.txt): at plain
// -O2 GCC 12 turns this std::fill into one 4-byte store per pixel, three to
// four times slower than the memory takes the same bytes, and a floor that
// slow would flatter every renderer measured against it.
void FillFloor(benchmark::State& bench, const std::vector<QSize>& sizes) {
    std::vector<QImage> buffers;
    for (QSize size : sizes) {
        buffers.emplace_back(size, QImage::Format_RGB32);
        buffers.back().fill(Qt::white);
    }
    const QRgb paper = qRgb(0, 0, 170);
    for (auto _ : bench)
        for (QImage& buffer : buffers) {
            QRgb* pixels = reinterpret_cast<QRgb*>(buffer.bits());
            std::fill(pixels, pixels + buffer.width() * buffer.height(), paper);
            KeepPixels(buffer);
        }
    CountPixels(bench, sizes);
}
