#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "charset_presets.h"
#include "document.h"
#include "paint_colour.h"

namespace tilbex {

// $D021 (the background), $D022, $D023 and $D024 as colour numbers.
using C64Registers = std::array<std::uint8_t, 4>;

// The C64's colour RAM: bit 3 of a cell's colour makes it a multicolour cell.
constexpr int kMulticolourBit = 8;

// The document's machine has screen modes (the C64) and shows its palette.
bool HasScreenModes(const Document& document);

// The mode the document is drawn in: its own while its machine has modes,
// Hires otherwise.
ScreenMode ShownMode(const Document& document);

// The registers as the document sets them, $D021 its background.
C64Registers RegistersOf(const Document& document);

// Whether a mode uses a register (0..3 for $D021..$D024): Hires only the
// background, Multicolour all but $D024, Extended background all four.
bool RegisterInUse(ScreenMode mode, int reg);

// The machine's mode of that name ("hires", "multicolour", "extended").
std::optional<ScreenMode> ModeNamed(const CharsetPreset& machine, std::string_view name);
std::string_view ModeName(ScreenMode mode);

// How one cell looks: which glyph it shows and its colours. A hires cell
// draws bit 0 as colours[0] and bit 1 as colours[1]; a multicolour cell
// draws each bit pair (bits 7-6 leftmost) as two pixels in colours[pair].
struct CellLook {
    CharCode glyph;
    bool multicolour;
    std::array<std::uint8_t, 4> colours;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

// A cell of screen code and colour RAM value (0..15) as the mode draws it.
// Inline, as the map's renderer asks for every cell it draws.
inline CellLook C64CellLook(ScreenMode mode, const C64Registers& registers, CharCode code, int colour) {
    const std::uint8_t ink = std::uint8_t(colour & 15);
    switch (mode) {
        case ScreenMode::Multicolour:
            if (ink & kMulticolourBit)
                return {code, true, {registers[0], registers[1], registers[2], std::uint8_t(ink & 7)}};
            return {code, false, {registers[0], ink, 0, 0}};
        case ScreenMode::ExtendedBackground:
            return {CharCode(code & 63), false, {registers[std::size_t(code >> 6)], ink, 0, 0}};
        case ScreenMode::Hires:
            break;
    }
    return {code, false, {registers[0], ink, 0, 0}};
}

// The colour index (into CellLook::colours) of pixel x (0 leftmost) of a
// glyph row byte.
inline int LookPixel(const CellLook& look, std::uint8_t byte, int x) {
    return look.multicolour ? (byte >> (6 - (x & ~1))) & 3 : (byte >> (7 - x)) & 1;
}

// The colour RAM value of a cell: its painted ink, or the machine's default.
inline int CellColourNibble(const CharMapGrid& map, const MachinePalette& palette, int x, int y) {
    const std::size_t i = CellIndex(map, x, y);
    return map.flags[i] & kCellPainted ? map.colours[i] & 15 : palette.preset.ink;
}

// Sets the double-wide pixel pairColumn (0..3, 0 leftmost) of a glyph row
// to a bit pair 0..3.
void SetGlyphPair(GlyphTable& glyphs, CharCode code, int pairColumn, int row, int pair);

// Each visible cell's look, row by row, in Multicolour and Extended
// background mode; empty in Hires, where cells show their paper and ink.
std::vector<CellLook> VisibleCellLooks(const Document& document);

// The document's machine has modes and the user has chosen one other than
// Hires, or a shared colour: files then keep the mode and the registers,
// and without them stay as they were before modes existed.
bool ModesInUse(const Document& document);

// The registers a C64 screen is exported with while ModesInUse; nothing
// otherwise.
std::optional<C64Registers> ExportedRegisters(const Document& document);

// In Multicolour mode the overview and the glyph editor show every glyph as
// a cell in the paint colour shows it (the glyph field is 0); nothing in the
// other modes, where they draw in the views' paper and ink.
std::optional<CellLook> GlyphViewLook(const Document& document, const PaintColour& paint);

// The glyph editor paints double-wide pixels: the paint colour makes cells
// multicolour in Multicolour mode.
bool EditsMulticolourGlyph(const Document& document, const PaintColour& paint);

}  // namespace tilbex
