/*
 * Ties machine names to a colour rule and a palette in a constant table and looks names up in it.
 * Each row holds just a span onto one of the palette arrays, so those need static storage and must
 * be defined before the table. The pointer handed out refers to the table itself, stays valid for
 * the whole run and must not be freed.
 */
#include "machine_colours.h"

#include <algorithm>
#include <array>

namespace tilbex {

namespace {

// Splits 0xRRGGBB into its bytes; the shift binds tighter than the mask. 0x813338 gives 129, 51,
// 56.
constexpr Rgb Hex(unsigned value) {
    return {std::uint8_t(value >> 16), std::uint8_t(value >> 8 & 255), std::uint8_t(value & 255)};
}

// The colodore palette, whose blue and light blue are the C64 set's paper
// and ink.
constexpr std::array<Rgb, 16> kC64{Hex(0x000000), Hex(0xFFFFFF), Hex(0x813338), Hex(0x75CEC8),
                                    Hex(0x8E3C97), Hex(0x56AC4D), Hex(0x2E2C9B), Hex(0xEDF171),
                                    Hex(0x8E5029), Hex(0x553800), Hex(0xC46C71), Hex(0x4A4A4A),
                                    Hex(0x7B7B7B), Hex(0xA9FF9F), Hex(0x706DEB), Hex(0xB2B2B2)};

// Colour bits G R B; a lit component is 203 at normal level (the set's
// paper) and 255 when bright.
constexpr std::array<Rgb, 16> SpectrumPalette() {
    std::array<Rgb, 16> palette{};
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t lit = i < 8 ? 203 : 255;
        const int c = i & 7;
        // Rgb takes red first, but red is bit 1, so the bits are tested in the order 2, 4, 1.
        // Entry 10 has c = 2 and becomes bright red: 255, 0, 0.
        palette[std::size_t(i)] = {std::uint8_t(c & 2 ? lit : 0), std::uint8_t(c & 4 ? lit : 0),
                                   std::uint8_t(c & 1 ? lit : 0)};
    }
    return palette;
}
constexpr std::array<Rgb, 16> kSpectrum = SpectrumPalette();

constexpr std::array<Rgb, 16> kCga{Hex(0x000000), Hex(0x0000AA), Hex(0x00AA00), Hex(0x00AAAA),
                                    Hex(0xAA0000), Hex(0xAA00AA), Hex(0xAA5500), Hex(0xAAAAAA),
                                    Hex(0x555555), Hex(0x5555FF), Hex(0x55FF55), Hex(0x55FFFF),
                                    Hex(0xFF5555), Hex(0xFF55FF), Hex(0xFFFF55), Hex(0xFFFFFF)};

constexpr std::array<MachineColours, 4> kMachineColours{{
    {"c64-caps", CellColourRule::C64, kC64},
    {"zx-spectrum", CellColourRule::Spectrum, kSpectrum},
    {"ibm-pc-cga", CellColourRule::Pc, kCga},
    {"ibm-pc-866", CellColourRule::Pc, kCga},
}};

}  // namespace

const MachineColours* FindMachineColours(std::string_view machine) {
    // Names must match exactly, case included.
    const auto found = std::find_if(kMachineColours.begin(), kMachineColours.end(),
                                    [machine](const MachineColours& m) { return m.machine == machine; });
    return found == kMachineColours.end() ? nullptr : &*found;
}

}  // namespace tilbex
