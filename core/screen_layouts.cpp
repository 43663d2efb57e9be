/*
 * Lays the visible map out as screen memory or as colours to draw. The byte builders ask
 * ShownPalette first and give an empty result without a palette, or with a layout they do not
 * serve. They take a cell's colour from ColourOf, so an unpainted cell gets the machine's default,
 * while the drawing colours at the end fall back to the document's default pair.
 */
#include "screen_layouts.h"

#include "cell_colours.h"
#include "charset_presets.h"

namespace tilbex {

namespace {

// The colour the machine keeps for a cell: its painted one or the default.
CellColour ColourOf(const Document& document, const MachinePalette& palette, int x, int y) {
    return CellPainted(document.map, x, y) ? CellColourAt(document.map, x, y)
                                           : DefaultCellColour(palette, document.background);
}

// Goes row by row, left to right; callers that append bytes rely on this order for their layout.
template <typename PerCell>
void ForVisibleCells(const CharMapGrid& map, const PerCell& perCell) {
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) perCell(x, y);
}

}  // namespace

std::vector<std::uint8_t> VisibleColourBytes(const Document& document) {
    const MachinePalette* palette = ShownPalette(document);
    std::vector<std::uint8_t> bytes;
    if (!palette) return bytes;
    ForVisibleCells(document.map,
                    [&](int x, int y) { bytes.push_back(ColourByte(*palette, ColourOf(document, *palette, x, y))); });
    return bytes;
}

std::string_view ColourBytesName(const Document& document) {
    const MachinePalette* palette = ShownPalette(document);
    if (!palette) return {};
    switch (palette->layout) {
        case ColourLayout::C64ColourRam:
            return "C64 colour RAM, one colour 0-15 each";
        case ColourLayout::SpectrumAttributes:
            return "ZX Spectrum attributes, one byte FBPPPIII each";
        case ColourLayout::PcAttributes:
            return "PC attributes, one byte each (blink, background, foreground)";
    }
    // Reached by a layout that has no case above.
    return {};
}

std::vector<std::uint8_t> PcTextMemory(const Document& document) {
    const MachinePalette* palette = ShownPalette(document);
    std::vector<std::uint8_t> bytes;
    if (!palette || palette->layout != ColourLayout::PcAttributes) return bytes;
    ForVisibleCells(document.map, [&](int x, int y) {
        bytes.push_back(std::uint8_t(CellAt(document.map, x, y)));
        bytes.push_back(ColourByte(*palette, ColourOf(document, *palette, x, y)));
    });
    return bytes;
}

std::size_t SpectrumBitmapOffset(int y, int x) {
    return std::size_t((y & 0xC0) << 5 | (y & 0x07) << 8 | (y & 0x38) << 2 | (x & 31));
}

std::vector<std::uint8_t> SpectrumScreen(const Document& document) {
    const MachinePalette* palette = ShownPalette(document);
    const CharMapGrid& map = document.map;
    // Other map sizes give nothing: the offsets hold only for 32 columns and 192 lines, and a
    // column past 31 would wrap onto another cell.
    if (!palette || palette->layout != ColourLayout::SpectrumAttributes || map.cols != kSpectrumColumns ||
        map.rows != kSpectrumRows)
        return {};
    std::vector<std::uint8_t> screen(kSpectrumScreenBytes, 0);
    ForVisibleCells(map, [&](int x, int y) {
        const CharCode code = CharCode(CellAt(map, x, y));
        // The eight rows of a glyph land 256 bytes apart: the cell at column 0, row 1 fills 32,
        // 288, 544 and so on.
        for (int line = 0; line < 8; ++line)
            screen[SpectrumBitmapOffset(8 * y + line, x)] = GlyphRow(document.glyphs, code, line);
        // Attributes lie in plain row order after the bitmap; the last cell (31, 23) goes to 6144
        // + 767 = 6911.
        screen[kSpectrumBitmapBytes + std::size_t(y * kSpectrumColumns + x)] =
            ColourByte(*palette, ColourOf(document, *palette, x, y));
    });
    return screen;
}

std::vector<ViewColors> VisibleCellColours(const Document& document) {
    return BlockCellColours(document, CopyCells(document.map, {0, 0, document.map.cols, document.map.rows}));
}

// A painted colour is drawn while the palette is shown; everything else in
// the default pair.
std::vector<ViewColors> BlockCellColours(const Document& document, const CellBlock& block) {
    const MachinePalette* palette = ShownPalette(document);
    // Every cell starts with the default pair, and only painted ones are overwritten. Without a
    // shown palette the loop does not run, and its two bounds allow for a block with fewer colours
    // than codes.
    std::vector<ViewColors> colours(block.codes.size(), DefaultCellColours(document));
    for (std::size_t i = 0; palette && i < block.colours.size() && i < colours.size(); ++i)
        if (const auto& painted = block.colours[i])
            colours[i] = {PaperRgb(*palette, *painted, document.background), InkRgb(*palette, *painted)};
    return colours;
}

}  // namespace tilbex
