#pragma once

#include <cstdint>
#include <vector>

#include "glyph_table.h"
#include "picture_colours.h"
#include "picture_progress.h"

namespace tilbex {

struct CharsetPreset;

// Pictures of at most 4096 x 4096 pixels are converted.
constexpr int kMaxPictureSide = 4096;

enum class PictureWay {
    Exact,   // every distinct cell pattern a glyph
    Budget,  // the patterns merged to at most `budget` glyphs
    Onto,    // the cells drawn with a built-in set's glyphs
};

constexpr int kMaxPictureBudget = kGlyphCount;

struct PictureOptions {
    PictureWay way = PictureWay::Exact;
    int budget = kMaxPictureBudget;         // 1..256, for Budget
    const CharsetPreset* set = nullptr;     // for Onto; its machine is the machine then
    const CharsetPreset* machine = nullptr;  // none: black paper, white ink
};

enum class PictureOutcome {
    Converted,
    TooManyPatterns,  // the exact way found more than 256 patterns
    BadSize,          // no pixels, or a side longer than 4096
    Cancelled,
};

// The picture as characters: ceil(w/8) x ceil(h/8) cells, row by row.
struct PictureCells {
    PictureOutcome outcome = PictureOutcome::Converted;
    const CharsetPreset* machine = nullptr;  // whose palette numbers the colours are
    GlyphTable glyphs{};  // codes past glyphCount are clear (onto: the set's glyphs)
    int glyphCount = 0;   // glyphs the cells use
    int patterns = 0;     // distinct cell patterns of the picture (exact and budget)
    int cols = 0;
    int rows = 0;
    std::vector<CharCode> codes;
    // Palette numbers of the machine per cell (one-pair machines and none:
    // 1 for ink, 0 for paper); on the Spectrum 8..15 for a bright cell.
    std::vector<std::uint8_t> inks;
    std::vector<std::uint8_t> papers;
    int background = -1;  // the C64 screen's palette number, else -1
    std::int64_t wrongPixels = 0;
};

// A pixel past the picture's right or bottom edge shows its cell's paper
// and plays no part in choosing colours or counting wrong pixels. A pixel takes the machine's
// palette colour nearest to it (squared RGB distance, ties to the lower
// number) and is wrong when the cell draws it in another colour.
PictureCells ConvertPicture(const RgbPicture& picture, const PictureOptions& options,
                            const PictureProgress& progress = {});

}  // namespace tilbex
