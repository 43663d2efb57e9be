#include "picture_conversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <span>
#include <unordered_map>

#include "cell_colours.h"
#include "char_map_grid.h"
#include "charset_presets.h"
#include "document.h"
#include "machine_palettes.h"

namespace tilbex {

namespace {

// A cell's 64 pixels as bits: bit 8y + 7 - x is pixel (x, y), so byte y is
// glyph row y with its leftmost pixel in bit 7.
using Pattern = std::uint64_t;

constexpr std::uint8_t kOutside = 255;  // a pixel past the picture's edge
constexpr int kPaletteMax = 16;

// How the machine's screen gives a cell its two colours.
enum class CellColourRule {
    OnePair,   // one paper and one ink for the whole screen
    C64,       // one background for the screen, an ink (0..15) per cell
    Spectrum,  // ink and paper 0..7 per cell, both at normal or both at bright level
    Pc,        // foreground 0..15 and background 0..7 per cell
};

CellColourRule RuleOf(ColourLayout layout) {
    switch (layout) {
        case ColourLayout::C64ColourRam:
            return CellColourRule::C64;
        case ColourLayout::SpectrumAttributes:
            return CellColourRule::Spectrum;
        case ColourLayout::PcAttributes:
            return CellColourRule::Pc;
    }
    return CellColourRule::OnePair;
}

struct Palette {
    CellColourRule rule = CellColourRule::OnePair;
    std::vector<Rgb> colours;
    // The lowest number with the same colour: the Spectrum's black is 0 and 8.
    std::array<std::uint8_t, kPaletteMax> canonical{};
};

Palette PaletteFor(const CharsetPreset* machine) {
    Palette palette;
    if (const MachinePalette* colours = machine ? machine->palette : nullptr) {
        palette.rule = RuleOf(colours->layout);
        palette.colours.assign(colours->colours.begin(), colours->colours.end());
    } else if (machine) {
        palette.colours = {machine->paper, machine->ink};
    } else {
        palette.colours = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    }
    for (std::size_t i = 0; i < palette.colours.size(); ++i) {
        const auto first = std::find(palette.colours.begin(), palette.colours.end(), palette.colours[i]);
        palette.canonical[i] = std::uint8_t(first - palette.colours.begin());
    }
    return palette;
}

// The nearest palette colour, remembered for recent colours: pictures
// repeat their colours, and photographs their neighbours' colours.
class RememberedNearest {
public:
    explicit RememberedNearest(const Palette& palette) : palette_(palette) {}

    std::uint8_t operator()(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::uint32_t key = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
        const std::size_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        if (keys_[slot] != key) {
            keys_[slot] = key;
            values_[slot] = Compute(r, g, b);
        }
        return values_[slot];
    }

private:
    static constexpr int kSlotBits = 12;

    std::uint8_t Compute(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
        return std::uint8_t(NearestColour(palette_.colours, Rgb{r, g, b}));
    }

