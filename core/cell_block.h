#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "char_map_grid.h"
#include "machine_palettes.h"
#include "map_text_cursor.h"
#include "text_codes.h"

namespace tilbex {

// A rectangle of map cells: columns x..x+cols-1, rows y..y+rows-1.
struct CellRect {
    int x = 0;
    int y = 0;
    int cols = 0;
    int rows = 0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The cells between two corners, both included, cut to the visible map.
CellRect CellRectBetween(const CharMapGrid& map, MapTextCursor corner, MapTextCursor other);

// Cells taken out of the map, row by row.
struct CellBlock {
    int cols = 0;
    int rows = 0;
    std::vector<std::int32_t> codes;
    // Each cell's painted colour, none for one holding the machine's
    // default; empty for a block of codes alone.
    std::vector<std::optional<CellColour>> colours;
    friend bool operator==(const CellBlock&, const CellBlock&) = default;
};

// The cells' codes and colours.
CellBlock CopyCells(const CharMapGrid& map, CellRect rect);

// The block's painted colours as the nearest of another palette's, as
// switching machines takes them; background is the C64 screen's they were
// copied from.
void ConvertBlockColours(CellBlock& block, const MachinePalette& from, const MachinePalette& to, int background);

// Every cell of rect (which lies on the visible map) becomes code.
void FillCells(CharMapGrid& map, CellRect rect, CharCode code);

// How a block is put down: a stamp of the brush may leave the cells under
// its spaces as they are, or write the block's colours alone.
struct PlaceOptions {
    std::optional<CharCode> transparent;  // block cells of this code leave their map cells unchanged
    bool codes = true;                    // false: the cells keep their codes and take the colours
};

// The block with its top-left cell at at, each cell with its colour (a
// default one becoming default again) unless the block holds codes alone;
// what lies beyond the right or bottom edge of the visible map is cut off.
// False when no cell is written.
bool PlaceCells(CharMapGrid& map, MapTextCursor at, const CellBlock& block, const PlaceOptions& options = {});

// Replace: in the rect (on the visible map), every cell that shows the code
// and the colour looked for (nothing to look for matches every cell) takes
// the new code and the new colour, each kept when none is given. A colour is
// an ink number of the palette; a cell holding the machine's default shows
// the default's ink, and takes the new ink with the default's paper. Without
// a palette no cell shows a colour: looking for one matches nothing and a new
// one is not written. The number of cells that changed.
struct CellReplace {
    std::optional<CharCode> findCode;
    std::optional<CharCode> code;
    std::optional<int> findInk;
    std::optional<int> ink;
};
int ReplaceCells(CharMapGrid& map, CellRect rect, const CellReplace& replace, const MachinePalette* palette,
                 int background);

// Text typed from at, line by line: each new line (LF, CR LF or CR) starts
// at at's column one row lower, a tab goes on to the next multiple of 8
// columns, and a character the machine has no code for leaves its cell as it
// was. What lies beyond the right or bottom edge is cut off. False when no
// cell is written.
bool PlaceText(CharMapGrid& map, MapTextCursor at, std::u32string_view text, const CharacterMapping& mapping);

// The block's rows as UTF-8 text, one line each (joined by LF), each cell
// read as the character the machine shows for it.
std::string CellsAsText(const CellBlock& block, const CharacterMapping& mapping);

}  // namespace tilbex
