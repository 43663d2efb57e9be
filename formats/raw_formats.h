#pragma once

#include "font_io.h"

namespace tilbex {

// Raw glyph dumps, as 8-bit machines keep fonts in memory.

// The bytes as they are, up to the 2048 a table takes.
ReadResult ReadRaw(std::span<const std::uint8_t> file, const ReadOptions& options);

// The run first .. first + count - 1 (cut at glyph 255).
std::vector<std::uint8_t> WriteRaw(const GlyphTable& glyphs, const WriteOptions& options);

// A character map's bytes (codes or colour bytes) as they are, one a cell,
// row by row, no header.
std::vector<std::uint8_t> WriteRawMap(const MapScreen& map, const GlyphTable& glyphs, const WriteOptions& options);

}  // namespace tilbex