    const Palette& palette_;
    std::vector<std::uint32_t> keys_ = std::vector<std::uint32_t>(std::size_t{1} << kSlotBits, 0xFFFFFFFFu);
    std::vector<std::uint8_t> values_ = std::vector<std::uint8_t>(std::size_t{1} << kSlotBits, 0);
};

class ProgressReport {
public:
    explicit ProgressReport(const PictureProgress& report) : report_(report) {}
    // False once the user has cancelled.
    bool Report(double done) {
        if (report_ && !cancelled_) cancelled_ = !report_(std::clamp(done, 0.0, 1.0));
        return !cancelled_;
    }
    bool Cancelled() const { return cancelled_; }

private:
    const PictureProgress& report_;
    bool cancelled_ = false;
};

// What a cell must show, once its two colours are chosen.
struct CellTarget {
    Pattern ink = 0;      // pixels of the ink colour
    Pattern care = 0;     // pixels of the ink or the paper colour
    Pattern pattern = 0;  // every pixel as the nearer of the two colours
    Pattern inside = 0;   // pixels of the picture, not past its edge
    int fixedWrong = 0;   // pixels of neither colour: wrong whatever the glyph
    std::uint8_t inkIndex = 1;
    std::uint8_t paperIndex = 0;
    bool swappable = false;  // either colour may take the role of ink
};

int WrongPixels(const CellTarget& cell, Pattern glyph, bool swapped) {
    const int differing = std::popcount((glyph ^ cell.ink) & cell.care);
    return cell.fixedWrong + (swapped ? std::popcount(cell.care) - differing : differing);
}

// The glyph and colour roles that draw the cell best.
struct CellChoice {
    int glyph = 0;
    bool swapped = false;
    int wrong = 0;
};

CellChoice BestGlyph(const CellTarget& cell, std::span<const Pattern> glyphs) {
    CellChoice best{0, false, std::numeric_limits<int>::max()};
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const int differing = std::popcount((glyphs[g] ^ cell.ink) & cell.care);
        if (differing < best.wrong) best = {int(g), false, differing};
        if (cell.swappable) {
            const int swapped = std::popcount(cell.care) - differing;
            if (swapped < best.wrong) best = {int(g), true, swapped};
        }
    }
    best.wrong += cell.fixedWrong;
    return best;
}

// The pixels of each cell as canonical palette numbers, 64 per cell.
struct MappedCells {
    int cols = 0;
    int rows = 0;
    std::vector<std::uint8_t> pixels;
    std::array<std::int64_t, kPaletteMax> counts{};  // over the whole picture
};

bool MapPixels(const RgbPicture& picture, const Palette& palette, MappedCells& mapped, ProgressReport& progress) {
    mapped.cols = (picture.width + 7) / 8;
    mapped.rows = (picture.height + 7) / 8;
    mapped.pixels.assign(std::size_t(mapped.cols) * std::size_t(mapped.rows) * 64, kOutside);
    RememberedNearest nearest(palette);
    for (int y = 0; y < picture.height; ++y) {
        if (y % 256 == 0 && !progress.Report(0.2 * y / picture.height)) return false;
        const std::uint8_t* line = picture.pixels + std::size_t(y) * std::size_t(picture.bytesPerLine);
        std::uint8_t* cellRow =
            mapped.pixels.data() + (std::size_t(y / 8) * std::size_t(mapped.cols)) * 64 + std::size_t(y % 8) * 8;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t index = palette.canonical[nearest(line[3 * x], line[3 * x + 1], line[3 * x + 2])];
            cellRow[std::size_t(x / 8) * 64 + std::size_t(x % 8)] = index;
            ++mapped.counts[index];
        }
    }
    return true;
}

// The most common number of counts, ties to the lower, skipping `except`;
// -1 when none is counted.
int MostCommon(std::span<const std::int64_t> counts, int except = -1, int below = kPaletteMax) {
    int best = -1;
    for (int i = 0; i < below && i < int(counts.size()); ++i)
        if (i != except && counts[std::size_t(i)] > 0 &&
            (best < 0 || counts[std::size_t(i)] > counts[std::size_t(best)]))
            best = i;
    return best;
}

// The screen-wide colours: the C64's background, and the ink of its cells
// that show only the background.
struct ScreenColours {
    int background = 0;
    int spareInk = 1;
};

ScreenColours ChooseScreenColours(const MappedCells& mapped) {
    ScreenColours screen;
    screen.background = std::max(MostCommon(mapped.counts), 0);
    const int other = MostCommon(mapped.counts, screen.background);
    screen.spareInk = other >= 0 ? other : (screen.background == 1 ? 0 : 1);
    return screen;
}

// The two colours of a cell with per-cell colours: its most common and the
// next, or a contrasting one when it shows a single colour.
std::pair<int, int> TwoMostCommon(std::span<const std::int64_t> counts) {
    const int first = std::max(MostCommon(counts), 0);
    const int second = MostCommon(counts, first);
    return {first, second >= 0 ? second : (first == 0 ? 7 : 0)};
}

bool BrightOrBlack(int index) { return index == 0 || index >= 8; }

