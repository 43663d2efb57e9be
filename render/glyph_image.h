#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

#include "glyph_table.h"

namespace tilbex {

// Glyphs as pictures for other programs (the clipboard, PNG sheets) and
// back. Glyph layout as in the table: 8 bytes per glyph, row 0 first, bit 7
// the leftmost pixel.

// The glyphs in cells of 8 x 8 glyph pixels, columns cells per row in code
// order, each glyph pixel a scale x scale square in paper or ink. Cells past
// the last glyph stay paper. glyphBytes holds whole glyphs; columns and
// scale are at least 1.
QImage GlyphSheetImage(std::span<const std::uint8_t> glyphBytes, int columns, int scale, ViewColors colors);

// Whether a pixel counts as ink: nearer to the ink colour than to the paper
// colour. A see-through pixel is first laid over paper.
bool IsInkPixel(QRgb pixel, ViewColors colors);

// The glyphs of an image cut into cells of 8 x 8 glyph pixels (each glyph
// pixel a scale x scale square, read at its top-left image pixel), left to
// right and top to bottom, at most maxGlyphs of them. A cell that the image
// covers only in part is filled up with paper.
std::vector<std::uint8_t> GlyphsFromImage(const QImage& image, int scale, ViewColors colors,
                                          std::size_t maxGlyphs = kGlyphCount);

}  // namespace tilbex
