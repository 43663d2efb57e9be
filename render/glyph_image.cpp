/*
 * Draws 8-byte glyphs as a sheet of square cells and cuts such a sheet into glyphs again. Both
 * directions use the same geometry, cells of 8 * scale image pixels counted row by row, so the
 * scale must match for glyphs to line up. Reading takes its column count from the image width.
 */
#include "glyph_image.h"

#include "cell_colours.h"
#include "row_pixels.h"

namespace tilbex {

namespace {

int CeilDiv(qsizetype a, int b) { return int((a + b - 1) / b); }

}  // namespace

QImage GlyphSheetImage(std::span<const std::uint8_t> glyphBytes, int columns, int scale, ViewColors colors) {
    const qsizetype glyphs = qsizetype(glyphBytes.size()) / kGlyphBytes;
    // An empty span still gives one row of paper. With 33 glyphs in 16 columns, (33 + 15) / 16
    // makes 3 rows.
    const int rows = std::max(1, CeilDiv(glyphs, columns));
    QImage image(columns * 8 * scale, rows * 8 * scale, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(ToQRgb(colors.paper));
    const QRgb paper = ToQRgb(colors.paper);
    const QRgb ink = ToQRgb(colors.ink);
    for (qsizetype g = 0; g < glyphs; ++g) {
        const int left = int(g % columns) * 8 * scale;
        const int top = int(g / columns) * 8 * scale;
        for (int row = 0; row < 8; ++row) {
            const std::uint8_t bits = glyphBytes[std::size_t(g) * kGlyphBytes + row];
            for (int dy = 0; dy < scale; ++dy) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(top + row * scale + dy)) + left;
                for (int x = 0; x < 8 * scale; ++x) line[x] = (bits & (128 >> (x / scale))) ? ink : paper;
            }
        }
    }
    return image;
}

bool IsInkPixel(QRgb pixel, ViewColors colors) {
    const int alpha = qAlpha(pixel);
    // Adding 127 rounds the division by 255 to the nearest value. With black ink on white paper, a
    // black pixel of alpha 128 comes out as 127 and counts as ink; at alpha 127 it comes out as
    // 128 and counts as paper.
    const auto over = [alpha](int value, int under) { return (value * alpha + under * (255 - alpha) + 127) / 255; };
    const Rgb seen{std::uint8_t(over(qRed(pixel), colors.paper.red)), std::uint8_t(over(qGreen(pixel), colors.paper.green)),
                   std::uint8_t(over(qBlue(pixel), colors.paper.blue))};
    // A tie counts as paper.
    return SquaredDistance(seen, colors.ink) < SquaredDistance(seen, colors.paper);
}

std::vector<std::uint8_t> GlyphsFromImage(const QImage& image, int scale, ViewColors colors, std::size_t maxGlyphs) {
    std::vector<std::uint8_t> glyphs;
    if (image.isNull() || scale < 1) return glyphs;
    const int cell = 8 * scale;
    const int columns = CeilDiv(image.width(), cell);
    const int rows = CeilDiv(image.height(), cell);
    // A huge image costs only the glyphs that are wanted.
    const std::size_t count = std::min(std::size_t(columns) * std::size_t(rows), maxGlyphs);
    glyphs.reserve(count * kGlyphBytes);
    for (std::size_t g = 0; g < count; ++g) {
        const int cellRow = int(g / std::size_t(columns));
        const int cellColumn = int(g % std::size_t(columns));
        for (int row = 0; row < 8; ++row) {
            const int y = cellRow * cell + row * scale;
            std::uint8_t bits = 0;
            // Below the image's bottom edge the loop body never runs and the row stays 0, all
            // paper; the right edge is tested pixel by pixel.
            for (int bit = 0; bit < 8 && y < image.height(); ++bit) {
                const int x = cellColumn * cell + bit * scale;
                if (x < image.width() && IsInkPixel(image.pixel(x, y), colors)) bits |= std::uint8_t(128 >> bit);
            }
            glyphs.push_back(bits);
        }
    }
    return glyphs;
}

}  // namespace tilbex