CellTarget ChooseCellColours(std::span<const std::uint8_t, 64> pixels, const Palette& palette,
                             const ScreenColours& screen) {
    std::array<std::int64_t, kPaletteMax> counts{};
    for (std::uint8_t p : pixels)
        if (p != kOutside) ++counts[p];
    CellTarget cell;
    switch (palette.rule) {
        case CellColourRule::OnePair:
            cell.inkIndex = 1;
            cell.paperIndex = 0;
            break;
        case CellColourRule::C64: {
            const int ink = MostCommon(counts, screen.background);
            cell.inkIndex = std::uint8_t(ink >= 0 ? ink : screen.spareInk);
            cell.paperIndex = std::uint8_t(screen.background);
            break;
        }
        case CellColourRule::Spectrum: {
            const auto [a, b] = TwoMostCommon(counts);
            const bool bright = BrightOrBlack(a) && BrightOrBlack(b) && (a >= 8 || b >= 8);
            cell.paperIndex = std::uint8_t(bright ? a | 8 : a & 7);
            cell.inkIndex = std::uint8_t(bright ? b | 8 : b & 7);
            cell.swappable = true;
            break;
        }
        case CellColourRule::Pc: {
            const auto [a, b] = TwoMostCommon(counts);
            // The background is one of 0..7.
            if (a < 8) {
                cell.paperIndex = std::uint8_t(a);
                cell.inkIndex = std::uint8_t(b);
                cell.swappable = b < 8;
            } else {
                cell.paperIndex = std::uint8_t(b & 7);
                cell.inkIndex = std::uint8_t(a);
            }
            break;
        }
    }
    const int ink = palette.canonical[cell.inkIndex];
    const int paper = palette.canonical[cell.paperIndex];
    const Rgb inkRgb = palette.colours[cell.inkIndex];
    const Rgb paperRgb = palette.colours[cell.paperIndex];
    Pattern& inside = cell.inside;
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t p = pixels[std::size_t(i)];
        if (p == kOutside) continue;
        const Pattern bit = Pattern{1} << (8 * (i / 8) + 7 - i % 8);
        inside |= bit;
        if (ink == paper) {
            if (p != ink) ++cell.fixedWrong;
        } else if (p == ink) {
            cell.ink |= bit;
            cell.care |= bit;
        } else if (p == paper) {
            cell.care |= bit;
        } else {
            ++cell.fixedWrong;
            const Rgb c = palette.colours[p];
            if (SquaredDistance(inkRgb, c) < SquaredDistance(paperRgb, c))
                cell.ink |= bit;
        }
    }
    cell.pattern = cell.ink;
    cell.ink &= cell.care;
    if (ink == paper) cell.swappable = false;
    // Of two equal choices the one with less ink: its pattern is the same
    // as that of the same shape in other colours.
    const int inkPixels = std::popcount(cell.pattern);
    const int paperPixels = std::popcount(inside) - inkPixels;
    if (cell.swappable && (inkPixels > paperPixels || (inkPixels == paperPixels && cell.inkIndex < cell.paperIndex))) {
        std::swap(cell.inkIndex, cell.paperIndex);
        cell.pattern = inside & ~cell.pattern;
        cell.ink = cell.care & ~cell.ink;
    }
    return cell;
}

std::vector<CellTarget> ChooseAllCellColours(const MappedCells& mapped, const Palette& palette,
                                             const ScreenColours& screen) {
    std::vector<CellTarget> cells(std::size_t(mapped.cols) * std::size_t(mapped.rows));
    for (std::size_t c = 0; c < cells.size(); ++c)
        cells[c] = ChooseCellColours(std::span(mapped.pixels).subspan(c * 64).first<64>(), palette, screen);
    return cells;
}

// The distinct patterns in the order the cells (row by row) first show
// them, with how many cells show each. A cell whose colours may swap roles
// takes an earlier cell's pattern of the same shape inverted.
struct PatternList {
    std::vector<Pattern> patterns;
    std::vector<int> weights;
    std::vector<CellChoice> ofCell;  // each cell's pattern and colour roles
};

PatternList DistinctPatterns(std::span<const CellTarget> cells) {
    // The shapes that cells with fixed roles need as they are.
    std::unordered_map<Pattern, bool> fixed;
    for (const CellTarget& cell : cells)
        if (!cell.swappable) fixed.emplace(cell.pattern, true);
    PatternList list;
    std::unordered_map<Pattern, int> seen;
    list.ofCell.reserve(cells.size());
    for (const CellTarget& cell : cells) {
        auto found = seen.find(cell.pattern);
        bool swapped = false;
        const Pattern inverse = cell.inside & ~cell.pattern;
        if (found == seen.end() && cell.swappable) {
            found = seen.find(inverse);
            swapped = found != seen.end();
        }
        if (found == seen.end()) {
            swapped = cell.swappable && fixed.count(inverse) && !fixed.count(cell.pattern);
            const Pattern pattern = swapped ? inverse : cell.pattern;
            found = seen.emplace(pattern, int(list.patterns.size())).first;
            list.patterns.push_back(pattern);
            list.weights.push_back(0);
        }
        const int index = found->second;
        ++list.weights[std::size_t(index)];
        list.ofCell.push_back({index, swapped, WrongPixels(cell, list.patterns[std::size_t(index)], swapped)});
    }
    return list;
}

