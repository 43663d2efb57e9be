/*
 * Edits glyphs in place in the table, where a glyph is eight consecutive bytes. A transform runs
 * from ApplyGlyphOp, which clips the range, through TransformGlyph, which moves whole rows for the
 * vertical rotations, to TransformRow, which rewrites one byte at a time for the rest. Insert,
 * delete and move shift or exchange eight-byte blocks directly. The mirror table is only read
 * here, so it has to be filled with BuildMirrorTable before a Mirror transform.
 */
#include "glyph_ops.h"

#include <algorithm>
#include <cstring>


namespace tilbex {

namespace {

std::uint8_t TransformRow(const MirrorTable& mirror, GlyphOp op, std::uint8_t b) {
    switch (op) {
        case GlyphOp::Invert:
            return b ^ 255;
        case GlyphOp::Clear:
            return 0;
        case GlyphOp::Mirror:
            return mirror[b];
        case GlyphOp::RotateLeft:
            // b is widened to int, so the old bit 7 moves to bit 8, where the mask drops it, and b
            // >> 7 brings it back as bit 0: 0x81 becomes 0x03.
            return static_cast<std::uint8_t>(((b << 1) | (b >> 7)) & 255);
        case GlyphOp::RotateRight:
            return static_cast<std::uint8_t>((b >> 1) | ((b & 1) << 7));
        default:
            return b;
    }
}

void TransformGlyph(GlyphTable& glyphs, const MirrorTable& mirror, GlyphOp op, int code) {
    std::uint8_t* glyph = glyphs.data() + code * kGlyphBytes;
    if (op == GlyphOp::RotateUp) {
        // The second argument names the new first row: row 1 comes to the top and row 0 wraps to
        // the bottom.
        std::rotate(glyph, glyph + 1, glyph + kGlyphBytes);
    } else if (op == GlyphOp::RotateDown) {
        std::rotate(glyph, glyph + kGlyphBytes - 1, glyph + kGlyphBytes);
    } else {
        for (int r = 0; r < kGlyphBytes; ++r) glyph[r] = TransformRow(mirror, op, glyph[r]);
    }
}

}  // namespace

GlyphRange CurrentGlyphRange(const RangeSetting& range, const GlyphCursor& cursor) {
    if (!range.enabled) return {cursor.code, cursor.code};
    return {std::min(range.begin, range.end), std::max(range.begin, range.end)};
}

void ApplyGlyphOp(GlyphTable& glyphs, const MirrorTable& mirror, GlyphOp op, GlyphRange range) {
    // After clipping, a range wholly outside the table or with from above to leaves the loop
    // empty.
    const int from = std::max(range.from, 0);
    const int to = std::min(range.to, kGlyphCount - 1);
    for (int c = from; c <= to; ++c) TransformGlyph(glyphs, mirror, op, c);
}

void InsertGlyph(GlyphTable& glyphs, CharCode code) {
    const int p = code * kGlyphBytes;
    std::uint8_t* bytes = glyphs.data();
    // Source and target overlap, hence memmove, and it must run before the gap is cleared. At code
    // 255 the length is 2048 - 8 - 2040 = 0, so that glyph is just cleared.
    std::memmove(bytes + p + kGlyphBytes, bytes + p, kTableBytes - kGlyphBytes - p);
    std::memset(bytes + p, 0, kGlyphBytes);
}

void DeleteGlyph(GlyphTable& glyphs, CharCode code) {
    const int p = code * kGlyphBytes;
    std::uint8_t* bytes = glyphs.data();
    std::memmove(bytes + p, bytes + p + kGlyphBytes, kTableBytes - kGlyphBytes - p);
    std::memset(bytes + kTableBytes - kGlyphBytes, 0, kGlyphBytes);
}

bool MoveGlyph(GlyphTable& glyphs, int source, int targetColumn, int targetRow, DragMode mode) {
    if (source < 0 || source >= kGlyphCount || !InGrid(targetColumn, targetRow)) return false;
    const int target = CharCodeAt(targetColumn, targetRow);
    if (target == source) return false;
    std::uint8_t* from = glyphs.data() + source * kGlyphBytes;
    std::uint8_t* to = glyphs.data() + target * kGlyphBytes;
    if (mode == DragMode::Swap) {
        std::swap_ranges(from, from + kGlyphBytes, to);
    } else {
        std::copy(from, from + kGlyphBytes, to);
    }
    return true;
}

void ClearTable(GlyphTable& glyphs) { glyphs.fill(0); }

}  // namespace tilbex
