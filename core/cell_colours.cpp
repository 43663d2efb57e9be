/*
 * Matches cell colours to a machine's palette and packs them into the byte that machine stores.
 * Conversion between machines goes through RGB: InkRgb and PaperRgb look up what a cell shows, and
 * NearestCellColour finds the closest pair the target can show. ColourByte and ColourOfByte are a
 * pair for each layout, and IsColourByteOf relies on them agreeing, so a change to one needs the
 * same change in the other.
 */
#include "cell_colours.h"

#include <limits>

namespace tilbex {

namespace {

// The Spectrum's ink and paper share one brightness.
int BrightOffset(const MachinePalette& palette, const CellColour& colour) {
    // Palette entries 0 to 7 are the normal colours and 8 to 15 the bright ones, so brightness
    // moves ink and paper together by 8.
    return palette.layout == ColourLayout::SpectrumAttributes && colour.bright ? 8 : 0;
}

// The nearest of count palette entries from first on, as an offset from first.
int NearestFrom(const MachinePalette& palette, Rgb rgb, int first, int count) {
    return NearestColour(std::span(palette.colours).subspan(std::size_t(first), std::size_t(count)), rgb);
}

}  // namespace

// The square root is left out because only the order of distances matters. With channels of 0 to
// 255 the largest sum is 3 x 255 x 255 = 195,075, well within an int.
int SquaredDistance(Rgb a, Rgb b) {
    const int dr = a.red - b.red;
    const int dg = a.green - b.green;
    const int db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

int NearestColour(std::span<const Rgb> colours, Rgb rgb) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const int d = SquaredDistance(rgb, colours[i]);
        // The strict comparison gives a tie to the lower index. An empty list yields 0, so callers
        // must not take the result as proof that an entry exists.
        if (d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

int NearestPaletteIndex(const MachinePalette& palette, Rgb rgb, int count) { return NearestFrom(palette, rgb, 0, count); }

Rgb InkRgb(const MachinePalette& palette, const CellColour& colour) {
    return palette.colours[std::size_t((colour.ink % palette.inks) + BrightOffset(palette, colour))];
}

Rgb PaperRgb(const MachinePalette& palette, const CellColour& colour, int background) {
    // The C64 has one background for the whole screen, so the cell's own paper is ignored here.
    if (palette.layout == ColourLayout::C64ColourRam)
        return palette.colours[std::size_t(background == kDefaultBackground ? palette.preset.paper : background & 15)];
    return palette.colours[std::size_t((colour.paper % palette.papers) + BrightOffset(palette, colour))];
}

CellColour NearestCellColour(const MachinePalette& palette, Rgb ink, Rgb paper, bool flash) {
    // Outside the Spectrum, ink and paper are independent, so each can be matched alone.
    if (palette.layout != ColourLayout::SpectrumAttributes)
        return {std::uint8_t(NearestFrom(palette, ink, 0, palette.inks)),
                std::uint8_t(NearestFrom(palette, paper, 0, palette.papers)), false, flash};
    CellColour best;
    int bestDistance = std::numeric_limits<int>::max();
    // Ink and paper must come from the same half, so each half is tried with its best pair and the
    // summed errors decide. Errors of 0 and 1,600 beat 900 and 900, although the second half has
    // the closer paper. A tie keeps the normal half, which is tried first.
    for (const int half : {0, 8}) {
        const CellColour c{std::uint8_t(NearestFrom(palette, ink, half, 8)),
                           std::uint8_t(NearestFrom(palette, paper, half, 8)), half == 8, flash};
        const int d = SquaredDistance(ink, InkRgb(palette, c)) +
                      SquaredDistance(paper, PaperRgb(palette, c, kDefaultBackground));
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

CellColour ConvertedCellColour(const MachinePalette& from, const MachinePalette& to, const CellColour& colour,
                               int background) {
    return NearestCellColour(to, InkRgb(from, colour), PaperRgb(from, colour, background), colour.flash);
}

std::uint8_t ColourByte(const MachinePalette& palette, const CellColour& colour) {
    switch (palette.layout) {
        case ColourLayout::C64ColourRam:
            return std::uint8_t(colour.ink & 15);
        case ColourLayout::SpectrumAttributes:
            // Flash with paper 6 and ink 2 gives 128 + 48 + 2 = 178.
            return std::uint8_t((colour.flash ? 128 : 0) | (colour.bright ? 64 : 0) | (colour.paper & 7) << 3 |
                                (colour.ink & 7));
        case ColourLayout::PcAttributes:
            // Paper gets three bits, as bit 7 holds flash: paper 1 with ink 14 gives 16 + 14 = 30.
            // Brightness has no bit of its own and is dropped.
            return std::uint8_t((colour.flash ? 128 : 0) | (colour.paper & 7) << 4 | (colour.ink & 15));
    }
    return 0;
}

CellColour ColourOfByte(const MachinePalette& palette, std::uint8_t byte) {
    switch (palette.layout) {
        case ColourLayout::C64ColourRam:
            // The byte holds no paper, so the machine's default fills it in.
            return {std::uint8_t(byte & 15), palette.preset.paper, false, false};
        case ColourLayout::SpectrumAttributes:
            return {std::uint8_t(byte & 7), std::uint8_t(byte >> 3 & 7), bool(byte & 64), bool(byte & 128)};
        case ColourLayout::PcAttributes:
            return {std::uint8_t(byte & 15), std::uint8_t(byte >> 4 & 7), false, bool(byte & 128)};
    }
    return {};
}

bool IsColourOf(const MachinePalette& palette, const CellColour& colour) {
    return colour.ink < palette.inks && colour.paper < palette.papers &&
           (!colour.bright || palette.layout == ColourLayout::SpectrumAttributes);
}

bool IsColourByteOf(const MachinePalette& palette, std::uint8_t byte) {
    // A byte belongs to the palette if it survives decoding and encoding. Only the C64 layout can
    // fail: $1E decodes to ink 14 and comes back as $0E, while the other two use all eight bits.
    return ColourByte(palette, ColourOfByte(palette, byte)) == byte;
}

}  // namespace tilbex
