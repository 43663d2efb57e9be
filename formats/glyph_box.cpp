/*
 * Converts BDF-style boxes, whose y counts upward, into rows counted down from the top of an 8x8
 * cell. CellRow shifts by the place PlaceInCell returned and does not check it again.
 */
#include "glyph_box.h"

#include <algorithm>
#include <cctype>

namespace tilbex {

std::optional<CellPlace> PlaceInCell(const GlyphBox& font, const GlyphBox& glyph) {
    // A font box 8 high at y -2 has its top at 6; a glyph 5 high at y 0 ends at 5, so top is 1.
    const CellPlace place{glyph.x - font.x, (font.y + font.height) - (glyph.y + glyph.height)};
    // This place may lie outside the cell, so don't index rows with it.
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
    // Width 5 gives 0x7F8, cut to 0xF8.
    const auto widthMask = std::uint8_t(0xFF << (8 - std::min<long long>(glyph.width, 8)));
    return std::uint8_t((bits & widthMask) >> place.left);
}

namespace {

// Only text is folded, so lower must already be lower case.
bool EqualIgnoringCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

bool CodesAreCharacters(std::string_view registry, std::string_view encoding) {
    return (EqualIgnoringCase(registry, "iso10646") || EqualIgnoringCase(registry, "iso8859")) && encoding == "1";
}

GlyphCharacters CharactersOfCode(CharCode code) {
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return {};
    return {std::u32string(1, char32_t(code))};
}

}  // namespace tilbex
