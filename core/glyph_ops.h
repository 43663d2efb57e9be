#pragma once

#include "glyph_table.h"

namespace tilbex {

// The numbers are those of the menu's command table.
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

// The codes a transform applies to: the current one, or with the range box
// checked the span between the two range positions in whichever order they
// stand.
GlyphRange CurrentGlyphRange(const AppState& state);

void ApplyGlyphOp(AppState& state, GlyphOp op, GlyphRange range);
void InsertGlyph(AppState& state);
void DeleteGlyph(AppState& state);

// Copies or swaps glyph source onto the glyph of the target cell. Returns
// whether anything moved: nothing does when the target is the source, when
// the target cell lies outside the 16 x 16 grid or the source is no code.
bool MoveGlyph(AppState& state, int source, int targetColumn, int targetRow, DragMode mode);

void ClearTable(AppState& state);

}  // namespace tilbex
