#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "glyph_table.h"

namespace tilbex {

// The start pattern covers 81 x 51 cells, the largest of the original sizes
// with a column and a row to spare.
constexpr int kMapColumns = 81;
constexpr int kMapRows = 51;

// Any visible size from 1 x 1 to 1024 x 1024.
constexpr int kMaxMapSide = 1024;

// Cells that no size has shown yet hold a space.
constexpr CharCode kBlankCellCode = 32;

// A cell's colours as indices into its machine's palette. A cell holds the
// machine's default until a colour is painted into it.
struct CellColour {
    std::uint8_t ink = 0;    // 0..15
    std::uint8_t paper = 0;  // 0..15
    bool bright = false;     // ZX Spectrum: both ink and paper in the bright half
    bool flash = false;      // ZX Spectrum flash, PC blink: stored and exported, drawn steady
    friend bool operator==(const CellColour&, const CellColour&) = default;
};

// The screen background of a machine that has one (the C64) while it is
// the machine's own.
constexpr int kDefaultBackground = -1;

// Bits of the flags plane.
constexpr std::uint8_t kCellPainted = 1;
constexpr std::uint8_t kCellBright = 2;
constexpr std::uint8_t kCellFlash = 4;

// A painted colour as the colours and flags planes hold it, and back.
std::uint8_t PackColour(const CellColour& colour);
std::uint8_t FlagsOf(const CellColour& colour);
CellColour UnpackColour(std::uint8_t colours, std::uint8_t flags);

struct CharMapGrid {
    // One byte per cell in three planes, stride cells per row: the code
    // (every value ever stored is a character code), ink | paper << 4, and
    // the flags. The grid holds as many columns as the widest size used
    // and as many rows as the tallest, so a screen of the usual sizes keeps
    // its planes small for the edits and the undo steps that walk them.
    std::vector<std::uint8_t> codes = std::vector<std::uint8_t>(std::size_t{kMapColumns} * kMapRows, kBlankCellCode);
    std::vector<std::uint8_t> colours = std::vector<std::uint8_t>(std::size_t{kMapColumns} * kMapRows, 0);
    std::vector<std::uint8_t> flags = std::vector<std::uint8_t>(std::size_t{kMapColumns} * kMapRows, 0);
    int stride = kMapColumns;
    int cols = 1;
    int rows = 1;
    // Grids are equal when they show the same: the same size, and the same
    // codes and colours in every cell, hidden ones too, whatever their
    // layout (a cell a grid does not hold counts as blank).
    friend bool operator==(const CharMapGrid&, const CharMapGrid&);
};

// The planes in their order, each with the byte of a cell that no size has
// reached yet.
template <typename Grid>  // CharMapGrid or const CharMapGrid
auto Planes(Grid& map) {
    return std::array{&map.codes, &map.colours, &map.flags};
}
inline constexpr std::array<std::uint8_t, 3> kPlaneBlanks{kBlankCellCode, 0, 0};

// Row y of a plane (an index into Planes) as row.size() cells, blank where
// the grid holds none: the same cells whatever the grid's layout.
void PlaneRow(const CharMapGrid& map, std::size_t plane, int y, std::span<std::uint8_t> row);

// The plane index of cell (x, y).
inline std::size_t CellIndex(const CharMapGrid& map, int x, int y) {
    return std::size_t(y) * std::size_t(map.stride) + std::size_t(x);
}

struct MapPreset {
    int id;  // command number of the Map menu item
    int cols;
    int rows;
};

inline constexpr std::array<MapPreset, 5> kMapPresets{{
    {18, 32, 24},   // ZX Spectrum
    {19, 40, 24},   // Atari, C64
    {20, 80, 50},   // PC
    {21, 64, 30},   // USSR machines
    {341, 40, 25},  // the C64's whole screen
}};

// nullptr for an id that is not a map size command.
const MapPreset* FindMapPreset(int id);

// Rows and columns the grid holds: at least the start pattern's, and the
// tallest and the widest size used.
int StoredRows(const CharMapGrid& map);
inline int StoredColumns(const CharMapGrid& map) { return map.stride; }

// Diagonal bands x + y over the start pattern's 81 x 51 cells, hidden cells
// included.
void InitMapPattern(CharMapGrid& map);

// Stores the size, each side within 1..1024; the grid grows to hold it and
// keeps every cell where it was.
void SetVisibleSize(CharMapGrid& map, int cols, int rows);

// Lays the planes out again for columns x rows cells, or the visible size
// where that is more: cells inside keep their values, new cells are blank
// and cells outside go.
void LayOutCells(CharMapGrid& map, int columns, int rows);

// What painting, filling or typing writes into a cell: its code unless
// only colours are painted, and a colour once one has been chosen, or the
// machine's default once a default cell was picked (until then the cell's
// colour stays as it is).
struct CellPaint {
    CellPaint(CharCode c) : code(c) {}  // the code alone, as the original map paints
    CellPaint(CharCode c, std::optional<CellColour> colour, bool codes = true, bool backToDefault = false)
        : code(c), colour(colour), writeCode(codes), toDefault(backToDefault) {}
    CharCode code;
    std::optional<CellColour> colour;
    bool writeCode = true;
    bool toDefault = false;  // without a colour: the cell holds the machine's default again
};

void WriteCell(CharMapGrid& map, int x, int y, const CellPaint& paint);

// Every visible cell takes the paint.
void FillMap(CharMapGrid& map, const CellPaint& paint);

// Paints a visible cell; false (and no change) outside.
bool PaintCell(CharMapGrid& map, int x, int y, const CellPaint& paint);

// The visible cells row by row, one byte each, as a map file and the map
// exports hold them.
std::vector<std::uint8_t> VisibleCellBytes(const CharMapGrid& map);

// Entry c is the code that cells showing code c are to hold instead.
using CodeMap = std::array<CharCode, kGlyphCount>;

// Rewrites every cell of the grid, visible and hidden, through the map: the
// one place where cells change codes wholesale, so it follows the grid's
// layout. Colours stay with their cells.
void RemapCells(CharMapGrid& map, const CodeMap& codes);

// The codes that at least one visible cell shows.
GlyphFlags UsedCodes(const CharMapGrid& map);

// x and y must lie within the stored columns and rows. Inline:
// renderers and whole-screen operations read every cell.
inline std::int32_t CellAt(const CharMapGrid& map, int x, int y) { return map.codes[CellIndex(map, x, y)]; }
void SetCell(CharMapGrid& map, int x, int y, std::int32_t value);

// A cell's painted colour, or none while it holds the machine's default.
bool CellPainted(const CharMapGrid& map, int x, int y);
CellColour CellColourAt(const CharMapGrid& map, int x, int y);
void SetCellColour(CharMapGrid& map, int x, int y, const CellColour& colour);
// The cell holds the machine's default again, as one never painted.
void ResetCellColour(CharMapGrid& map, int x, int y);

}  // namespace tilbex
