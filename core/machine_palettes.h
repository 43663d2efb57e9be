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

}  // namespace tilbex
