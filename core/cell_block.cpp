/*
 * Copies, fills, replaces and pastes rectangles of map cells, and turns cells into text and back.
 * A selection becomes a rectangle in CellRectBetween, CopyCells lifts it into a block that no
 * longer depends on the map, and PlaceCells puts that block down anywhere. Copying, filling and
 * replacing trust their rectangle to lie on the visible map, while PlaceCells and PlaceText test
 * each cell themselves.
 */
#include "cell_block.h"

#include <algorithm>
#include <array>

#include "cell_colours.h"
#include "charset_presets.h"

namespace tilbex {

namespace {

bool OnVisibleMap(const CharMapGrid& map, int x, int y) { return x >= 0 && x < map.cols && y >= 0 && y < map.rows; }

}  // namespace

CellRect CellRectBetween(const CharMapGrid& map, MapTextCursor corner, MapTextCursor other) {
    // The corners may come in either order, and one beyond the edge is pulled onto it, so the
    // result holds at least one cell. On a map 40 wide, corners at columns 45 and 38 give left 38,
    // right 39 and 2 columns. The map must have at least one column and one row, or the clamp's
    // bounds would cross.
    const int left = std::clamp(std::min(corner.x, other.x), 0, map.cols - 1);
    const int top = std::clamp(std::min(corner.y, other.y), 0, map.rows - 1);
    const int right = std::clamp(std::max(corner.x, other.x), 0, map.cols - 1);
    const int bottom = std::clamp(std::max(corner.y, other.y), 0, map.rows - 1);
    return {left, top, right - left + 1, bottom - top + 1};
}

CellBlock CopyCells(const CharMapGrid& map, CellRect rect) {
    CellBlock block{rect.cols, rect.rows, {}, {}};
    const std::size_t cells = std::size_t(rect.cols) * std::size_t(rect.rows);
    block.codes.reserve(cells);
    block.colours.reserve(cells);
    for (int y = rect.y; y < rect.y + rect.rows; ++y) {
        // A row's codes lie side by side in the map, so they are copied as one run; colours go
        // cell by cell because an unpainted cell must be stored as none.
        const std::size_t first = CellIndex(map, rect.x, y);
        block.codes.insert(block.codes.end(), map.codes.begin() + std::ptrdiff_t(first),
                           map.codes.begin() + std::ptrdiff_t(first) + rect.cols);
        for (int x = rect.x; x < rect.x + rect.cols; ++x)
            block.colours.push_back(CellPainted(map, x, y) ? std::optional(CellColourAt(map, x, y)) : std::nullopt);
    }
    return block;
}

void ConvertBlockColours(CellBlock& block, const MachinePalette& from, const MachinePalette& to, int background) {
    for (std::optional<CellColour>& colour : block.colours)
        if (colour) colour = ConvertedCellColour(from, to, *colour, background);
}

void FillCells(CharMapGrid& map, CellRect rect, CharCode code) {
    for (int y = rect.y; y < rect.y + rect.rows; ++y)
        for (int x = rect.x; x < rect.x + rect.cols; ++x) SetCell(map, x, y, code);
}

bool PlaceCells(CharMapGrid& map, MapTextCursor at, const CellBlock& block, const PlaceOptions& options) {
    bool wrote = false;
    for (int row = 0; row < block.rows; ++row)
        for (int col = 0; col < block.cols; ++col) {
            const int x = at.x + col;
            const int y = at.y + row;
            // Cells off the map are skipped one by one, so a block may also start left of or above
            // it and still show its remaining part.
            if (!OnVisibleMap(map, x, y)) continue;
            // The index follows the block's own width, not the map's, so codes must hold cols x
            // rows entries, and colours either as many or none.
            const std::size_t i = std::size_t(row) * std::size_t(block.cols) + std::size_t(col);
            // Skipping here, before the codes and colours are written, keeps the map cell's colour
            // as well as its code.
            if (options.transparent && CharCode(block.codes[i]) == *options.transparent) continue;
            if (options.codes) SetCell(map, x, y, block.codes[i]);
            if (!block.colours.empty()) {
                if (block.colours[i])
                    SetCellColour(map, x, y, *block.colours[i]);
                else
                    ResetCellColour(map, x, y);
            }
            wrote = true;
        }
    return wrote;
}

int ReplaceCells(CharMapGrid& map, CellRect rect, const CellReplace& replace, const MachinePalette* palette,
                 int background) {
    // Without a palette the cells below would carry a placeholder ink of 0, which a search for ink
    // 0 would wrongly match.
    if (!palette && replace.findInk) return 0;
    const int ink = palette && replace.ink ? *replace.ink : -1;  // -1: the inks stay
    int changed = 0;
    for (int y = rect.y; y < rect.y + rect.rows; ++y)
        for (int x = rect.x; x < rect.x + rect.cols; ++x) {
            const CharCode code = CharCode(CellAt(map, x, y));
            const bool painted = CellPainted(map, x, y);
            CellColour colour = painted   ? CellColourAt(map, x, y)
                                : palette ? DefaultCellColour(*palette, background)
                                          : CellColour{};
            if ((replace.findCode && code != *replace.findCode) || (replace.findInk && colour.ink != *replace.findInk))
                continue;
            const CharCode newCode = replace.code.value_or(code);
            // An unpainted cell counts as changed even when its default ink equals the new one,
            // because it becomes painted. With default ink 14 and new ink 14, an unpainted cell is
            // written and a painted one is left alone.
            const bool newInk = ink >= 0 && (!painted || colour.ink != ink);
            if (newCode == code && !newInk) continue;
            SetCell(map, x, y, newCode);
            if (newInk) {
                // Only the ink is replaced; paper, brightness and flash stay as the cell showed
                // them.
                colour.ink = std::uint8_t(ink);
                SetCellColour(map, x, y, colour);
            }
            ++changed;
        }
    return changed;
}

bool PlaceText(CharMapGrid& map, MapTextCursor at, std::u32string_view text, const CharacterMapping& mapping) {
    bool wrote = false;
    int x = at.x;
    int y = at.y;
    for (std::size_t i = 0; i < text.size() && y < map.rows; ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            // Steps over the LF of a CR LF pair, which would otherwise count as a second line
            // break.
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            x = at.x;
            ++y;
        } else if (c == U'\t') {
            // Tab stops are counted from the map's left edge, not from the column the text started
            // in: column 3 goes to 8, and column 8 to 16.
            x = (x / 8 + 1) * 8;
        } else {
            const auto code = CodeForTypedChar(mapping, c);
            if (code && OnVisibleMap(map, x, y)) {
                SetCell(map, x, y, *code);
                wrote = true;
            }
            // The column advances even when nothing was written, so the characters after an
            // unmapped one keep their places. Past the right edge it goes on counting until a line
            // break brings it back.
            ++x;
        }
    }
    return wrote;
}

std::string CellsAsText(const CellBlock& block, const CharacterMapping& mapping) {
    // Each code's character once, however many cells show it.
    std::array<std::string, kGlyphCount> shown{};
    for (int code = 0; code < kGlyphCount; ++code) shown[std::size_t(code)] = Utf8Of(TextCharForCode(mapping, CharCode(code)));
    std::string text;
    // Room for one byte per cell and a line break per row; characters that need more UTF-8 bytes
    // make the string grow.
    text.reserve(std::size_t(block.rows) * std::size_t(block.cols + 1));
    for (int row = 0; row < block.rows; ++row) {
        if (row > 0) text += '\n';
        for (int col = 0; col < block.cols; ++col)
            text += shown[std::size_t(block.codes[std::size_t(row) * std::size_t(block.cols) + col] & 255)];
    }
    return text;
}

}  // namespace tilbex
