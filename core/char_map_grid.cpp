#include "char_map_grid.h"

#include <algorithm>

namespace tilbex {

namespace {

std::uint8_t PackColour(const CellColour& colour) { return std::uint8_t((colour.ink & 15) | (colour.paper & 15) << 4); }

std::uint8_t FlagsOf(const CellColour& colour) {
    return std::uint8_t(kCellPainted | (colour.bright ? kCellBright : 0) | (colour.flash ? kCellFlash : 0));
}

void GrowToRows(CharMapGrid& map, int rows) {
    const std::size_t cells = std::size_t(std::max(rows, StoredRows(map))) * kMapStride;
    map.codes.resize(cells, kBlankCellCode);
    map.colours.resize(cells, 0);
    map.flags.resize(cells, 0);
}

}  // namespace

const MapPreset* FindMapPreset(int id) {
    const auto it =
        std::find_if(kMapPresets.begin(), kMapPresets.end(), [id](const MapPreset& p) { return p.id == id; });
    return it == kMapPresets.end() ? nullptr : &*it;
}

int StoredRows(const CharMapGrid& map) { return int(map.codes.size() / kMapStride); }

void InitMapPattern(CharMapGrid& map) {
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) SetCell(map, x, y, x + y);
}

void SetVisibleSize(CharMapGrid& map, int cols, int rows) {
    map.cols = std::clamp(cols, 1, kMaxMapSide);
    map.rows = std::clamp(rows, 1, kMaxMapSide);
    GrowToRows(map, map.rows);
}

void WriteCell(CharMapGrid& map, int x, int y, const CellPaint& paint) {
    const std::size_t i = CellIndex(x, y);
    if (paint.writeCode) map.codes[i] = paint.code;
    if (paint.colour) {
        map.colours[i] = PackColour(*paint.colour);
        map.flags[i] = FlagsOf(*paint.colour);
    }
}

void FillMap(CharMapGrid& map, const CellPaint& paint) {
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) WriteCell(map, x, y, paint);
}

bool PaintCell(CharMapGrid& map, int x, int y, const CellPaint& paint) {
    if (x < 0 || x >= map.cols || y < 0 || y >= map.rows) return false;
    WriteCell(map, x, y, paint);
    return true;
}

// Codes are bytes: a value is stored modulo 256, as the map shows it.
void SetCell(CharMapGrid& map, int x, int y, std::int32_t value) {
    map.codes[CellIndex(x, y)] = static_cast<std::uint8_t>(value);
}

bool CellPainted(const CharMapGrid& map, int x, int y) { return map.flags[CellIndex(x, y)] & kCellPainted; }

CellColour CellColourAt(const CharMapGrid& map, int x, int y) {
    const std::size_t i = CellIndex(x, y);
    return {std::uint8_t(map.colours[i] & 15), std::uint8_t(map.colours[i] >> 4), bool(map.flags[i] & kCellBright),
            bool(map.flags[i] & kCellFlash)};
}

void SetCellColour(CharMapGrid& map, int x, int y, const CellColour& colour) {
    WriteCell(map, x, y, CellPaint(0, colour, false));
}

void RemapCells(CharMapGrid& map, const CodeMap& codes) {
    for (std::uint8_t& code : map.codes) code = codes[code];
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
        bytes.insert(bytes.end(), map.codes.begin() + std::ptrdiff_t(CellIndex(0, y)),
                     map.codes.begin() + std::ptrdiff_t(CellIndex(map.cols, y)));
    return bytes;
}

}  // namespace tilbex
