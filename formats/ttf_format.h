#pragma once

#include "font_io.h"

namespace tilbex {

// Desktop fonts: TrueType with an embedded bitmap strike, and bitmap
// OpenType (the strike alone), written from the glyphs so that every
// renderer draws exactly their pixels: at the glyph height from the
// bitmaps, at every other size from outlines that are the pixels as
// squares on whole font units.

// Glyphs of any height up to 32, each row one byte (bit 7 the leftmost
// pixel): rows holds count glyphs of height bytes each.
struct SfntGlyphs {
    std::span<const std::uint8_t> rows;
    int height = kGlyphBytes;
    int count = kGlyphCount;
};

enum class SfntKind {
    TrueType,    // outlines, the strike and what keeps renderers from moving edges
    BitmapOnly,  // the strike alone, no glyf, loca or CFF
};

// Glyph 0 is an empty .notdef; glyph c + 1 shows code c. The characters the
// machine's mapping gives a code (the lower code keeping one that two codes
// show), and U+E000 + c for every code c, map to its glyph. The family is
// options.name (a fallback for an empty one); the head dates come from
// SOURCE_DATE_EPOCH when it is set, so the same glyphs give the same bytes.
std::vector<std::uint8_t> WriteSfnt(SfntKind kind, const SfntGlyphs& glyphs, const WriteOptions& options);

// The format table's writers: the 256 glyphs of 8 x 8.
std::vector<std::uint8_t> WriteTtf(const GlyphTable& glyphs, const WriteOptions& options);
std::vector<std::uint8_t> WriteOtb(const GlyphTable& glyphs, const WriteOptions& options);

}  // namespace tilbex
