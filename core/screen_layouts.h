#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "cell_block.h"
#include "document.h"

namespace tilbex {

// The visible map as the machines keep a screen in memory. Each is empty
// when the document's machine keeps no such screen.

// One colour byte per visible cell, row by row: C64 colour RAM (0..15), ZX
// Spectrum attributes (FBPPPIII) or PC attribute bytes (blink, background,
// foreground). Cells holding the default give the machine's default:
// 14 on the C64, paper 7 ink 0 on the Spectrum, 0x0F on the PC.
std::vector<std::uint8_t> VisibleColourBytes(const Document& document);

// What the source formats' comments call the colour bytes of the
// document's machine ("C64 colour RAM, one colour 0-15 each").
std::string_view ColourBytesName(const Document& document);

// An IBM PC text screen as it lies at B800:0000: code, attribute, code,
// attribute ... row by row.
std::vector<std::uint8_t> PcTextMemory(const Document& document);

// A ZX Spectrum screen file (.scr) of a 32 x 24 map: the 6,144 bytes of
// the bitmap in the machine's line order (the screen in thirds of 64 lines;
// within a third, pixel line 0 of all 8 character rows, then line 1, ...),
// then the 768 attribute bytes.
constexpr int kSpectrumColumns = 32;
constexpr int kSpectrumRows = 24;
constexpr std::size_t kSpectrumBitmapBytes = 6144;
constexpr std::size_t kSpectrumScreenBytes = 6912;
std::vector<std::uint8_t> SpectrumScreen(const Document& document);

// The byte offset of pixel line y (0..191) and byte column x (0..31) in a
// Spectrum bitmap: 010 y7 y6 y2 y1 y0 | y5 y4 y3 x4 x3 x2 x1 x0 of the
// address from 0x4000.
std::size_t SpectrumBitmapOffset(int y, int x);

// The paper and ink of each visible cell as drawn, row by row.
std::vector<ViewColors> VisibleCellColours(const Document& document);

// The paper and ink of each of the block's cells as the document's map
// draws them, row by row.
std::vector<ViewColors> BlockCellColours(const Document& document, const CellBlock& block);

}  // namespace tilbex
