/*
 * Clips a byte run to the room left in the table before copying it; at code 255 eight bytes
 * remain.
 */
#include "glyph_slice.h"

#include <algorithm>

namespace tilbex {

std::size_t PlaceGlyphBytes(GlyphTable& glyphs, CharCode at, std::span<const std::uint8_t> bytes) {
    const std::size_t count = std::min(bytes.size(), RoomFromCode(at));
    std::copy_n(bytes.begin(), count, glyphs.begin() + std::size_t{kGlyphBytes} * at);
    return count;
}

}  // namespace tilbex
