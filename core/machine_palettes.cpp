/*
 * Holds the constant colour tables of three machines: the C64, the Spectrum and the PC's CGA. Each
 * entry's position is the machine's own colour number, so reordering a table changes what stored
 * numbers mean. Constant initialisation makes the tables ready before any dynamic initialiser
 * runs.
 */
#include "machine_palettes.h"

namespace tilbex {

namespace {

// Takes 0xRRGGBB; 0x813338 gives red 129, green 51, blue 56.
constexpr Rgb FromHex(std::uint32_t hex) {
    return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8 & 255), std::uint8_t(hex & 255)};
}

}  // namespace

// The colodore palette, whose blue and light blue are the built-in set's
// paper and ink.
constinit const MachinePalette kC64Palette{
    ColourLayout::C64ColourRam,
    {FromHex(0x000000), FromHex(0xFFFFFF), FromHex(0x813338), FromHex(0x75CEC8), FromHex(0x8E3C97), FromHex(0x56AC4D),
     FromHex(0x2E2C9B), FromHex(0xEDF171), FromHex(0x8E5029), FromHex(0x553800), FromHex(0xC46C71), FromHex(0x4A4A4A),
     FromHex(0x7B7B7B), FromHex(0xA9FF9F), FromHex(0x706DEB), FromHex(0xB2B2B2)},
    {"black", "white", "red", "cyan", "purple", "green", "blue", "yellow", "orange", "brown", "light red", "dark grey",
     "grey", "light green", "light blue", "light grey"},
    16,
    16,
    {14, 6, false, false},
};

namespace {

// Bit 0 of a colour number is blue, bit 1 red, bit 2 green; a lit component
// is 203 at normal brightness and 255 bright.
constexpr std::array<Rgb, 16> SpectrumColours() {
    std::array<Rgb, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t lit = i < 8 ? 203 : 255;
        // Bit 3 only picks the level: 6 gives (203, 203, 0) and 14 gives (255, 255, 0), while 0
        // and 8 are both black.
        colours[std::size_t(i)] = {std::uint8_t(i & 2 ? lit : 0), std::uint8_t(i & 4 ? lit : 0),
                                   std::uint8_t(i & 1 ? lit : 0)};
    }
    return colours;
}

}  // namespace

// Eight names serve sixteen colours, since 8..15 repeat 0..7 at the bright level.
constinit const MachinePalette kSpectrumPalette{
    ColourLayout::SpectrumAttributes,
    SpectrumColours(),
    {"black", "blue", "red", "magenta", "green", "cyan", "yellow", "white"},
    8,
    8,
    {0, 7, false, false},
};

// Bit 1 is green and bit 2 red here, the reverse of the Spectrum; colour 6 has its green halved,
// making brown.
constinit const MachinePalette kCgaPalette{
    ColourLayout::PcAttributes,
    {FromHex(0x000000), FromHex(0x0000AA), FromHex(0x00AA00), FromHex(0x00AAAA), FromHex(0xAA0000), FromHex(0xAA00AA),
     FromHex(0xAA5500), FromHex(0xAAAAAA), FromHex(0x555555), FromHex(0x5555FF), FromHex(0x55FF55), FromHex(0x55FFFF),
     FromHex(0xFF5555), FromHex(0xFF55FF), FromHex(0xFFFF55), FromHex(0xFFFFFF)},
    {"black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey", "dark grey", "light blue",
     "light green", "light cyan", "light red", "light magenta", "yellow", "white"},
    16,
    8,
    {15, 0, false, false},
};

}  // namespace tilbex
