#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cell_block.h"
#include "char_map_grid.h"
#include "glyph_table.h"

namespace tilbex {

// Flipping and turning blocks of cells so that the picture they make turns
// as a whole: the cells move, and each cell's glyph is replaced by the
// font's glyph that is its mirror image or turn ("▀" flipped top to bottom
// becomes "▄", "╱" left to right "╲").
enum class CellTurn {
    FlipHorizontal,   // left and right change places
    FlipVertical,     // top and bottom change places
    RotateClockwise,  // a quarter turn to the right
};

using GlyphRows = std::array<std::uint8_t, kGlyphBytes>;

GlyphRows TurnedGlyph(std::span<const std::uint8_t, kGlyphBytes> glyph, CellTurn turn);

// Entry c is the lowest code whose glyph is c's glyph turned. A glyph that
// the turn leaves as it is keeps its code, and so does one whose turned
// glyph the font does not have. Worked out from the glyphs themselves, so
// any font pairs its own mirror images.
CodeMap TurnedCodes(const GlyphTable& glyphs, CellTurn turn);

// The block flipped or turned (a turn makes a cols x rows block rows x cols),
// each cell's code through codes; colours go with their cells.
CellBlock TurnedBlock(const CellBlock& block, CellTurn turn, const CodeMap& codes);

}  // namespace tilbex