// A group of patterns shown by the per-pixel majority of its cells.
struct PatternGroup {
    Pattern pattern = 0;
    int weight = 0;              // cells
    std::array<int, 64> ones{};  // per pixel, the cells showing it as ink

    void Add(Pattern cells, int count) {
        weight += count;
        for (Pattern bits = cells; bits; bits &= bits - 1) ones[std::size_t(std::countr_zero(bits))] += count;
    }
    void Add(const PatternGroup& other) {
        weight += other.weight;
        for (std::size_t bit = 0; bit < 64; ++bit) ones[bit] += other.ones[bit];
    }
    void TakeMajority() {
        pattern = 0;
        for (int bit = 0; bit < 64; ++bit)
            if (2 * ones[std::size_t(bit)] > weight) pattern |= Pattern{1} << bit;
    }
};

// Pictures of very many patterns (large photographs) are first gathered
// around their most used patterns, each other pattern joining the nearest,
// so that merging pairs stays within bounds.
constexpr std::size_t kMaxMergedGroups = 4096;

// The nearest of the seeds to a pattern, ties to the first; built for the
// processor's own popcount where it has one.
[[gnu::target_clones("popcnt", "default")]] std::size_t NearestSeed(Pattern pattern, std::span<const Pattern> seeds) {
    std::size_t nearest = 0;
    int distance = 65;
    for (std::size_t s = 0; s < seeds.size(); ++s) {
        const int d = std::popcount(pattern ^ seeds[s]);
        if (d < distance) {
            distance = d;
            nearest = s;
        }
    }
    return nearest;
}

bool GatherGroups(const PatternList& list, std::vector<PatternGroup>& groups, ProgressReport& progress) {
    const std::size_t count = list.patterns.size();
    groups.clear();
    if (count <= kMaxMergedGroups) {
        for (std::size_t p = 0; p < count; ++p) {
            groups.emplace_back().Add(list.patterns[p], list.weights[p]);
            groups.back().pattern = list.patterns[p];
        }
        return true;
    }
    std::vector<std::size_t> order(count);
    for (std::size_t p = 0; p < count; ++p) order[p] = p;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return list.weights[a] > list.weights[b]; });
    std::vector<Pattern> seeds;
    for (std::size_t s = 0; s < kMaxMergedGroups; ++s) seeds.push_back(list.patterns[order[s]]);
    groups.resize(kMaxMergedGroups);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 1024 == 0 && !progress.Report(0.2 + 0.1 * double(i) / double(count))) return false;
        const std::size_t p = order[i];
        const std::size_t seed = i < kMaxMergedGroups ? i : NearestSeed(list.patterns[p], seeds);
        groups[seed].Add(list.patterns[p], list.weights[p]);
    }
    for (PatternGroup& group : groups) group.TakeMajority();
    return true;
}

// Groups merged greedily: the pair whose merging costs least (the pixels
// that differ, times the cells of the smaller group) is merged into one
// group, until at most `budget` groups are left. Each group keeps the
// nearest other group.
class GreedyMerge {
public:
    explicit GreedyMerge(std::vector<PatternGroup> groups)
        : groups_(std::move(groups)),
          alive_(groups_.size(), true),
          nearest_(groups_.size()),
          nearestCost_(groups_.size()) {}

    bool Run(int budget, ProgressReport& progress) {
        std::size_t groups = groups_.size();
        for (std::size_t g = 0; g < groups; ++g) {
            if (g % 256 == 0 && !progress.Report(0.3 + 0.1 * double(g) / double(groups))) return false;
            FindNearest(g);
        }
        const std::size_t merges = groups - std::size_t(budget);
        for (std::size_t done = 0; groups > std::size_t(budget); ++done, --groups) {
            if (done % 64 == 0 && !progress.Report(0.4 + 0.4 * double(done) / double(merges))) return false;
            MergeCheapest();
        }
        return true;
    }

    std::vector<Pattern> Glyphs() const {
        std::vector<Pattern> glyphs;
        for (std::size_t g = 0; g < groups_.size(); ++g)
            if (alive_[g]) glyphs.push_back(groups_[g].pattern);
        return glyphs;
    }

private:
    std::int64_t Cost(std::size_t a, std::size_t b) const {
        return std::int64_t(std::min(groups_[a].weight, groups_[b].weight)) *
               std::popcount(groups_[a].pattern ^ groups_[b].pattern);
    }

