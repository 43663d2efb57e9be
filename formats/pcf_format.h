#pragma once

#include "font_io.h"

namespace tilbex {

// X11's Portable Compiled Format, the form X installs its bitmap fonts in
// (/usr/share/fonts/X11, mostly as .pcf.gz; the row in the format table
// unpacks the gzip).

// Each glyph goes to the code its encoding gives (0 to 255; others are
// skipped), placed by its metrics against the font's bounding box (what
// all its glyphs' boxes cover), just as the BDF reader places the glyphs
// of the same font turned into BDF. A glyph that does not fit the 8 x 8
// cell refuses the font, and so does every table that does not hold what
// it announces.
ReadResult ReadPcf(std::span<const std::uint8_t> file, const ReadOptions& options);

// The PCF magic and a table of contents that fits the file.
bool LooksLikePcf(std::span<const std::uint8_t> file);

}  // namespace tilbex
