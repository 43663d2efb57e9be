/*
 * Turns an RGB picture into 8x8 cells of two colours each, within a machine's colour rules.
 * PicturePaletteFor gives the palette, MapPixels the nearest palette number of every pixel,
 * ChooseScreenColours the background that C64 cells share, and ChooseCellColours each cell's ink,
 * paper and bit patterns. They run in that order, each working from the results before it. Pixels
 * hold canonical numbers, the first of equal palette entries, so a colour listed twice is counted
 * once.
 */
#include "picture_colours.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "cell_colours.h"
#include "charset_presets.h"
#include "machine_palettes.h"

namespace tilbex {

namespace {

CellColourRule RuleOf(ColourLayout layout) {
    switch (layout) {
        case ColourLayout::C64ColourRam:
            return CellColourRule::C64;
        case ColourLayout::SpectrumAttributes:
            return CellColourRule::Spectrum;
        case ColourLayout::PcAttributes:
            return CellColourRule::Pc;
    }
    // Reached only by a value outside the enumerators.
    return CellColourRule::OnePair;
}

// The nearest palette colour, remembered for recent colours: pictures
// repeat their colours, and photographs their neighbours' colours.
class RememberedNearest {
public:
    explicit RememberedNearest(const PicturePalette& palette) : palette_(palette) {}

    std::uint8_t operator()(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::uint32_t key = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
        // The product wraps at 32 bits and its top 12 bits pick one of 4096 slots. Colours that
        // share a slot replace each other, which costs a new search but never gives a wrong
        // answer, as the whole key is compared.
        const std::size_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        if (keys_[slot] != key) {
            keys_[slot] = key;
            values_[slot] = palette_.canonical[std::size_t(NearestColour(palette_.colours, Rgb{r, g, b}))];
        }
        return values_[slot];
    }

private:
    static constexpr int kSlotBits = 12;