    void FindNearest(std::size_t g) {
        nearestCost_[g] = std::numeric_limits<std::int64_t>::max();
        for (std::size_t o = 0; o < groups_.size(); ++o) {
            if (o == g || !alive_[o]) continue;
            const std::int64_t cost = Cost(g, o);
            if (cost < nearestCost_[g]) {
                nearestCost_[g] = cost;
                nearest_[g] = o;
            }
        }
    }

    void MergeCheapest() {
        std::size_t a = 0;
        std::int64_t cheapest = std::numeric_limits<std::int64_t>::max();
        for (std::size_t g = 0; g < groups_.size(); ++g)
            if (alive_[g] && nearestCost_[g] < cheapest) {
                cheapest = nearestCost_[g];
                a = g;
            }
        std::size_t b = nearest_[a];
        if (b < a) std::swap(a, b);
        alive_[b] = false;
        groups_[a].Add(groups_[b]);
        groups_[a].TakeMajority();
        // Groups that were nearest to a or b keep it only while the merged
        // group is still as near as that was.
        nearestCost_[a] = std::numeric_limits<std::int64_t>::max();
        for (std::size_t o = 0; o < groups_.size(); ++o) {
            if (o == a || !alive_[o]) continue;
            const std::int64_t cost = Cost(a, o);
            if (cost < nearestCost_[a]) {
                nearestCost_[a] = cost;
                nearest_[a] = o;
            }
            if (nearest_[o] == a || nearest_[o] == b) {
                if (cost <= nearestCost_[o]) {
                    nearestCost_[o] = cost;
                    nearest_[o] = a;
                } else {
                    FindNearest(o);
                }
            } else if (cost < nearestCost_[o]) {
                nearestCost_[o] = cost;
                nearest_[o] = a;
            }
        }
    }

    std::vector<PatternGroup> groups_;
    std::vector<bool> alive_;
    std::vector<std::size_t> nearest_;
    std::vector<std::int64_t> nearestCost_;
};

struct Assignment {
    std::vector<CellChoice> cells;
    std::int64_t wrong = 0;
};

Assignment AssignCells(std::span<const CellTarget> cells, std::span<const Pattern> glyphs) {
    Assignment assignment;
    assignment.cells.reserve(cells.size());
    for (const CellTarget& cell : cells) {
        assignment.cells.push_back(BestGlyph(cell, glyphs));
        assignment.wrong += assignment.cells.back().wrong;
    }
    return assignment;
}

// Each glyph anew as the per-pixel majority of the cells it draws, counting
// only the pixels a cell shows in one of its two colours.
std::vector<Pattern> MajorityGlyphs(std::span<const CellTarget> cells, const Assignment& assignment,
                                    std::size_t glyphCount) {
    std::vector<std::array<int, 64>> votes(glyphCount);  // ink minus paper
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const CellTarget& cell = cells[c];
        const CellChoice& choice = assignment.cells[c];
        const Pattern wanted = choice.swapped ? cell.care & ~cell.ink : cell.ink;
        std::array<int, 64>& vote = votes[std::size_t(choice.glyph)];
        for (Pattern care = cell.care; care; care &= care - 1) {
            const int bit = std::countr_zero(care);
            vote[std::size_t(bit)] += (wanted >> bit & 1) ? 1 : -1;
        }
    }
    std::vector<Pattern> glyphs(glyphCount, 0);
    for (std::size_t g = 0; g < glyphCount; ++g)
        for (int bit = 0; bit < 64; ++bit)
            if (votes[g][std::size_t(bit)] > 0) glyphs[g] |= Pattern{1} << bit;
    return glyphs;
}

// The greedy groups' glyphs, then the cells moved to whichever glyph draws
// them best and the glyphs made the majority of their cells, while that
// lowers the wrong pixels.
Assignment RefineGlyphs(std::span<const CellTarget> cells, std::vector<Pattern>& glyphs, ProgressReport& progress) {
    constexpr int kRounds = 8;
    Assignment best = AssignCells(cells, glyphs);
    for (int round = 0; round < kRounds && progress.Report(0.8 + 0.2 * round / kRounds); ++round) {
        std::vector<Pattern> next = MajorityGlyphs(cells, best, glyphs.size());
        Assignment assignment = AssignCells(cells, next);
        if (assignment.wrong >= best.wrong) break;
        best = std::move(assignment);
        glyphs = std::move(next);
    }
    return best;
}

