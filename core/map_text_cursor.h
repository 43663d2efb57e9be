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
    Left,  // arrows stop at the edges of the visible map
    Right,
    Up,
    Down,
    RowStart,  // Home
    RowEnd,    // End: the last visible column
    NextRow,   // Enter: column 0 of the next row, of the last row at the bottom
};

MapTextCursor MovedTextCursor(const CharMapGrid& map, MapTextCursor cursor, TextCursorMove move);

// The nearest visible cell, after the visible size shrank.
MapTextCursor TextCursorOnMap(const CharMapGrid& map, MapTextCursor cursor);

// Writes the code (and a chosen colour) at the text cursor and steps it on in reading order, from a
// row's end to the next row's start; at the last visible cell it stays, so
// further typing overwrites that cell.
void TypeCode(CharMapGrid& map, MapTextCursor& cursor, const CellPaint& paint);

// Backspace: steps the text cursor back in reading order and writes space
// there. False, and nothing changes, at the first cell.
bool EraseBack(CharMapGrid& map, MapTextCursor& cursor, CharCode space);

}  // namespace tilbex
