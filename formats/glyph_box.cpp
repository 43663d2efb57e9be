/*
 * Fits a font glyph's box into an 8x8 cell: a place is worked out first, then each pixel row is
 * masked and shifted to it.
 */
#include "glyph_box.h"

#include <algorithm>

namespace tilbex {

std::optional<CellPlace> PlaceInCell(const GlyphBox& font, const GlyphBox& glyph) {
    // Box y grows upwards, so top compares upper edges: font y -1, height 8 and glyph y 0, height
    // 5 give 7 - 5 = 2.
    const CellPlace place{glyph.x - font.x, (font.y + font.height) - (glyph.y + glyph.height)};
    if (glyph.width == 0 || glyph.height == 0) return place;
    if (place.left < 0 || place.top < 0 || place.left + glyph.width > 8 || place.top + glyph.height > 8)
        return std::nullopt;
    return place;
}

std::string DoesNotFitText(CharCode code, const GlyphBox& glyph) {
    return "glyph " + std::to_string(code) + " (BBX " + std::to_string(glyph.width) + " " +
           std::to_string(glyph.height) + " " + std::to_string(glyph.x) + " " + std::to_string(glyph.y) +
           ") does not fit the 8x8 cell at the font's bounding box.";
}

std::uint8_t CellRow(std::uint8_t bits, const GlyphBox& glyph, const CellPlace& place) {
    // Width 5 gives the mask 0xF8.
    const auto widthMask = std::uint8_t(0xFF << (8 - std::min<long long>(glyph.width, 8)));
    return std::uint8_t((bits & widthMask) >> place.left);
}

}  // namespace tilbex