void PutGlyph(GlyphTable& table, int code, Pattern pattern) {
    for (int row = 0; row < kGlyphBytes; ++row)
        table[std::size_t(code) * kGlyphBytes + std::size_t(row)] = std::uint8_t(pattern >> (8 * row));
}

Pattern GlyphPattern(const GlyphTable& table, int code) {
    Pattern pattern = 0;
    for (int row = 0; row < kGlyphBytes; ++row)
        pattern |= Pattern{table[std::size_t(code) * kGlyphBytes + std::size_t(row)]} << (8 * row);
    return pattern;
}

// Codes, colours and wrong pixels of the cells as chosen; glyphs that no
// cell uses are left out and the others numbered in the order of their
// first cell.
void StoreCells(std::span<const CellTarget> cells, std::span<const CellChoice> choices, std::span<const Pattern> glyphs,
                bool renumber, PictureCells& result) {
    std::vector<int> code(glyphs.size(), -1);
    int used = 0;
    result.codes.resize(cells.size());
    result.inks.resize(cells.size());
    result.papers.resize(cells.size());
    result.wrongPixels = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const CellChoice& choice = choices[c];
        int& glyphCode = code[std::size_t(choice.glyph)];
        if (glyphCode < 0) {
            glyphCode = renumber ? used : choice.glyph;
            ++used;
            if (renumber) PutGlyph(result.glyphs, glyphCode, glyphs[std::size_t(choice.glyph)]);
        }
        result.codes[c] = CharCode(glyphCode);
        result.inks[c] = choice.swapped ? cells[c].paperIndex : cells[c].inkIndex;
        result.papers[c] = choice.swapped ? cells[c].inkIndex : cells[c].paperIndex;
        result.wrongPixels += choice.wrong;
    }
    result.glyphCount = used;
}

// The codes of a built-in set: its glyphs, and their inverse-video copies
// where the machine has them.
std::vector<Pattern> SetGlyphs(const CharsetPreset& set, GlyphTable& table) {
    table = {};
    std::copy(set.glyphData.begin(), set.glyphData.end(), table.begin());
    std::size_t codes = set.glyphData.size() / kGlyphBytes;
    if (set.inverseFill) {
        std::transform(set.glyphData.begin(), set.glyphData.end(), table.begin() + long(set.glyphData.size()),
                       [](std::uint8_t b) { return std::uint8_t(b ^ 255); });
        codes *= 2;
    }
    codes = std::min<std::size_t>(codes, kGlyphCount);
    std::vector<Pattern> glyphs(codes);
    for (std::size_t code = 0; code < codes; ++code) glyphs[code] = GlyphPattern(table, int(code));
    return glyphs;
}

bool ConvertOnto(std::span<const CellTarget> cells, const CharsetPreset& set, PictureCells& result,
                 ProgressReport& progress) {
    const std::vector<Pattern> glyphs = SetGlyphs(set, result.glyphs);
    // Screens repeat cells (a blank background above all), so each distinct
    // cell is matched once.
    std::unordered_map<Pattern, std::vector<std::pair<std::size_t, CellChoice>>> matched;
    std::vector<CellChoice> choices(cells.size());
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c % 1024 == 0 && !progress.Report(0.2 + 0.8 * double(c) / double(cells.size()))) return false;
        const CellTarget& cell = cells[c];
        auto& earlier = matched[cell.pattern];
        const auto same = std::find_if(earlier.begin(), earlier.end(), [&](const auto& e) {
            const CellTarget& other = cells[e.first];
            return other.ink == cell.ink && other.care == cell.care && other.swappable == cell.swappable;
        });
        if (same != earlier.end()) {
            choices[c] = same->second;
            choices[c].wrong += cell.fixedWrong - cells[same->first].fixedWrong;
        } else {
            choices[c] = BestGlyph(cell, glyphs);
            earlier.emplace_back(c, choices[c]);
        }
    }
    StoreCells(cells, choices, glyphs, false, result);
    return true;
}

