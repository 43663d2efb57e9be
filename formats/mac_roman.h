#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tilbex {

// Mac OS Roman, the encoding of a font's names on the Macintosh platform:
// ASCII, then 128 characters of its own. Nothing for a character it lacks.
std::optional<std::uint8_t> MacRomanByte(char32_t c);

// The text in Mac OS Roman, "?" for each character it lacks.
std::string ToMacRoman(std::u32string_view text);

}  // namespace tilbex
