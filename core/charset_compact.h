#pragma once

#include "document.h"

namespace tilbex {

// Packs the glyphs the screen needs at the bottom of the table. Glyphs that
// no visible cell shows go, and so do copies of a glyph already kept; the
// rest move to the lowest codes in the order the visible cells, row by row,
// first show them. The blank, the machine's space code (32 for a machine
// without one), keeps its code and its glyph, so typing a space still gives
// it, and a glyph equal to it shares it. Every cell, hidden ones
// too, is rewritten to the code of its glyph's new place, so the visible
// screen looks exactly as before; a hidden cell whose glyph went shows the
// blank. In tile mode the tiles' codes are rewritten too, and the glyphs
// that only tiles no block shows use are kept after the screen's. Freed
// codes are left empty. Returns how many glyphs remain.
int CompactCharset(Document& document);

}  // namespace tilbex
