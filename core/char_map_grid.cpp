#include "char_map_grid.h"

#include <algorithm>

namespace tilbex {

const MapPreset* FindMapPreset(int id) {
    const auto it =
        std::find_if(kMapPresets.begin(), kMapPresets.end(), [id](const MapPreset& p) { return p.id == id; });
    return it == kMapPresets.end() ? nullptr : &*it;
}

void InitMapPattern(CharMapGrid& map) {
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) SetCell(map, x, y, x + y);
}

void SetVisibleSize(CharMapGrid& map, int cols, int rows) {
    map.cols = std::clamp(cols, 1, kMapColumns);
    map.rows = std::clamp(rows, 1, kMapRows);
}

void FillMap(CharMapGrid& map, CharCode code) {
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) SetCell(map, x, y, code);
}

bool PaintCell(CharMapGrid& map, int x, int y, CharCode code) {
    if (x < 0 || x >= map.cols || y < 0 || y >= map.rows) return false;
    SetCell(map, x, y, code);
    return true;
}

void SetCell(CharMapGrid& map, int x, int y, std::int32_t value) { map.cells[y * kMapColumns + x] = value; }

void RemapCells(CharMapGrid& map, const CodeMap& codes) {
    for (std::int32_t& cell : map.cells) cell = codes[std::uint8_t(cell)];
}

GlyphFlags UsedCodes(const CharMapGrid& map) {
    GlyphFlags used{};
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) used[std::uint8_t(CellAt(map, x, y))] = true;
    return used;
}

std::vector<std::uint8_t> VisibleCellBytes(const CharMapGrid& map) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(map.cols) * static_cast<std::size_t>(map.rows));
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) bytes.push_back(static_cast<std::uint8_t>(CellAt(map, x, y)));
    return bytes;
}

}  // namespace tilbex
