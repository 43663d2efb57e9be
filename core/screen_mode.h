#pragma once

#include <array>
#include <cstdint>

namespace tilbex {

// How the C64's video chip draws the character screen: each cell in hires
// pixels, as double-wide multicolour pixels where its colour says so, or
// with one of four backgrounds chosen by the top bits of its code.
enum class ScreenMode : std::uint8_t { Hires, Multicolour, ExtendedBackground };

// The shared colour registers after the background: $D022, $D023, $D024,
// at the machine's start values.
using SharedColours = std::array<std::uint8_t, 3>;
constexpr SharedColours kStartSharedColours{1, 2, 3};

}  // namespace tilbex
