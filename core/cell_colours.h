#pragma once

#include <cstdint>
#include <span>

#include "char_map_grid.h"
#include "glyph_table.h"
#include "machine_palettes.h"

namespace tilbex {

// The one set of colour rules: how far apart two colours are, which of a
// palette is nearest, what a cell's colour numbers show, how a colour moves
// to another machine and the byte each machine keeps for it.

// Squared distance in RGB.
int SquaredDistance(Rgb a, Rgb b);

// The colour of the list nearest to rgb, ties to the lower number; 0 for an
// empty list.
int NearestColour(std::span<const Rgb> colours, Rgb rgb);

// The nearest entry of the palette's first count entries.
int NearestPaletteIndex(const MachinePalette& palette, Rgb rgb, int count = 16);

// The colours a painted cell shows. On the C64 the paper is the screen's
// background, its index given (or kDefaultBackground for the machine's own).
Rgb InkRgb(const MachinePalette& palette, const CellColour& colour);
Rgb PaperRgb(const MachinePalette& palette, const CellColour& colour, int background);

// The colours of the palette nearest to the given ones, with the flash kept.
// On the Spectrum both halves are tried and the
// brightness whose ink and paper lie nearer wins.
CellColour NearestCellColour(const MachinePalette& palette, Rgb ink, Rgb paper, bool flash);

// A painted colour of one palette as the nearest of another's, as switching
// machines takes it; background is the C64 screen's behind the colour.
CellColour ConvertedCellColour(const MachinePalette& from, const MachinePalette& to, const CellColour& colour,
                               int background);

// The byte the machine keeps for the cell's colour: a colour RAM nibble,
// an attribute FBPPPIII, a PC attribute byte.
std::uint8_t ColourByte(const MachinePalette& palette, const CellColour& colour);

// The colour a machine's byte stands for (the C64's paper is its default).
CellColour ColourOfByte(const MachinePalette& palette, std::uint8_t byte);

// Whether the colour is one of the machine's: ink and paper within its
// numbers, bright only on the Spectrum.
bool IsColourOf(const MachinePalette& palette, const CellColour& colour);

// Whether the byte is one the machine keeps for a colour (no C64 colour
// above 15).
bool IsColourByteOf(const MachinePalette& palette, std::uint8_t byte);

}  // namespace tilbex
