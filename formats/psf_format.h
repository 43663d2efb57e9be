#pragma once

#include "font_io.h"

namespace tilbex {

// PC Screen Font, the Linux console's format: PSF1 and PSF2 are read; PSF2
// is written. Debian packs its console fonts with gzip, which the format
// table's row takes care of.

// Glyphs up to 8 x 8 (smaller ones at the top left of the cell), the first
// 256 of the font; a Unicode table is skipped.
ReadResult ReadPsf(std::span<const std::uint8_t> file, const ReadOptions& options);

// PSF2 with 256 glyphs of 8 x 8 and no Unicode table.
std::vector<std::uint8_t> WritePsf(const GlyphTable& glyphs, const WriteOptions& options);

// The PSF1 or PSF2 magic and a size that fits the header: exactly the
// glyphs after the header, or more when the header announces a Unicode
// table.
bool LooksLikePsf(std::span<const std::uint8_t> file);

}  // namespace tilbex
