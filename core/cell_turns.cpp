/*
 * Turns pictures made of cells in two halves that have to agree: TurnedBlock moves the cells, and
 * the table from TurnedCodes swaps each code for one whose glyph shows the turned shape. That
 * table comes from the font alone, by turning each glyph and looking up the result by its rows.
 * Nothing is kept between calls, so one table serves every block with the same font and turn.
 */
#include "cell_turns.h"

#include <map>

namespace tilbex {

namespace {

std::uint8_t ReversedBits(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= std::uint8_t(0x80 >> i);
    return r;
}

// The first row ends up in the top byte and eight rows fill the 64 bits exactly, so keys are equal
// only when the glyphs are.
std::uint64_t GlyphKey(std::span<const std::uint8_t, kGlyphBytes> glyph) {
    std::uint64_t key = 0;
    for (const std::uint8_t row : glyph) key = key << 8 | row;
    return key;
}

}  // namespace

GlyphRows TurnedGlyph(std::span<const std::uint8_t, kGlyphBytes> glyph, CellTurn turn) {
    GlyphRows turned{};
    for (int row = 0; row < kGlyphBytes; ++row) switch (turn) {
            case CellTurn::FlipHorizontal:
                turned[std::size_t(row)] = ReversedBits(glyph[std::size_t(row)]);
                break;
            case CellTurn::FlipVertical:
                turned[std::size_t(row)] = glyph[std::size_t(kGlyphBytes - 1 - row)];
                break;
            case CellTurn::RotateClockwise:
                // Pixel (column c, row r) of the turn is pixel (r, 7 - c) of the glyph.
                for (int column = 0; column < 8; ++column)
                    if (glyph[std::size_t(7 - column)] & (0x80 >> row))
                        turned[std::size_t(row)] |= std::uint8_t(0x80 >> column);
                break;
        }
    return turned;
}

CodeMap TurnedCodes(const GlyphTable& glyphs, CellTurn turn) {
    std::map<std::uint64_t, CharCode> lowest;
    // Runs from the highest code down so that, among equal glyphs, the lowest code is written last
    // and stays.
    for (int code = kGlyphCount - 1; code >= 0; --code)
        lowest[GlyphKey(GlyphBytesOf(glyphs, CharCode(code)))] = CharCode(code);
    CodeMap codes{};
    for (int code = 0; code < kGlyphCount; ++code) {
        const auto glyph = GlyphBytesOf(glyphs, CharCode(code));
        const GlyphRows turned = TurnedGlyph(glyph, turn);
        const auto found = lowest.find(GlyphKey(turned));
        // Without this test a symmetric glyph held at both 0 and 32 would turn code 32 into 0.
        const bool unchanged = std::equal(turned.begin(), turned.end(), glyph.begin());
        codes[std::size_t(code)] = unchanged || found == lowest.end() ? CharCode(code) : found->second;
    }
    return codes;
}

CellBlock TurnedBlock(const CellBlock& block, CellTurn turn, const CodeMap& codes) {
    const bool turns = turn == CellTurn::RotateClockwise;
    CellBlock turned{turns ? block.rows : block.cols, turns ? block.cols : block.rows, block.codes, block.colours};
    for (int row = 0; row < block.rows; ++row)
        for (int col = 0; col < block.cols; ++col) {
            int x = col, y = row;
            if (turn == CellTurn::FlipHorizontal) x = block.cols - 1 - col;
            if (turn == CellTurn::FlipVertical) y = block.rows - 1 - row;
            // In a block of 3 columns and 2 rows, cell (0, 0) goes to x = 1, y = 0 of a block 2
            // wide.
            if (turns) x = block.rows - 1 - row, y = col;
            const std::size_t from = std::size_t(row) * std::size_t(block.cols) + std::size_t(col);
            const std::size_t to = std::size_t(y) * std::size_t(turned.cols) + std::size_t(x);
            turned.codes[to] = codes[CharCode(block.codes[from])];
            if (!block.colours.empty()) turned.colours[to] = block.colours[from];
        }
    return turned;
}

}  // namespace tilbex
