#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tilbex {

// Glyph rows written as numbers in program text, the way assembler
// listings, C sources and BASIC programs keep fonts: ".byte $3c,$66,...",
// "{0x3c, 0x66, ...}", "DEFB 3CH,66H", "10 DATA 60,102,...". A number is
// decimal, $hex, 0xhex, hex with a trailing H (0FFH) or %binary from 0 to
// 255, standing alone between commas, blanks or line breaks (brackets
// around it are punctuation); everything else is a word and skipped, "a[8]"
// and "65:" included. Comments are no program text: C's /* */ and //, and
// assembler's ; to the end of the line; nor are quoted strings and
// characters. A line that starts with a line number and a keyword is a
// BASIC line, whose numbers count only in its DATA statements. Every eight
// numbers make one glyph; numbers after the last whole glyph are dropped,
// and reading stops after maxGlyphs.
std::vector<std::uint8_t> GlyphBytesFromText(std::string_view text, std::size_t maxGlyphs);

}  // namespace tilbex
