#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "glyph_table.h"
#include "text_codes.h"

namespace tilbex {

// The boxes of X11's bitmap fonts (BDF, PCF) and how a glyph's box goes
// into tilbex's 8 x 8 cell.

// Width, height and the offsets of the lower left corner from the origin,
// as BDF's FONTBOUNDINGBOX and BBX give them.
struct GlyphBox {
    long long width = 0;
    long long height = 0;
    long long x = 0;
    long long y = 0;
};

// A glyph's rows go into the 8 x 8 cell whose top left is the font box's
// top left; an empty glyph (no width or no height) fits anywhere.
struct CellPlace {
    long long left = 0;  // columns in from the cell's left
    long long top = 0;   // rows down from the cell's top
};

// Where the glyph sits in the cell; nothing when part of it falls outside.
std::optional<CellPlace> PlaceInCell(const GlyphBox& font, const GlyphBox& glyph);

// "glyph 65 (BBX 8 16 0 -4) does not fit the 8x8 cell at the font's
// bounding box."
std::string DoesNotFitText(CharCode code, const GlyphBox& glyph);

// One row of a glyph in the cell: bits holds the row's first 8 pixels
// (bit 7 the leftmost); the pixels beyond the glyph's width are cleared.
std::uint8_t CellRow(std::uint8_t bits, const GlyphBox& glyph, const CellPlace& place);

// Whether a font's CHARSET_REGISTRY and CHARSET_ENCODING make its codes the
// characters themselves (ISO10646-1, ISO8859-1), in any letter case.
bool CodesAreCharacters(std::string_view registry, std::string_view encoding);

// What code shows in such a font: the character of that number, none for a
// control code.
GlyphCharacters CharactersOfCode(CharCode code);

}  // namespace tilbex
