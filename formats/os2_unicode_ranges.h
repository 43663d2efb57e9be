#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tilbex {

// The OS/2 table's ulUnicodeRange1..4: one bit per block of Unicode, set
// for each block a font has characters of, by which a desktop tells the
// scripts a font covers.
std::array<std::uint32_t, 4> Os2UnicodeRanges(std::span<const char32_t> characters);

}  // namespace tilbex
