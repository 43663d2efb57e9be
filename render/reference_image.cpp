/*
 * Lays a scaled, partly see-through picture over a drawn map. The mapping from screen to picture
 * pixels is worked out once per column and once per row, so the pixel loop only looks up two
 * indices and blends. Colours are read from the map and written to out, so drawing the same area
 * again does not add the picture twice.
 */
#include "reference_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tilbex {

namespace {

// The reference pixel column (or row) under each of count screen pixels
// from first on, -1 where the picture does not reach.
std::vector<int> SourceIndices(int first, int count, int zoom, int offset, double scale, int size) {
    std::vector<int> indices(std::size_t(std::max(count, 0)));
    const double pixelsPerSource = zoom * scale;
    for (int i = 0; i < count; ++i) {
        // Rounding down matters left of the picture: with zoom 2, scale 1.5 and offset 4 the
        // picture starts at screen pixel 8, and pixel 7 gives -1/3, which becomes -1 and is left
        // out, where a plain cast would give 0. The range is tested before the cast to int.
        const double source = std::floor((first + i - double(offset) * zoom) / pixelsPerSource);
        indices[std::size_t(i)] = source >= 0 && source < size ? int(source) : -1;
    }
    return indices;
}

// Half of kWhole is added to round to nearest. Opacity 50 at alpha 255 is weight 12750, which
// turns map 0 and picture 200 into 100.
QRgb Blend(QRgb map, QRgb picture, int weight) {  // weight 0..255 * 100
    constexpr int kWhole = 255 * 100;
    const auto mix = [&](int m, int p) { return (m * (kWhole - weight) + p * weight + kWhole / 2) / kWhole; };
    return qRgb(mix(qRed(map), qRed(picture)), mix(qGreen(map), qGreen(picture)), mix(qBlue(map), qBlue(picture)));
}

}  // namespace

void BlendReference(const QImage& map, const QImage& reference, const ReferencePicture& placement, int zoom,
                    QPoint pictureOrigin, QRect area, QImage& out) {
    if (map.isNull() || out.size() != map.size() || out.format() != QImage::Format_RGB32) return;
    area &= map.rect();
    if (area.isEmpty()) return;
    // A null reference has size 0, so its indices are all -1 and the area receives the map's own
    // pixels.
    const QImage source = reference.format() == QImage::Format_ARGB32 || reference.isNull()
                              ? reference
                              : reference.convertToFormat(QImage::Format_ARGB32);
    const std::vector<int> columns = SourceIndices(pictureOrigin.x() + area.left(), area.width(), zoom, placement.x,
                                                   placement.scale, source.width());
    const std::vector<int> rows = SourceIndices(pictureOrigin.y() + area.top(), area.height(), zoom, placement.y,
                                                placement.scale, source.height());
    const int opacity = std::clamp(placement.opacity, 0, 100);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(map.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        const int row = rows[std::size_t(y - area.top())];
        const QRgb* picture = row >= 0 ? reinterpret_cast<const QRgb*>(source.constScanLine(row)) : nullptr;
        for (int x = area.left(); x <= area.right(); ++x) {
            const int column = columns[std::size_t(x - area.left())];
            to[x] =
                picture && column >= 0 ? Blend(from[x], picture[column], opacity * qAlpha(picture[column])) : from[x];
        }
    }
}

}  // namespace tilbex
