/*
 * Turns a picture into character cells in stages that each feed the next: pixels are mapped to
 * palette numbers, the screen's colours are chosen, then each cell's two colours, and last a glyph
 * for each cell. That last stage either matches cells to a built-in set or makes glyphs from the
 * cells' own patterns, and both ways end in StoreCells, which fills the result. One ProgressReport
 * runs through the long stages, and a false return from them means cancelled, not failed. Callers
 * must look at the outcome first, since a result that is not Converted can be partly filled.
 */
#include "picture_conversion.h"

#include <algorithm>
#include <unordered_map>

#include "charset_presets.h"
#include "pattern_merging.h"

namespace tilbex {

namespace {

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
    // Indexed by the caller's glyph number; -1 marks a glyph that no cell has used yet.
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
            // With renumbering, cells choosing glyphs 5, 2, 5 get codes 0, 1, 0 and glyphCount 2.
            // Without it the code stays the set's own and the table is left alone, so glyphCount
            // can be lower than the highest code in use.
            glyphCode = renumber ? used : choice.glyph;
            ++used;
            if (renumber) PutGlyph(result.glyphs, glyphCode, glyphs[std::size_t(choice.glyph)]);
        }
        result.codes[c] = CharCode(glyphCode);
        // A swapped choice draws the cell's paper colour with the glyph's set bits, so the two
        // numbers trade places.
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
        // The inverse copies follow straight after the set's own glyphs: with 128 glyphs, code 128
        // + n is the inverse of n.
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
        // Mapping the pixels comes before this, so the matching starts at 0.2; halfway through the
        // cells it reports 0.6.
        if (c % 1024 == 0 && !progress.Report(0.2 + 0.8 * double(c) / double(cells.size()))) return false;
        const CellTarget& cell = cells[c];
        auto& earlier = matched[cell.pattern];
        const auto same = std::find_if(earlier.begin(), earlier.end(), [&](const auto& e) {
            const CellTarget& other = cells[e.first];
            return other.ink == cell.ink && other.care == cell.care && other.swappable == cell.swappable;
        });
        if (same != earlier.end()) {
            choices[c] = same->second;
            // The match ignores fixedWrong, so the copied count still holds the earlier cell's
            // share. An earlier count of 10 with 3 fixed becomes 12 for a cell with 5 fixed.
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
    // Only the Budget way reads options.budget, and a value of 0 or less counts as 1. The others
    // get the full table, so Onto without a set also lands here and merges down to that limit.
    const int budget =
        options.way == PictureWay::Budget ? std::clamp(options.budget, 1, kMaxPictureBudget) : kMaxPictureBudget;
    // Patterns that already fit are stored unmerged, even under a budget.
    if (result.patterns <= budget) {
        StoreCells(cells, list.ofCell, list.patterns, true, result);
        return true;
    }
    if (options.way == PictureWay::Exact) {
        result.outcome = PictureOutcome::TooManyPatterns;
        // True because nothing was cancelled; the outcome tells of the failure, result.patterns
        // says how many there were, and the codes stay empty.
        return true;
    }
    MergedGlyphs merged;
    if (!MergePatterns(cells, budget, merged, progress)) return false;
    StoreCells(cells, merged.ofCell, merged.glyphs, true, result);
    return true;
}

}  // namespace

PictureCells ConvertPicture(const RgbPicture& picture, const PictureOptions& options, const PictureProgress& progress) {
    PictureCells result;
    if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide) {
        result.outcome = PictureOutcome::BadSize;
        return result;
    }
    ProgressReport report(progress);
    // Onto needs a set; its machine then replaces options.machine, so that palette and glyphs
    // belong together.
    const bool onto = options.way == PictureWay::Onto && options.set;
    result.machine = onto ? options.set : options.machine;
    const PicturePalette palette = PicturePaletteFor(result.machine);
    MappedCells mapped;
    if (!MapPixels(picture, palette, mapped, report)) {
        result.outcome = PictureOutcome::Cancelled;
        return result;
    }
    result.cols = mapped.cols;
    result.rows = mapped.rows;
    const ScreenColours screen = ChooseScreenColours(mapped, palette);
    result.background = screen.background;
    const std::vector<CellTarget> cells = ChooseCellColours(mapped, palette, screen);
    const bool finished =
        onto ? ConvertOnto(cells, *options.set, result, report) : ConvertPatterns(cells, options, result, report);
    // Cancelling overrides an outcome set earlier, such as TooManyPatterns.
    if (!finished || report.Cancelled()) result.outcome = PictureOutcome::Cancelled;
    // The answer to this last report is not used: a cancel at 1.0 comes too late to change the
    // outcome.
    if (result.outcome == PictureOutcome::Converted) report.Report(1.0);
    return result;
}


}  // namespace tilbex
