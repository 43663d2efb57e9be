#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "char_map_grid.h"
#include "glyph_table.h"

namespace tilbex {

// How a machine keeps the colour of a character cell.
enum class ColourLayout {
    C64ColourRam,        // one ink nibble per cell; the paper is the screen's background
    SpectrumAttributes,  // FBPPPIII: flash, bright, paper 0..7, ink 0..7
    PcAttributes,        // blink, background 0..7, foreground 0..15
};

// The palette of a machine whose screen has a colour per cell. Every
// palette has 16 entries; the ZX Spectrum's are its eight colours at normal
// brightness, then bright.
struct MachinePalette {
    ColourLayout layout;
    std::array<Rgb, 16> colours;
    std::array<std::string_view, 16> names;  // as the machine's manuals call them
    int inks;                                // inks a cell can take: 16, or 8 on the Spectrum
    int papers;                              // papers (the C64's backgrounds)
    CellColour preset;                       // the built-in set's paper and ink
};

// Objects rather than functions, so that the machine table, which points
// at them, is complete before any other start-up code runs.
extern const MachinePalette kC64Palette;
extern const MachinePalette kSpectrumPalette;
extern const MachinePalette kCgaPalette;

// The colours a painted cell shows. On the C64 the paper is the screen's
// background, its index given (or kDefaultBackground for the machine's own).
Rgb InkRgb(const MachinePalette& palette, const CellColour& colour);
Rgb PaperRgb(const MachinePalette& palette, const CellColour& colour, int background);

// The colours of the palette nearest to the given ones (by distance in
// RGB), with the flash kept.
CellColour NearestCellColour(const MachinePalette& palette, Rgb ink, Rgb paper, bool flash);

// A painted colour of one palette as the nearest of another's, as switching
// machines takes it; background is the C64 screen's behind the colour.
CellColour ConvertedCellColour(const MachinePalette& from, const MachinePalette& to, const CellColour& colour,
                               int background);

// The nearest entry of the first count entries.
int NearestPaletteIndex(const MachinePalette& palette, Rgb rgb, int count = 16);

// The byte the machine keeps for the cell's colour: a colour RAM nibble,
// an attribute FBPPPIII, a PC attribute byte.
std::uint8_t ColourByte(const MachinePalette& palette, const CellColour& colour);

}  // namespace tilbex
