#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "glyph_table.h"

namespace tilbex {

// Bytes that go into the table "from a code on" (a raw font, a pasted or
// imported run of glyphs) start at that glyph and are cut at the end of
// glyph 255; glyphs before it are never touched.

// How many bytes fit from glyph at to the end of the table.
constexpr std::size_t RoomFromCode(CharCode at) { return std::size_t{kTableBytes} - std::size_t{kGlyphBytes} * at; }

// Copies the part of bytes that fits from glyph at on and returns how many
// bytes that was.
std::size_t PlaceGlyphBytes(GlyphTable& glyphs, CharCode at, std::span<const std::uint8_t> bytes);

}  // namespace tilbex
