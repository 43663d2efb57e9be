#pragma once

#include <span>
#include <vector>

#include "picture_colours.h"

namespace tilbex {

// The glyph and colour roles that draw a cell.
struct CellChoice {
    int glyph = 0;
    bool swapped = false;  // the glyph's set pixels show the cell's paper colour
    int wrong = 0;
};

// The cell's wrong pixels drawn by the glyph.
int WrongPixels(const CellTarget& cell, Pattern glyph, bool swapped);

// The glyph and roles that draw the cell best, of those that leave the
// pixels past the picture's edge as paper (of all, when none does).
CellChoice BestGlyph(const CellTarget& cell, std::span<const Pattern> glyphs);

// The distinct patterns in the order the cells (row by row) first show
// them, with how many cells show each. A cell whose colours may swap roles
// takes an earlier cell's pattern of the same shape inverted.
struct PatternList {
    std::vector<Pattern> patterns;
    std::vector<int> weights;
    std::vector<CellChoice> ofCell;  // each cell's pattern and colour roles
};
PatternList DistinctPatterns(std::span<const CellTarget> cells);

// At most `budget` glyphs for the cells and each cell's choice among them.
struct MergedGlyphs {
    std::vector<Pattern> glyphs;
    std::vector<CellChoice> ofCell;
};

// The cells' patterns merged into at most `budget` glyphs, leaving as few
// wrong pixels as it can: the two groups whose merging adds the fewest are
// merged until `budget` are left; then cells move to the glyph that draws
// them best and glyphs become the majority of their cells, unused or
// repeated glyphs taking the worst-drawn cells; last, single patterns move
// between glyphs while that lowers the wrong pixels. False once cancelled.
bool MergePatterns(std::span<const CellTarget> cells, int budget, MergedGlyphs& merged, ProgressReport& progress);

}  // namespace tilbex