    // Held by reference, so the palette must outlive this object.
    const PicturePalette& palette_;
    // Keys use 24 bits, so the starting value of all ones matches no colour and the first look at
    // a slot always searches.
    std::vector<std::uint32_t> keys_ = std::vector<std::uint32_t>(std::size_t{1} << kSlotBits, 0xFFFFFFFFu);
    std::vector<std::uint8_t> values_ = std::vector<std::uint8_t>(std::size_t{1} << kSlotBits, 0);
};

using Counts = std::array<std::int64_t, kPaletteMax>;

Counts CellCounts(std::span<const std::uint8_t, 64> pixels) {
    Counts counts{};
    // Pixels past the picture's edge have no colour, so the counts of an edge cell add up to less
    // than 64.
    for (std::uint8_t p : pixels)
        if (p != kOutside) ++counts[p];
    return counts;
}

std::span<const std::uint8_t, 64> CellPixels(const MappedCells& mapped, std::size_t cell) {
    return std::span(mapped.pixels).subspan(cell * 64).first<64>();
}

// The two colours of a cell with per-cell colours, among the first `count`
// from `first` on: the two that draw the most of its pixels, then those
// whose other-brightness twins (twin = number ^ 8) draw the most, then the
// lower; one the cell does not show is a contrast to the other.
std::pair<int, int> TwoColours(const Counts& counts, int first, int count, int twin) {
    // A twin draws at most 64 pixels, so the factor 65 lets it settle ties only: 10 pixels score
    // 650, while 9 with a twin of 55 score 640.
    const auto score = [&](int c) {
        return counts[std::size_t(c)] * 65 + (twin ? counts[std::size_t(c ^ twin)] : 0);
    };
    int a = -1;
    int b = -1;
    for (int c = first; c < first + count; ++c) {
        // The strict comparison keeps the lower number on a tie, and a beaten leader moves down to
        // second place.
        if (a < 0 || score(c) > score(a)) {
            b = a;
            a = c;
        } else if (b < 0 || score(c) > score(b)) {
            b = c;
        }
    }
    // A score of 0 means that neither the colour nor its twin is in the cell. In the bright half,
    // a cell of only 10 gets 8 as its second colour, and a cell of only 8 gets 15.
    if (score(b) == 0) b = a == first ? first + 7 : first;
    return {a, b};
}

// The Spectrum's cell: normal or bright, whichever leaves fewer pixels
// wrong (ties to normal); black is number 0 in both halves.
std::pair<int, int> SpectrumColours(const Counts& canonical) {
    Counts counts = canonical;
    // Black is counted under 0 alone, so without this copy the bright half would seem to draw none
    // of it.
    counts[8] = counts[0];
    const auto wrong = [&](std::pair<int, int> two) {
        // Both halves are judged on the same cell, so the negated number of drawn pixels ranks
        // them as the wrong pixels would: 40 drawn gives -40, which beats -30.
        return -counts[std::size_t(two.first)] - (two.second == two.first ? 0 : counts[std::size_t(two.second)]);
    };
    const std::pair<int, int> normal = TwoColours(counts, 0, 8, 8);
    const std::pair<int, int> bright = TwoColours(counts, 8, 8, 8);
    return wrong(bright) < wrong(normal) ? bright : normal;
}

// The pixels and roles of a cell whose two colours are chosen.
CellTarget TargetOf(std::span<const std::uint8_t, 64> pixels, const PicturePalette& palette, CellTarget cell) {
    // Pixels are compared by canonical number, because a chosen index such as bright black's 8 may
    // never occur among them.
    const int ink = palette.canonical[cell.inkIndex];
    const int paper = palette.canonical[cell.paperIndex];
    const Rgb inkRgb = palette.colours[cell.inkIndex];
    const Rgb paperRgb = palette.colours[cell.paperIndex];
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t p = pixels[std::size_t(i)];
        if (p == kOutside) continue;
        // Each row is a byte with its leftmost pixel in the top bit: pixel 0 is bit 7, pixel 7 is
        // bit 0 and pixel 8 is bit 15.
        const Pattern bit = Pattern{1} << (8 * (i / 8) + 7 - i % 8);
        cell.inside |= bit;
        // With both roles the same colour no glyph can change the result, so care stays empty and
        // other colours are fixed errors.
        if (ink == paper) {
            if (p != ink) ++cell.fixedWrong;
        } else if (p == ink) {
            cell.ink |= bit;
            cell.care |= bit;
        } else if (p == paper) {
            cell.care |= bit;
        } else {
            // Wrong whichever role it takes, so it stays out of care; the nearer colour, paper on
            // a tie, only shapes the pattern.
            ++cell.fixedWrong;
            const Rgb c = palette.colours[p];
            if (SquaredDistance(inkRgb, c) < SquaredDistance(paperRgb, c)) cell.ink |= bit;
        }
    }
    // The pattern must be copied before the mask, as it keeps the guessed pixels that ink then
    // loses.
    cell.pattern = cell.ink;
    cell.ink &= cell.care;
    // A cell at the picture's edge keeps its paper past the edge, so its
    // roles stay.
    if (ink == paper || cell.inside != ~Pattern{0}) cell.swappable = false;
    // Of two equal choices the one with less ink: its pattern is the same
    // as that of the same shape in other colours.
    const int inkPixels = std::popcount(cell.pattern);
    const int paperPixels = std::popcount(cell.inside) - inkPixels;
    // A cell with 40 ink pixels becomes one with 24. At 32 each, the lower palette number ends up
    // as the paper.
    if (cell.swappable && (inkPixels > paperPixels || (inkPixels == paperPixels && cell.inkIndex < cell.paperIndex))) {
        std::swap(cell.inkIndex, cell.paperIndex);
        cell.pattern = cell.inside & ~cell.pattern;
        cell.ink = cell.care & ~cell.ink;
    }
    return cell;
}

CellTarget ChooseCell(std::span<const std::uint8_t, 64> pixels, const PicturePalette& palette,
                      const ScreenColours& screen) {
    const Counts counts = CellCounts(pixels);
    CellTarget cell;
    switch (palette.rule) {
        case CellColourRule::OnePair:
            cell.inkIndex = 1;
            cell.paperIndex = 0;
            break;
        case CellColourRule::C64: {
            const int ink = MostCommon(counts, screen.background);
            // A cell showing nothing but the background has no ink of its own and takes the spare
            // one.
            cell.inkIndex = std::uint8_t(ink >= 0 ? ink : screen.spareInk);
            cell.paperIndex = std::uint8_t(screen.background);
            break;
        }
        case CellColourRule::Spectrum: {
            const auto [a, b] = SpectrumColours(counts);
            cell.paperIndex = std::uint8_t(a);
            cell.inkIndex = std::uint8_t(b);
            // Both colours come from the same brightness half, so either may be the paper.
            cell.swappable = true;
            break;
        }
        case CellColourRule::Pc: {
            const auto [a, b] = TwoColours(counts, 0, 16, 0);
            // The background is one of 0..7.
            if (a < 8) {
                cell.paperIndex = std::uint8_t(a);
                cell.inkIndex = std::uint8_t(b);
                // Roles may swap only if the second colour can be a background as well.
                cell.swappable = b < 8;
            } else {
                // The commonest colour can only be ink here, and the other is forced into 0..7: 12
                // becomes 4, and pixels of 12 are then treated as a colour the cell lacks.
                cell.paperIndex = std::uint8_t(b & 7);
                cell.inkIndex = std::uint8_t(a);
            }
            break;
        }
    }
    return TargetOf(pixels, palette, cell);
}

}  // namespace

