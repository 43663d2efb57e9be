#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tilbex {

// A character code of the 256-glyph set; arithmetic on codes wraps at 256.
using CharCode = std::uint8_t;

constexpr int kGlyphCount = 256;
constexpr int kGlyphBytes = 8;
constexpr int kTableBytes = kGlyphCount * kGlyphBytes;
constexpr int kGridCells = 16;  // the overview shows 16 x 16 glyphs

// Glyph c lives at bytes 8c..8c+7, row 0 first; bit 7 is the leftmost pixel,
// a set bit is ink. This is how the 8-bit machines keep fonts in memory.
using GlyphTable = std::array<std::uint8_t, kTableBytes>;

// One flag per code: which glyphs a view marks, which a map uses.
using GlyphFlags = std::array<bool, kGlyphCount>;

// Entry b is b with its bit order reversed (left-right mirror of a row).
using MirrorTable = std::array<std::uint8_t, 256>;

struct GlyphCursor {
    CharCode code = 0;
    int column = 0;  // kept within 0..15 by every caller
    int row = 0;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct ViewColors {
    Rgb paper{0, 0, 0};
    Rgb ink{255, 255, 255};
    friend bool operator==(const ViewColors&, const ViewColors&) = default;
};

CharCode CharCodeAt(int column, int row);
bool InGrid(int column, int row);  // a cell of the 16 x 16 overview
void SelectCell(GlyphCursor& cursor, int column, int row);
void MoveCursor(GlyphCursor& cursor, int dx, int dy);

// The eight row bytes of one glyph, top row first.
inline std::span<const std::uint8_t, kGlyphBytes> GlyphBytesOf(const GlyphTable& glyphs, CharCode code) {
    return std::span(glyphs).subspan(std::size_t{kGlyphBytes} * code).first<kGlyphBytes>();
}

// row is 0 (top) to 7.
std::uint8_t GlyphRow(const GlyphTable& glyphs, CharCode code, int row);
void SetGlyphRow(GlyphTable& glyphs, CharCode code, int row, int value);

// Sets (on) or clears one pixel of a glyph; x or y outside 0..7 changes
// nothing, so a stray pointer can never touch a neighbouring glyph.
void SetGlyphPixel(GlyphTable& glyphs, CharCode code, int x, int y, bool on);

void BuildMirrorTable(MirrorTable& mirror);

}  // namespace tilbex
