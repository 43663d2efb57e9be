#pragma once

#include "char_map_grid.h"
#include "glyph_table.h"

namespace tilbex {

// The cell of the map where typed text goes; always a visible cell.
struct MapTextCursor {
    int x = 0;
    int y = 0;
    friend bool operator==(const MapTextCursor&, const MapTextCursor&) = default;
};

// The keys that move the text cursor without writing.
enum class TextCursorMove {
    Left,   // from column 0 to the end of the previous row; stays at the first cell
    Right,  // from the last column to the start of the next row; stays at the last cell
    Up,     // Up and Down stop at the top and bottom rows
    Down,
    RowStart,  // Home
    RowEnd,    // End: the last visible column
    NextRow,   // Enter: column 0 of the next row, of the last row at the bottom
    NextTab,   // Tab: the next multiple of 8 columns, at most the last column
};

MapTextCursor MovedTextCursor(const CharMapGrid& map, MapTextCursor cursor, TextCursorMove move);

// Page Up and Page Down: rows up (negative) or down, stopping at the top and
// bottom rows.
MapTextCursor TextCursorMovedByRows(const CharMapGrid& map, MapTextCursor cursor, int rows);

// The nearest visible cell, after the visible size shrank.
MapTextCursor TextCursorOnMap(const CharMapGrid& map, MapTextCursor cursor);

// Writes the code (and a chosen colour) at the text cursor and steps it on in reading order, from a
// row's end to the next row's start; at the last visible cell it stays, so
// further typing overwrites that cell.
void TypeCode(CharMapGrid& map, MapTextCursor& cursor, const CellPaint& paint);

// Insert mode: the cells from the text cursor to the row's end move one
// column right (the row's last cell falls off), then code is typed.
void InsertCode(CharMapGrid& map, MapTextCursor& cursor, const CellPaint& paint);

// Backspace: steps the text cursor back in reading order and writes space
// there. False, and nothing changes, at the first cell.
bool EraseBack(CharMapGrid& map, MapTextCursor& cursor, CharCode space);

}  // namespace tilbex
