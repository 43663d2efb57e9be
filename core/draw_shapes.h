#pragma once

#include <optional>
#include <vector>

#include "char_map_grid.h"
#include "machine_palettes.h"
#include "map_text_cursor.h"

namespace tilbex {

// The tools of the left button in the map.
enum class DrawTool { Pencil, Line, Rectangle, FilledRectangle, Ellipse, FloodFill, Stamp };

// Whether the tool draws a shape between the press and the release cells,
// shown while the button is held and written on the release.
bool DrawsShape(DrawTool tool);

// The shape's cells for Line, Rectangle, Filled rectangle and Ellipse;
// nothing for the other tools.
std::vector<MapTextCursor> ShapeCells(DrawTool tool, MapTextCursor from, MapTextCursor to);

// The cells the drawing tools cover between the cell where the button went
// down and the cell where it came up (both included), as plain lists of
// map cells. None of them looks at the map's size: the caller writes the
// cells that lie on the visible map.

// Bresenham's line: one cell per step along the longer side, the other
// coordinate the nearest whole cell to the exact line. The same cells come
// out whichever end is given first; exactly half-way the cell with the
// smaller coordinate is taken.
std::vector<MapTextCursor> LineCells(MapTextCursor from, MapTextCursor to);

// The box's outline, or every cell of it when filled.
std::vector<MapTextCursor> RectangleCells(MapTextCursor from, MapTextCursor to, bool filled);

// The ellipse that fits the box, touching its four sides: a quadrant of the
// midpoint algorithm for the whole radii a = (w - 1) / 2 and b = (h - 1) / 2
// of the box's w x h cells, mirrored about the box's middle column and row
// (about the two middle ones of an even side). A box one cell wide or high
// is a line.
std::vector<MapTextCursor> EllipseCells(MapTextCursor from, MapTextCursor to);

// Paints the cells that lie on the visible map; false when none does.
bool PaintCells(CharMapGrid& map, const std::vector<MapTextCursor>& cells, const CellPaint& paint);

// The visible cells 4-connected to start that hold its code and its colour.
// With a palette, colours are compared as the machine keeps them (a C64
// cell by its ink alone), a cell holding the machine's default counting as
// that default; without one the colours are not shown and only codes count.
// Nothing for a start off the visible map.
std::vector<MapTextCursor> FloodFillCells(const CharMapGrid& map, MapTextCursor start, const MachinePalette* palette,
                                          int background);

}  // namespace tilbex
