#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "glyph_table.h"
#include "picture_progress.h"

namespace tilbex {

struct CharsetPreset;

// A picture as rows of 8-bit red, green, blue triples.
struct RgbPicture {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;  // at least 3 * width
};

// A cell's 64 pixels as bits: bit 8y + 7 - x is pixel (x, y), so byte y is
// glyph row y with its leftmost pixel in bit 7.
using Pattern = std::uint64_t;

constexpr int kPaletteMax = 16;

// How the machine's screen gives a cell its two colours.
enum class CellColourRule {
    OnePair,   // one paper and one ink for the whole screen
    C64,       // one background for the screen, an ink (0..15) per cell
    Spectrum,  // ink and paper 0..7 per cell, both at normal or both at bright level
    Pc,        // foreground 0..15 and background 0..7 per cell
};

// The colours a conversion draws with: the machine's palette, or its paper
// and ink (black and white for none).
struct PicturePalette {
    CellColourRule rule = CellColourRule::OnePair;
    std::vector<Rgb> colours;
    // The lowest number with the same colour: the Spectrum's black is 0 and 8.
    std::array<std::uint8_t, kPaletteMax> canonical{};
};

PicturePalette PicturePaletteFor(const CharsetPreset* machine);

// The colours the cells' palette numbers stand for.
std::vector<Rgb> CellPalette(const CharsetPreset* machine);

// The pixels of each cell as the canonical numbers of their nearest palette
// colours, 64 per cell; a pixel past the picture's edge is kOutside.
constexpr std::uint8_t kOutside = 255;
struct MappedCells {
    int cols = 0;
    int rows = 0;
    std::vector<std::uint8_t> pixels;
    std::array<std::int64_t, kPaletteMax> counts{};  // over the whole picture
};

// False once cancelled.
bool MapPixels(const RgbPicture& picture, const PicturePalette& palette, MappedCells& mapped, ProgressReport& progress);

// What a cell must show, once its two colours are chosen.
struct CellTarget {
    Pattern ink = 0;      // pixels of the ink colour
    Pattern care = 0;     // pixels of the ink or the paper colour: the only ones a glyph can draw right
    Pattern pattern = 0;  // every pixel as the nearer of the two colours
    Pattern inside = 0;   // pixels of the picture; those past its edge must show the paper
    int fixedWrong = 0;   // pixels of neither colour: wrong whatever the glyph
    std::uint8_t inkIndex = 1;
    std::uint8_t paperIndex = 0;
    bool swappable = false;  // either colour may take the role of ink
};

// The colours of the whole screen: the C64's background (-1 elsewhere), and
// the ink of its cells that show only the background.
struct ScreenColours {
    int background = -1;
    int spareInk = 1;
};

// The C64's background is the colour that leaves the fewest pixels of
// neither of a cell's two colours, ties to the most common colour.
ScreenColours ChooseScreenColours(const MappedCells& mapped, const PicturePalette& palette);

// Each cell's two colours: those that leave the fewest pixels wrong, by the
// machine's rule.
std::vector<CellTarget> ChooseCellColours(const MappedCells& mapped, const PicturePalette& palette,
                                          const ScreenColours& screen);

// The most common number of counts, ties to the lower, skipping `except`;
// -1 when none is counted.
int MostCommon(std::span<const std::int64_t> counts, int except = -1);

}  // namespace tilbex
