/*
 * Writes a converted picture into a document: first the glyphs, default colours and machine, then
 * the map's size, then the cells one by one. It expects a result whose outcome is Converted,
 * because the outcome is not looked at here and a TooManyPatterns result has a size but no codes.
 */
#include "picture_document.h"

#include <array>
#include <span>

#include "char_map_grid.h"
#include "charset_presets.h"
#include "document.h"
#include "machine_palettes.h"

namespace tilbex {

namespace {

// The palette number that most cells give.
int MostCommonNumber(std::span<const std::uint8_t> numbers, int fallback) {
    // The mask keeps each number inside the 16 counts; with no cells nothing is counted and the
    // fallback is returned.
    std::array<std::int64_t, kPaletteMax> counts{};
    for (std::uint8_t n : numbers) ++counts[n & 15];
    const int most = MostCommon(counts);
    return most >= 0 ? most : fallback;
}

}  // namespace

void PutPictureInto(Document& document, const PictureCells& cells, const CharsetPreset* set) {
    if (set) {
        LoadPreset(document, *set);
    } else {
        document.glyphs = cells.glyphs;
        const std::vector<Rgb> palette = CellPalette(cells.machine);
        document.colors = {palette[std::size_t(MostCommonNumber(cells.papers, 0))],
                           palette[std::size_t(MostCommonNumber(cells.inks, 1))]};
        // A picture converted without a machine leaves the document's machine as it was.
        if (cells.machine) document.machine = cells.machine;
    }
    SetVisibleSize(document.map, cells.cols, cells.rows);
    const MachinePalette* palette = cells.machine ? cells.machine->palette : nullptr;
    if (palette) {
        // Comes before the cells are written, so the switch acts on the colours painted earlier
        // and not on the picture's.
        TakeColourMachine(document, *cells.machine);
        if (palette->layout == ColourLayout::C64ColourRam) document.background = cells.background;
    }
    // One bright flag serves both colours of a Spectrum cell, so either number reaching 8 sets it:
    // ink 10 on paper 0 is stored as ink 2, paper 0, bright.
    for (int y = 0; y < cells.rows; ++y)
        for (int x = 0; x < cells.cols; ++x) {
            const std::size_t cell = std::size_t(y) * std::size_t(cells.cols) + std::size_t(x);
            SetCell(document.map, x, y, cells.codes[cell]);
            // The Spectrum's bright colours are its palette's second half.
            const bool bright = palette && palette->layout == ColourLayout::SpectrumAttributes &&
                                (cells.inks[cell] >= 8 || cells.papers[cell] >= 8);
            // Without a machine's colours the picture is the document's two
            // colours, so no colour painted before may stay in its cells.
            if (palette)
                SetCellColour(document.map, x, y,
                              {std::uint8_t(bright ? cells.inks[cell] & 7 : cells.inks[cell]),
                               std::uint8_t(bright ? cells.papers[cell] & 7 : cells.papers[cell]), bright, false});
            else
                ResetCellColour(document.map, x, y);
        }
}

}  // namespace tilbex
