#pragma once

#include "font_io.h"

namespace tilbex {

// C64 files (.64c, .prg): the two-byte little-endian address the machine
// loads the data to, then a raw glyph dump, as the KERNAL's LOAD and every
// C64 tool read them.

// The address is skipped; the bytes go in from the current code on.
ReadResult ReadWithLoadAddress(std::span<const std::uint8_t> file, const ReadOptions& options);

// options.loadAddress, then the run first .. first + count - 1 (cut at
// glyph 255).
std::vector<std::uint8_t> WriteWithLoadAddress(const GlyphTable& glyphs, const WriteOptions& options);

}  // namespace tilbex
