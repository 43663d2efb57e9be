#pragma once

#include "font_io.h"

namespace tilbex {

// X11's Glyph Bitmap Distribution Format, version 2.1.

// Each glyph goes to the code its ENCODING names (0 to 255; others are
// skipped), placed by its BBX against the font's bounding box, whose top
// left is the cell's. A glyph that does not fit the 8 x 8 cell refuses the
// font.
ReadResult ReadBdf(std::span<const std::uint8_t> file, const ReadOptions& options);

// All 256 glyphs, 8 x 8 with the baseline above the bottom row.
std::vector<std::uint8_t> WriteBdf(const GlyphTable& glyphs, const WriteOptions& options);

bool LooksLikeBdf(std::span<const std::uint8_t> file);

}  // namespace tilbex
