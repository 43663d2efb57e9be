/*
 * Turns PNG files into images and glyph tables, and glyph tables and character maps into PNG
 * files. Reading goes through DecodePng, which tests the signature and the header's size before it
 * makes room for pixels, and on to GlyphsFromImage, which cuts the picture into glyphs. Writing
 * draws a QImage first and encodes it in memory with Qt's writer. A map image begins as a glyph
 * sheet with one glyph per cell, and is then drawn over where the map brings looks or colours of
 * its own.
 */
#include "png_format.h"

#include <png.h>

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <array>
#include <utility>

#include "glyph_image.h"
#include "row_pixels.h"

namespace tilbex {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// 128 pixels, the side of a 16 x 16 sheet at scale 1.
constexpr int kSheetSide = 16 * 8;
// A sheet at scale 32, and far more than the 256 cells any other image
// gives.
constexpr int kMaxSide = 4096;
// The limit is on the area, 16777216 pixels, not on either side: an 8192 x 2048 image still
// passes.
constexpr qint64 kMaxPixels = qint64{kMaxSide} * kMaxSide;

// An empty vector is the only sign of failure, whether the image is null or the writer gives up.
std::vector<std::uint8_t> EncodePng(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return {};
    return {data.begin(), data.end()};
}

}  // namespace

// Decoded by libpng's own simplified API rather than Qt's reader: Qt leaves
// libpng's default error handler in place, which prints every damaged file
// on standard error, while the simplified API keeps its errors and warnings
// to itself.
DecodedPng DecodePng(Bytes file) {
    if (!LooksLikePng(file)) return {{}, "Not a PNG image: the file does not start with the PNG signature."};
    // libpng wants the struct zeroed and its version set before the first call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
        return {{}, "The PNG image has no readable size."};
    // Only the header has been read here, so an oversized picture costs no pixel memory. libpng
    // keeps state between its two calls, which this way out has to free.
    if (std::string tooLarge = ImageSizeError(QSize(int(png.width), int(png.height))); !tooLarge.empty()) {
        png_image_free(&png);
        return {{}, std::move(tooLarge), true};
    }
    // Asks libpng to convert whatever the file stores to 8-bit red, green, blue and alpha, in the
    // byte order of Format_RGBA8888.
    png.format = PNG_FORMAT_RGBA;
    QImage image(int(png.width), int(png.height), QImage::Format_RGBA8888);
    // One byte a sample, so the row stride in samples is the one in bytes.
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr)) {
        // The image is null when its buffer cannot be allocated; the second libpng call is then
        // skipped and its state is still held.
        png_image_free(&png);
        return {{}, "The PNG image is damaged and cannot be decoded."};
    }
    return {std::move(image), {}};
}

ReadResult ReadPng(Bytes file, const ReadOptions& options) {
    DecodedPng decoded = DecodePng(file);
    if (!decoded.error.empty()) return {{}, std::move(decoded.error)};
    const QImage& image = decoded.image;
    // A 256 x 256 image is a sheet at scale 2, while a 256 x 128 one is not square and is cut at
    // scale 1 into 32 cells a row.
    const bool sheet = image.width() == image.height() && image.width() % kSheetSide == 0;
    const int scale = sheet ? image.width() / kSheetSide : 1;
    return {{GlyphsFromImage(image, scale, options.colors, kGlyphCount), {}, {}}, {}};
}

std::vector<std::uint8_t> WritePng(const GlyphTable& glyphs, const WriteOptions& options) {
    return EncodePng(GlyphSheetImage(glyphs, 16, std::max(1, options.pngScale), options.colors));
}

