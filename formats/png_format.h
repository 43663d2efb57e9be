#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "font_io.h"

namespace tilbex {

// Glyph sheets as PNG images, in the view's paper and ink.

// A square image of 128 k pixels is a 16 x 16 sheet at scale k; any other
// image is cut into 8 x 8 cells at one pixel per glyph pixel, left to right
// and top to bottom, up to 256 of them. A pixel is ink when it is nearer to
// the ink colour than to the paper colour.
ReadResult ReadPng(std::span<const std::uint8_t> file, const ReadOptions& options);

// The 256 glyphs in 16 x 16 cells in code order, pngScale image pixels per
// glyph pixel.
std::vector<std::uint8_t> WritePng(const GlyphTable& glyphs, const WriteOptions& options);

// The map as its window draws it: cols x rows cells of scale x 8 pixels a
// side, each showing the glyph of its code in its paper and ink (all in
// sheet's without the map's colours). A null image for a map without cells.
QImage MapImage(const MapScreen& map, const GlyphTable& glyphs, const ViewColors& sheet, int scale);

// The map image as a PNG file, at the options' scale and colours.
std::vector<std::uint8_t> WriteMapPng(const MapScreen& map, const GlyphTable& glyphs, const WriteOptions& options);

bool LooksLikePng(std::span<const std::uint8_t> file);

// A PNG file as an image, decoded without a word on standard error, or why
// it is not: no PNG, damaged, or too large to read (refused from its
// header, before decoding).
struct DecodedPng {
    QImage image;
    std::string error;      // empty when decoded
    bool tooLarge = false;  // error is ImageSizeError's
};
DecodedPng DecodePng(std::span<const std::uint8_t> file);

// Why an image of this size is not read, from a file or the clipboard:
// empty when it has no more pixels than a 4096x4096 one. Readers ask with
// the size an image's header gives, before decoding it.
std::string ImageSizeError(QSize size);

}  // namespace tilbex
