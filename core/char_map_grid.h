#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "glyph_table.h"

namespace tilbex {

constexpr int kMapColumns = 81;
constexpr int kMapRows = 51;

struct CharMapGrid {
    std::array<std::int32_t, kMapColumns * kMapRows> cells{};
    int cols = 1;
    int rows = 1;
    friend bool operator==(const CharMapGrid&, const CharMapGrid&) = default;
};

struct MapPreset {
    int id;  // command number of the Map menu item
    int cols;
    int rows;
};

inline constexpr std::array<MapPreset, 4> kMapPresets{{
    {18, 32, 24},  // ZX Spectrum
    {19, 40, 24},  // Atari, C64
    {20, 80, 50},  // PC
    {21, 64, 30},  // USSR machines
}};

// nullptr for an id that is not a map size command.
const MapPreset* FindMapPreset(int id);

// Diagonal bands x + y over the whole grid, hidden cells included.
void InitMapPattern(CharMapGrid& map);
void SetVisibleSize(CharMapGrid& map, int cols, int rows);
void FillMap(CharMapGrid& map, CharCode code);

// Puts code into a visible cell; false (and no change) outside.
bool PaintCell(CharMapGrid& map, int x, int y, CharCode code);

// The visible cells row by row, one byte each (the code modulo 256), as a
// map file and the map exports hold them.
std::vector<std::uint8_t> VisibleCellBytes(const CharMapGrid& map);

// Entry c is the code that cells showing code c are to hold instead.
using CodeMap = std::array<CharCode, kGlyphCount>;

// Rewrites every cell of the grid, visible and hidden, through the map: the
// one place where cells change codes wholesale, so it follows the grid's
// layout. A cell's value is taken modulo 256 as the renderer shows it.
void RemapCells(CharMapGrid& map, const CodeMap& codes);

// The codes that at least one visible cell shows.
GlyphFlags UsedCodes(const CharMapGrid& map);

// x and y must lie within the 81 x 51 grid. Inline: renderers and
// whole-screen operations read every cell.
inline std::int32_t CellAt(const CharMapGrid& map, int x, int y) { return map.cells[y * kMapColumns + x]; }
void SetCell(CharMapGrid& map, int x, int y, std::int32_t value);

}  // namespace tilbex
