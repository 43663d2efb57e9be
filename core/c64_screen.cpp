/*
 * Works out how cells look under the C64's screen modes and which register values go with them.
 * ShownMode and RegistersOf read the document, and VisibleCellLooks and GlyphViewLook feed both to
 * C64CellLook. These two dereference the shown palette only after ShownMode has given a mode other
 * than Hires, which it does only while there is a palette.
 */
#include "c64_screen.h"

#include <algorithm>

namespace tilbex {

bool HasScreenModes(const Document& document) {
    const MachinePalette* palette = ShownPalette(document);
    // The palette is tested first because the machine is dereferenced here without a test of its
    // own.
    return palette && !document.machine->modes.empty();
}

ScreenMode ShownMode(const Document& document) { return HasScreenModes(document) ? document.mode : ScreenMode::Hires; }

C64Registers RegistersOf(const Document& document) {
    // The default marker is compared before masking, since & 15 would turn it into an ordinary
    // colour number.
    const int background =
        document.background == kDefaultBackground ? kC64Palette.preset.paper : document.background & 15;
    return {std::uint8_t(background), document.sharedColours[0], document.sharedColours[1], document.sharedColours[2]};
}

bool RegisterInUse(ScreenMode mode, int reg) {
    switch (mode) {
        case ScreenMode::Hires:
            return reg == 0;
        case ScreenMode::Multicolour:
            return reg >= 0 && reg < 3;
        case ScreenMode::ExtendedBackground:
            return reg >= 0 && reg < 4;
    }
    return false;
}

std::optional<ScreenMode> ModeNamed(const CharsetPreset& machine, std::string_view name) {
    const auto it = std::find_if(machine.modes.begin(), machine.modes.end(),
                                 [name](const MachineMode& mode) { return mode.name == name; });
    if (it == machine.modes.end()) return std::nullopt;
    return it->mode;
}

std::string_view ModeName(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::Hires:
            return "hires";
        case ScreenMode::Multicolour:
            return "multicolour";
        case ScreenMode::ExtendedBackground:
            return "extended";
    }
    return {};
}

std::vector<CellLook> VisibleCellLooks(const Document& document) {
    const ScreenMode mode = ShownMode(document);
    // Besides giving Hires its empty result, this return guards the palette dereference below.
    if (mode == ScreenMode::Hires) return {};
    const C64Registers registers = RegistersOf(document);
    const MachinePalette& palette = *ShownPalette(document);
    const CharMapGrid& map = document.map;
    std::vector<CellLook> looks;
    looks.reserve(std::size_t(map.cols) * std::size_t(map.rows));
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x)
            looks.push_back(
                C64CellLook(mode, registers, CharCode(CellAt(map, x, y)), CellColourNibble(map, palette, x, y)));
    return looks;
}

bool ModesInUse(const Document& document) {
    // Asks the machine directly, not HasScreenModes, so a chosen mode counts even while the
    // palette is not shown.
    return document.machine && !document.machine->modes.empty() &&
           (document.mode != ScreenMode::Hires || document.sharedColours != kStartSharedColours);
}

std::optional<C64Registers> ExportedRegisters(const Document& document) {
    if (!HasScreenModes(document) || !ModesInUse(document)) return std::nullopt;
    return RegistersOf(document);
}

void SetGlyphPair(GlyphTable& glyphs, CharCode code, int pairColumn, int row, int pair) {
    std::uint8_t& byte = glyphs[std::size_t(code) * kGlyphBytes + std::size_t(row & 7)];
    // Pair column 1 gives shift 4: setting pair 2 in $FF clears bits 5-4 ($CF), then sets bit 5
    // ($EF). Columns and rows out of range wrap through the masks.
    const int shift = 6 - 2 * (pairColumn & 3);
    byte = std::uint8_t((byte & ~(3 << shift)) | (pair & 3) << shift);
}

std::optional<CellLook> GlyphViewLook(const Document& document, const PaintColour& paint) {
    if (ShownMode(document) != ScreenMode::Multicolour) return std::nullopt;
    const CellColour colour = PaintColourOrDefault(paint, document, *ShownPalette(document));
    return C64CellLook(ScreenMode::Multicolour, RegistersOf(document), 0, colour.ink);
}

bool EditsMulticolourGlyph(const Document& document, const PaintColour& paint) {
    const std::optional<CellLook> look = GlyphViewLook(document, paint);
    // A look alone is not enough: in Multicolour mode an ink below 8 still gives a hires cell.
    return look && look->multicolour;
}

}  // namespace tilbex
