/*
 * Moves a text cursor over the visible cells of a map and types, inserts or erases at it. The
 * movement functions return a new position and leave the map alone, while the editing ones change
 * both map and cursor. They count on a map with at least one column and one row. After the visible
 * size shrinks, the cursor has to pass through TextCursorOnMap before the next edit, so that
 * writes stay on visible cells.
 */
#include "map_text_cursor.h"

#include <algorithm>

namespace tilbex {

MapTextCursor MovedTextCursor(const CharMapGrid& map, MapTextCursor cursor, TextCursorMove move) {
    const int lastX = map.cols - 1;
    const int lastY = map.rows - 1;
    switch (move) {
        case TextCursorMove::Left:
            if (cursor.x > 0) return {cursor.x - 1, cursor.y};
            return cursor.y > 0 ? MapTextCursor{lastX, cursor.y - 1} : cursor;
        case TextCursorMove::Right:
            if (cursor.x < lastX) return {cursor.x + 1, cursor.y};
            return cursor.y < lastY ? MapTextCursor{0, cursor.y + 1} : cursor;
        case TextCursorMove::Up:
            return {cursor.x, std::max(cursor.y - 1, 0)};
        case TextCursorMove::Down:
            return {cursor.x, std::min(cursor.y + 1, lastY)};
        case TextCursorMove::RowStart:
            return {0, cursor.y};
        case TextCursorMove::RowEnd:
            return {lastX, cursor.y};
        case TextCursorMove::NextRow:
            return {0, std::min(cursor.y + 1, lastY)};
        case TextCursorMove::NextTab:
            // The division drops the remainder, so column 10 goes to (1 + 1) * 8 = 16, or to 11 if
            // the map has 12 columns.
            return {std::min((cursor.x / 8 + 1) * 8, lastX), cursor.y};
    }
    return cursor;
}

MapTextCursor TextCursorMovedByRows(const CharMapGrid& map, MapTextCursor cursor, int rows) {
    return {cursor.x, std::clamp(cursor.y + rows, 0, map.rows - 1)};
}

MapTextCursor TextCursorOnMap(const CharMapGrid& map, MapTextCursor cursor) {
    return {std::clamp(cursor.x, 0, map.cols - 1), std::clamp(cursor.y, 0, map.rows - 1)};
}

void TypeCode(CharMapGrid& map, MapTextCursor& cursor, const CellPaint& paint) {
    WriteCell(map, cursor.x, cursor.y, paint);
    if (cursor.x + 1 < map.cols)
        ++cursor.x;
    else if (cursor.y + 1 < map.rows)
        cursor = {0, cursor.y + 1};
}

void InsertCode(CharMapGrid& map, MapTextCursor& cursor, const CellPaint& paint) {
    // The cells move with their colours.
    const auto row = std::ptrdiff_t(CellIndex(map, 0, cursor.y));
    // The ranges overlap by all but one cell, so copying must start at the right end. All three
    // planes shift alike, or codes would part from their colours and flags. On the last column the
    // range is empty and the typed cell simply replaces the old one.
    for (std::vector<std::uint8_t>* plane : {&map.codes, &map.colours, &map.flags})
        std::copy_backward(plane->begin() + row + cursor.x, plane->begin() + row + map.cols - 1,
                           plane->begin() + row + map.cols);
    TypeCode(map, cursor, paint);
}

bool EraseBack(CharMapGrid& map, MapTextCursor& cursor, CharCode space) {
    if (cursor.x > 0)
        --cursor.x;
    else if (cursor.y > 0)
        cursor = {map.cols - 1, cursor.y - 1};
    else
        return false;
    SetCell(map, cursor.x, cursor.y, space);
    return true;
}

}  // namespace tilbex
