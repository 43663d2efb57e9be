#include "glyph_table.h"

#include "app_state.h"

namespace tilbex {

CharCode CharCodeAt(int column, int row) { return static_cast<CharCode>((row * 16 + column) & 255); }

bool InGrid(int column, int row) { return column >= 0 && column < kGridCells && row >= 0 && row < kGridCells; }

void SelectCell(AppState& state, int column, int row) {
    state.cursor.column = column;
    state.cursor.row = row;
    state.cursor.code = CharCodeAt(column, row);
}

void MoveCursor(AppState& state, int dx, int dy) { SelectCell(state, state.cursor.column + dx, state.cursor.row + dy); }

std::uint8_t GlyphRow(const AppState& state, CharCode code, int row) { return state.glyphs[code * kGlyphBytes + row]; }

void SetGlyphRow(AppState& state, CharCode code, int row, int value) {
    state.glyphs[code * kGlyphBytes + row] = static_cast<std::uint8_t>(value & 255);
}

void SetGlyphPixel(AppState& state, int x, int y, bool on) {
    if (x < 0 || x > 7 || y < 0 || y > 7) return;
    const int mask = 128 >> x;
    const int row = GlyphRow(state, state.cursor.code, y);
    SetGlyphRow(state, state.cursor.code, y, on ? (row | mask) : (row & ~mask));
}

void BuildMirrorTable(AppState& state) {
    for (int b = 0; b < 256; ++b) {
        int t = b;
        int m = 0;
        for (int i = 0; i < 8; ++i) {
            m = (m << 1) | (t & 1);
            t >>= 1;
        }
        state.mirror[b] = static_cast<std::uint8_t>(m & 255);
    }
}

}  // namespace tilbex