bool ConvertPatterns(std::span<const CellTarget> cells, const PictureOptions& options, PictureCells& result,
                     ProgressReport& progress) {
    const PatternList list = DistinctPatterns(cells);
    result.patterns = int(list.patterns.size());
    const int budget =
        options.way == PictureWay::Budget ? std::clamp(options.budget, 1, kMaxPictureBudget) : kMaxPictureBudget;
    if (result.patterns <= budget) {
        StoreCells(cells, list.ofCell, list.patterns, true, result);
        return true;
    }
    if (options.way == PictureWay::Exact) {
        result.outcome = PictureOutcome::TooManyPatterns;
        return true;
    }
    std::vector<PatternGroup> groups;
    if (!GatherGroups(list, groups, progress)) return false;
    GreedyMerge merge(std::move(groups));
    if (!merge.Run(budget, progress)) return false;
    std::vector<Pattern> glyphs = merge.Glyphs();
    const Assignment assignment = RefineGlyphs(cells, glyphs, progress);
    if (progress.Cancelled()) return false;
    StoreCells(cells, assignment.cells, glyphs, true, result);
    return true;
}

}  // namespace

std::vector<Rgb> CellPalette(const CharsetPreset* machine) { return PaletteFor(machine).colours; }

PictureCells ConvertPicture(const RgbPicture& picture, const PictureOptions& options, const PictureProgress& progress) {
    PictureCells result;
    if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide) {
        result.outcome = PictureOutcome::BadSize;
        return result;
    }
    ProgressReport report(progress);
    const bool onto = options.way == PictureWay::Onto && options.set;
    result.machine = onto ? options.set : options.machine;
    const Palette palette = PaletteFor(result.machine);
    MappedCells mapped;
    if (!MapPixels(picture, palette, mapped, report)) {
        result.outcome = PictureOutcome::Cancelled;
        return result;
    }
    result.cols = mapped.cols;
    result.rows = mapped.rows;
    const ScreenColours screen = ChooseScreenColours(mapped);
    if (palette.rule == CellColourRule::C64) result.background = screen.background;
    const std::vector<CellTarget> cells = ChooseAllCellColours(mapped, palette, screen);
    const bool finished =
        onto ? ConvertOnto(cells, *options.set, result, report) : ConvertPatterns(cells, options, result, report);
    if (!finished || report.Cancelled()) result.outcome = PictureOutcome::Cancelled;
    if (result.outcome == PictureOutcome::Converted) report.Report(1.0);
    return result;
}

}  // namespace tilbex

namespace tilbex {

namespace {

// The palette number that most cells give.
int MostCommonNumber(std::span<const std::uint8_t> numbers, int fallback) {
    std::array<std::int64_t, kPaletteMax> counts{};
    for (std::uint8_t n : numbers) ++counts[n & 15];
    const int most = MostCommon(counts);
    return most >= 0 ? most : fallback;
}

}  // namespace

void PutPictureInto(Document& document, const PictureCells& cells, const CharsetPreset* set) {
    if (set) {
        LoadPreset(document, *set);
    } else {
        document.glyphs = cells.glyphs;
        const std::vector<Rgb> palette = CellPalette(cells.machine);
        document.colors = {palette[std::size_t(MostCommonNumber(cells.papers, 0))],
                           palette[std::size_t(MostCommonNumber(cells.inks, 1))]};
        if (cells.machine) document.machine = cells.machine;
    }
    SetVisibleSize(document.map, cells.cols, cells.rows);
    const MachinePalette* palette = cells.machine ? cells.machine->palette : nullptr;
    if (palette) {
        TakeColourMachine(document, *cells.machine);
        if (palette->layout == ColourLayout::C64ColourRam) document.background = cells.background;
    }
    for (int y = 0; y < cells.rows; ++y)
        for (int x = 0; x < cells.cols; ++x) {
            const std::size_t cell = std::size_t(y) * std::size_t(cells.cols) + std::size_t(x);
            SetCell(document.map, x, y, cells.codes[cell]);
            // The Spectrum's bright colours are its palette's second half.
            const bool bright = palette && palette->layout == ColourLayout::SpectrumAttributes &&
                                (cells.inks[cell] >= 8 || cells.papers[cell] >= 8);
            // Without a machine's colours the picture is the document's two
            // colours, so no colour painted before may stay in its cells.
            if (palette)
                SetCellColour(document.map, x, y,
                              {std::uint8_t(bright ? cells.inks[cell] & 7 : cells.inks[cell]),
                               std::uint8_t(bright ? cells.papers[cell] & 7 : cells.papers[cell]), bright, false});
            else
                ResetCellColour(document.map, x, y);
        }
}

}  // namespace tilbex