PicturePalette PicturePaletteFor(const CharsetPreset* machine) {
    PicturePalette palette;
    if (const MachinePalette* colours = machine ? machine->palette : nullptr) {
        palette.rule = RuleOf(colours->layout);
        palette.colours.assign(colours->colours.begin(), colours->colours.end());
    } else if (machine) {
        // Paper is number 0 and ink number 1, the indices that ChooseCell gives to OnePair cells.
        palette.colours = {machine->paper, machine->ink};
    } else {
        palette.colours = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    }
    for (std::size_t i = 0; i < palette.colours.size(); ++i) {
        // The search always succeeds, at the latest at entry i itself.
        const auto first = std::find(palette.colours.begin(), palette.colours.end(), palette.colours[i]);
        palette.canonical[i] = std::uint8_t(first - palette.colours.begin());
    }
    return palette;
}

std::vector<Rgb> CellPalette(const CharsetPreset* machine) { return PicturePaletteFor(machine).colours; }

bool MapPixels(const RgbPicture& picture, const PicturePalette& palette, MappedCells& mapped,
               ProgressReport& progress) {
    // Rounded up, so a width of 321 gives 41 columns, the last with one column of picture pixels.
    mapped.cols = (picture.width + 7) / 8;
    mapped.rows = (picture.height + 7) / 8;
    // Everything starts as outside, and the loop below overwrites only what the picture covers.
    // The counts are not reset here but added to.
    mapped.pixels.assign(std::size_t(mapped.cols) * std::size_t(mapped.rows) * 64, kOutside);
    RememberedNearest nearest(palette);
    for (int y = 0; y < picture.height; ++y) {
        // Mapping fills the first fifth of the progress range. A cancelled run leaves mapped
        // partly filled.
        if (y % 256 == 0 && !progress.Report(0.2 * y / picture.height)) return false;
        const std::uint8_t* line = picture.pixels + std::size_t(y) * std::size_t(picture.bytesPerLine);
        std::uint8_t* cellRow =
            mapped.pixels.data() + (std::size_t(y / 8) * std::size_t(mapped.cols)) * 64 + std::size_t(y % 8) * 8;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t index = nearest(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
            // Cells are stored whole, one after another: x = 10 is column 2 of cell 1, 66 entries
            // on from cellRow.
            cellRow[std::size_t(x / 8) * 64 + std::size_t(x % 8)] = index;
            ++mapped.counts[index];
        }
    }
    return true;
}

// Gives the lowest of equally common numbers, or -1 when nothing but the excepted one is counted.
int MostCommon(std::span<const std::int64_t> counts, int except) {
    int best = -1;
    for (int i = 0; i < int(counts.size()); ++i)
        if (i != except && counts[std::size_t(i)] > 0 &&
            (best < 0 || counts[std::size_t(i)] > counts[std::size_t(best)]))
            best = i;
    return best;
}

ScreenColours ChooseScreenColours(const MappedCells& mapped, const PicturePalette& palette) {
    ScreenColours screen;
    if (palette.rule != CellColourRule::C64) return screen;
    // A cell shows the background and its most common other colour, so
    // with background b it draws count[b] plus its largest other count.
    std::array<std::int64_t, kPaletteMax> drawn{};
    const std::size_t cells = std::size_t(mapped.cols) * std::size_t(mapped.rows);
    for (std::size_t c = 0; c < cells; ++c) {
        const Counts counts = CellCounts(CellPixels(mapped, c));
        const int first = std::max(MostCommon(counts), 0);
        const int second = MostCommon(counts, first);
        const std::int64_t secondCount = second >= 0 ? counts[std::size_t(second)] : 0;
        // A cell with 40 pixels of 6, 20 of 1 and 4 of 2 adds 60 to backgrounds 6 and 1, 44 to 2
        // and 40 to every other.
        for (int b = 0; b < kPaletteMax; ++b)
            drawn[std::size_t(b)] += counts[std::size_t(b)] + (b == first ? secondCount : counts[std::size_t(first)]);
    }
    int best = std::max(MostCommon(mapped.counts), 0);
    for (int b = 0; b < kPaletteMax; ++b) {
        const std::int64_t more = drawn[std::size_t(b)] - drawn[std::size_t(best)];
        // Equal totals go to the colour more common in the whole picture; if that ties too, the
        // earlier best stays.
        if (more > 0 || (more == 0 && mapped.counts[std::size_t(b)] > mapped.counts[std::size_t(best)])) best = b;
    }
    screen.background = best;
    const int other = MostCommon(mapped.counts, best);
    // In a picture of one colour the spare ink is 1, or 0 when the background is 1, so it always
    // differs from the background.
    screen.spareInk = other >= 0 ? other : (best == 1 ? 0 : 1);
    return screen;
}

std::vector<CellTarget> ChooseCellColours(const MappedCells& mapped, const PicturePalette& palette,
                                          const ScreenColours& screen) {
    std::vector<CellTarget> cells(std::size_t(mapped.cols) * std::size_t(mapped.rows));
    // Cells are chosen independently, row by row; only the screen's colours tie them together.
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = ChooseCell(CellPixels(mapped, c), palette, screen);
    return cells;
}

}  // namespace tilbex
