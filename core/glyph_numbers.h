#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tilbex {

// Glyph rows written as numbers in text, the way assembler listings and C
// sources keep fonts: ".byte $3c,$66,..." or "{0x3c, 0x66, ...}". A number
// is decimal, $hex, 0xhex or %binary from 0 to 255, standing alone between
// commas, spaces or line breaks (brackets and a semicolon around it are
// punctuation); everything else is a word and skipped, "a[8]" and "65:"
// included. Every eight numbers make one glyph; numbers after the last whole
// glyph are dropped, and reading stops after maxGlyphs.
std::vector<std::uint8_t> GlyphBytesFromText(std::string_view text, std::size_t maxGlyphs);

}  // namespace tilbex