namespace {

// Draws again, in their own paper and ink, the cells whose colours are not
// the sheet's.
void RecolourCells(QImage& image, const MapScreen& map, const std::vector<std::uint8_t>& cellGlyphs, int scale,
                   const ViewColors& sheet) {
    const int cell = 8 * scale;
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(map.cols) + std::size_t(x);
            // The sheet drawing already gave these cells the right colours; the others are drawn
            // over whole, paper as well as ink.
            if (map.colours[i] == sheet) continue;
            const QRgb paper = ToQRgb(map.colours[i].paper);
            const QRgb ink = ToQRgb(map.colours[i].ink);
            for (int py = 0; py < cell; ++py) {
                const std::uint8_t row = cellGlyphs[i * kGlyphBytes + std::size_t(py / scale)];
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(cell * y + py)) + cell * x;
                // Bit 7 is the leftmost pixel: at scale 2, px 4 and 5 both test 128 >> 2 = 32.
                for (int px = 0; px < cell; ++px) line[px] = (row & (128 >> (px / scale))) ? ink : paper;
            }
        }
}

// Every cell as the C64 draws it in its mode.
void DrawCellLooks(QImage& image, const MapScreen& map, const GlyphTable& glyphs, int scale) {
    const int cell = 8 * scale;
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) {
            const CellLook& look = map.looks[std::size_t(y) * std::size_t(map.cols) + std::size_t(x)];
            std::array<QRgb, 4> colours;
            for (std::size_t i = 0; i < colours.size(); ++i)
                colours[i] = ToQRgb(kC64Palette.colours[look.colours[i] & 15]);
            for (int py = 0; py < cell; ++py) {
                // The glyph comes from the look, not from the map's code for the cell.
                const std::uint8_t row = glyphs[std::size_t(look.glyph) * kGlyphBytes + std::size_t(py / scale)];
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(cell * y + py)) + cell * x;
                // LookPixel's result indexes the four colours, so it has to stay within 0 to 3.
                for (int px = 0; px < cell; ++px) line[px] = colours[std::size_t(LookPixel(look, row, px / scale))];
            }
        }
}

}  // namespace

QImage MapImage(const MapScreen& map, const GlyphTable& glyphs, const ViewColors& sheet, int scale) {
    // A code list shorter than the map is refused too, so the loop below can index codes without a
    // test.
    if (map.cols < 1 || map.rows < 1 || map.codes.size() < std::size_t(map.cols) * std::size_t(map.rows)) return {};
    std::vector<std::uint8_t> cellGlyphs;
    cellGlyphs.reserve(std::size_t(map.cols) * std::size_t(map.rows) * kGlyphBytes);
    for (std::size_t cell = 0; cell < std::size_t(map.cols) * std::size_t(map.rows); ++cell) {
        const auto glyph = glyphs.begin() + std::size_t(map.codes[cell]) * kGlyphBytes;
        cellGlyphs.insert(cellGlyphs.end(), glyph, glyph + kGlyphBytes);
    }
    scale = std::max(1, scale);
    QImage image = GlyphSheetImage(cellGlyphs, map.cols, scale, sheet);
    // Looks go before colours, and either counts only when it covers the whole map; a shorter list
    // is passed over.
    if (map.looks.size() >= std::size_t(map.cols) * std::size_t(map.rows))
        DrawCellLooks(image, map, glyphs, scale);
    else if (map.colours.size() >= std::size_t(map.cols) * std::size_t(map.rows))
        RecolourCells(image, map, cellGlyphs, scale, sheet);
    return image;
}

std::vector<std::uint8_t> WriteMapPng(const MapScreen& map, const GlyphTable& glyphs, const WriteOptions& options) {
    return EncodePng(MapImage(map, glyphs, options.colors, options.pngScale));
}

std::string ImageSizeError(QSize size) {
    // Widened to 64 bits before multiplying, as the product of two int sides can overflow an int.
    if (qint64(size.width()) * size.height() <= kMaxPixels) return {};
    const std::string side = std::to_string(kMaxSide);
    return "The image is " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
           " pixels, more than the " + side + "x" + side + " that are read.";
}

bool LooksLikePng(Bytes file) {
    // The length goes first, since std::equal reads eight bytes of the file unasked.
    return file.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), file.begin());
}

}  // namespace tilbex
