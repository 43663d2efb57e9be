#pragma once

#include "glyph_table.h"

namespace tilbex {

// The seven transforms of one glyph or a range; the menu, Ctrl+I and the
// rotate buttons name them through their own commands.
enum class GlyphOp : int {
    Invert = 0,
    Clear = 1,
    Mirror = 2,
    RotateLeft = 3,
    RotateRight = 4,
    RotateUp = 5,
    RotateDown = 6,
};

// Inclusive span of codes, from <= to.
struct GlyphRange {
    int from = 0;
    int to = 0;
};

enum class DragMode { Swap, Copy };

// The range box and the two range sliders.
struct RangeSetting {
    bool enabled = false;
    int begin = 0;  // 0..255, in either order
    int end = 0;
};

// The codes a transform applies to: the current one, or with the range box
// checked the span between the two range positions in whichever order they
// stand.
GlyphRange CurrentGlyphRange(const RangeSetting& range, const GlyphCursor& cursor);

void ApplyGlyphOp(GlyphTable& glyphs, const MirrorTable& mirror, GlyphOp op, GlyphRange range);
// Insert makes room at code (the glyphs from it on move up, glyph 255 falls
// off); Delete closes the gap (glyph 255 becomes empty).
void InsertGlyph(GlyphTable& glyphs, CharCode code);
void DeleteGlyph(GlyphTable& glyphs, CharCode code);

// Copies or swaps glyph source onto the glyph of the target cell. Returns
// whether anything moved: nothing does when the target is the source, when
// the target cell lies outside the 16 x 16 grid or the source is no code.
bool MoveGlyph(GlyphTable& glyphs, int source, int targetColumn, int targetRow, DragMode mode);

void ClearTable(GlyphTable& glyphs);

}  // namespace tilbex
