/*
 * Keeps a map's codes, colours and flags in three planes that share one stride, so a cell has the
 * same index in each. Resizing goes from SetVisibleSize to LayOutCells, which changes the planes
 * together; painting goes through WriteCell, which leaves checking the coordinates to its callers.
 * The visible size is only a window on the planes: filling and exporting stay inside it, while
 * remapping and comparing take in the hidden cells too.
 */
#include "char_map_grid.h"

#include <algorithm>

namespace tilbex {

namespace {

// A plane laid out again with rows `stride` cells apart and `rows` rows:
// each row's cells that fit stay in their places, new cells are blank.
std::vector<std::uint8_t> Relaid(const std::vector<std::uint8_t>& plane, int oldStride, int stride, int rows,
                                 std::uint8_t blank) {
    std::vector<std::uint8_t> relaid(std::size_t(stride) * std::size_t(rows), blank);
    const std::size_t kept = std::size_t(std::min(oldStride, stride));
    const std::size_t keptRows = std::min(plane.size() / std::size_t(oldStride), std::size_t(rows));
    // Going from stride 81 to 100, row 1 moves from index 81 to 100 and columns 81 to 99 stay
    // blank; a smaller stride cuts off each row's tail.
    for (std::size_t y = 0; y < keptRows; ++y)
        std::copy_n(plane.begin() + std::ptrdiff_t(y * std::size_t(oldStride)), kept,
                    relaid.begin() + std::ptrdiff_t(y * std::size_t(stride)));
    return relaid;
}

}  // namespace

// Ink 7 on paper 2 packs to 0x27; the mask keeps an ink above 15 out of the paper's half.
std::uint8_t PackColour(const CellColour& colour) { return std::uint8_t((colour.ink & 15) | (colour.paper & 15) << 4); }

// The painted bit is always set, since ink 0 on paper 0 packs to the same byte as a cell never
// painted.
std::uint8_t FlagsOf(const CellColour& colour) {
    return std::uint8_t(kCellPainted | (colour.bright ? kCellBright : 0) | (colour.flash ? kCellFlash : 0));
}

// The painted bit is not looked at: a cell never painted comes back as ink 0 on paper 0, so ask
// CellPainted first.
CellColour UnpackColour(std::uint8_t colours, std::uint8_t flags) {
    return {std::uint8_t(colours & 15), std::uint8_t(colours >> 4), bool(flags & kCellBright),
            bool(flags & kCellFlash)};
}

const MapPreset* FindMapPreset(int id) {
    const auto it =
        std::find_if(kMapPresets.begin(), kMapPresets.end(), [id](const MapPreset& p) { return p.id == id; });
    return it == kMapPresets.end() ? nullptr : &*it;
}

int StoredRows(const CharMapGrid& map) { return int(map.codes.size() / std::size_t(map.stride)); }

void InitMapPattern(CharMapGrid& map) {
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) SetCell(map, x, y, x + y);
}

void SetVisibleSize(CharMapGrid& map, int cols, int rows) {
    map.cols = std::clamp(cols, 1, kMaxMapSide);
    map.rows = std::clamp(rows, 1, kMaxMapSide);
    // Taking the larger of old and new means the grid does not shrink here, so cells hidden by a
    // smaller size come back when it grows again.
    LayOutCells(map, std::max(map.cols, map.stride), std::max(map.rows, StoredRows(map)));
}

void PlaneRow(const CharMapGrid& map, std::size_t plane, int y, std::span<std::uint8_t> row) {
    const std::vector<std::uint8_t>& cells = *Planes(map)[plane];
    const std::size_t start = std::size_t(y) * std::size_t(map.stride);
    // A row past the last stored one holds nothing, and a request wider than the stride stops
    // there, or it would run on into the next row's cells.
    const std::size_t held = start < cells.size() ? std::min(row.size(), std::size_t(map.stride)) : 0;
    std::copy_n(cells.begin() + std::ptrdiff_t(held ? start : 0), held, row.begin());
    std::fill(row.begin() + std::ptrdiff_t(held), row.end(), kPlaneBlanks[plane]);
}

void LayOutCells(CharMapGrid& map, int columns, int rows) {
    const int stride = std::max(columns, map.cols);
    const int stored = std::max(rows, map.rows);
    const auto planes = Planes(map);
    for (std::size_t i = 0; i < planes.size(); ++i) {
        // With the stride unchanged every cell keeps its index, so adding or cutting rows at the
        // end is enough.
        if (stride == map.stride)
            planes[i]->resize(std::size_t(stride) * std::size_t(stored), kPlaneBlanks[i]);
        else
            *planes[i] = Relaid(*planes[i], map.stride, stride, stored, kPlaneBlanks[i]);
    }
    // Stored only after the loop, because each plane is still laid out by the old stride until its
    // turn; set earlier, the later planes would merely be resized and their rows would shear.
    map.stride = stride;
}

bool operator==(const CharMapGrid& a, const CharMapGrid& b) {
    if (a.cols != b.cols || a.rows != b.rows) return false;
    if (a.stride == b.stride && a.codes.size() == b.codes.size())
        return a.codes == b.codes && a.colours == b.colours && a.flags == b.flags;
    // A grid 100 columns wide can equal one of 81 if its columns 81 to 99 hold only blanks.
    const int width = std::max(a.stride, b.stride);
    const int height = std::max(StoredRows(a), StoredRows(b));
    std::vector<std::uint8_t> rowA(std::size_t(width), 0);
    std::vector<std::uint8_t> rowB(std::size_t(width), 0);
    for (std::size_t plane = 0; plane < kPlaneBlanks.size(); ++plane)
        for (int y = 0; y < height; ++y) {
            PlaneRow(a, plane, y, rowA);
            PlaneRow(b, plane, y, rowB);
            if (rowA != rowB) return false;
        }
    return true;
}

void WriteCell(CharMapGrid& map, int x, int y, const CellPaint& paint) {
    const std::size_t i = CellIndex(map, x, y);
    if (paint.writeCode) map.codes[i] = paint.code;
    if (paint.colour) {
        map.colours[i] = PackColour(*paint.colour);
        map.flags[i] = FlagsOf(*paint.colour);
    } else if (paint.toDefault) {
        map.colours[i] = 0;
        map.flags[i] = 0;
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
    map.codes[CellIndex(map, x, y)] = static_cast<std::uint8_t>(value);
}

bool CellPainted(const CharMapGrid& map, int x, int y) { return map.flags[CellIndex(map, x, y)] & kCellPainted; }

CellColour CellColourAt(const CharMapGrid& map, int x, int y) {
    const std::size_t i = CellIndex(map, x, y);
    return UnpackColour(map.colours[i], map.flags[i]);
}

void SetCellColour(CharMapGrid& map, int x, int y, const CellColour& colour) {
    WriteCell(map, x, y, CellPaint(0, colour, false));
}

void ResetCellColour(CharMapGrid& map, int x, int y) { WriteCell(map, x, y, CellPaint(0, std::nullopt, false, true)); }

// Each cell goes through the table once, so a table that swaps two codes works in place.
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
    // The index of column cols is one past the row's last visible cell, so hidden columns are left
    // out even when the stride is wider.
    for (int y = 0; y < map.rows; ++y)
        bytes.insert(bytes.end(), map.codes.begin() + std::ptrdiff_t(CellIndex(map, 0, y)),
                     map.codes.begin() + std::ptrdiff_t(CellIndex(map, map.cols, y)));
    return bytes;
}

}  // namespace tilbex
