/*
 * Maps grid cells to codes and reads or writes rows and pixels of the glyph table, with pixel
 * edits built on the row functions, which do not check their row index.
 */
#include "glyph_table.h"

namespace tilbex {

// The mask wraps cells outside the grid: column 16 of row 15 gives 256 and so code 0.
CharCode CharCodeAt(int column, int row) { return static_cast<CharCode>((row * 16 + column) & 255); }

bool InGrid(int column, int row) { return column >= 0 && column < kGridCells && row >= 0 && row < kGridCells; }

void SelectCell(GlyphCursor& cursor, int column, int row) {
    cursor.column = column;
    cursor.row = row;
    cursor.code = CharCodeAt(column, row);
}

void MoveCursor(GlyphCursor& cursor, int dx, int dy) { SelectCell(cursor, cursor.column + dx, cursor.row + dy); }

std::uint8_t GlyphRow(const GlyphTable& glyphs, CharCode code, int row) { return glyphs[code * kGlyphBytes + row]; }

void SetGlyphRow(GlyphTable& glyphs, CharCode code, int row, int value) {
    glyphs[code * kGlyphBytes + row] = static_cast<std::uint8_t>(value & 255);
}

void SetGlyphPixel(GlyphTable& glyphs, CharCode code, int x, int y, bool on) {
    if (x < 0 || x > 7 || y < 0 || y > 7) return;
    // x = 0 gives 128, the leftmost pixel.
    const int mask = 128 >> x;
    const int row = GlyphRow(glyphs, code, y);
    SetGlyphRow(glyphs, code, y, on ? (row | mask) : (row & ~mask));
}

void BuildMirrorTable(MirrorTable& mirror) {
    for (int b = 0; b < 256; ++b) {
        int t = b;
        int m = 0;
        for (int i = 0; i < 8; ++i) {
            // Bits leave t lowest first and push the earlier ones in m upwards, so 1 becomes 128.
            m = (m << 1) | (t & 1);
            t >>= 1;
        }
        mirror[b] = static_cast<std::uint8_t>(m & 255);
    }
}

}  // namespace tilbex
