#include "renderers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "cell_colours.h"
#include "charset_presets.h"
#include "row_pixels.h"

namespace tilbex {

namespace {

constexpr int kOverviewSize = kGridCells * 16;
constexpr QRgb kMarkerColor = qRgb(0, 255, 127);
constexpr QRgb kGridWhite = qRgb(255, 255, 255);
constexpr QRgb kGridBlack = qRgb(0, 0, 0);

// Direct access to the pixels of a Format_RGB32 picture. bits() detaches a
// shared image once here rather than on every line.
class Pixels {
public:
    explicit Pixels(QImage& image)
        : first_(reinterpret_cast<QRgb*>(image.bits())),
          stride_(image.bytesPerLine() / qsizetype(sizeof(QRgb))),
          width_(image.width()),
          height_(image.height()) {}

    QRgb* line(int y) const { return first_ + y * stride_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    QRgb* first_;
    qsizetype stride_;
    int width_;
    int height_;
};

bool Drawable(const QImage& image) { return !image.isNull() && image.format() == QImage::Format_RGB32; }

// The part [from, to) of the span start .. start + length that lies within
// 0 .. limit. Positions come from pointer coordinates, which may lie far
// outside, so the arithmetic is done wide enough not to overflow.
struct Span {
    int from;
    int to;
    bool empty() const { return from >= to; }
};

Span ClipSpan(long long start, long long length, int limit) {
    return {int(std::clamp<long long>(start, 0, limit)), int(std::clamp<long long>(start + length, 0, limit))};
}

const std::uint8_t* GlyphRows(const AppState& state, int code) {
    return state.doc.glyphs.data() + (code & 255) * kGlyphBytes;
}

bool Trusted(const AppState& state, const QImage& picture, const PictureMemory* memory,
             const std::optional<CellLook>& look = std::nullopt) {
    return memory && memory->pictureKey == picture.cacheKey() && memory->colors == state.doc.colors &&
           memory->look == look;
}

// The glyphs whose pixels differ from what the picture shows.
GlyphFlags ChangedGlyphs(const AppState& state, bool trusted, const PictureMemory* memory) {
    GlyphFlags changed;
    for (int c = 0; c < kGlyphCount; ++c)
        changed[c] = !trusted || !std::equal(state.doc.glyphs.begin() + c * kGlyphBytes,
                                             state.doc.glyphs.begin() + (c + 1) * kGlyphBytes,
                                             memory->glyphs.begin() + c * kGlyphBytes);
    return changed;
}

void Remember(const AppState& state, const QImage& picture, PictureMemory* memory,
              const std::optional<CellLook>& look = std::nullopt) {
    if (!memory) return;
    memory->pictureKey = picture.cacheKey();
    memory->glyphs = state.doc.glyphs;
    memory->colors = state.doc.colors;
    memory->look = look;
}

// A look's colours as pixels of the palette.
std::array<QRgb, 4> LookColours(const CellLook& look, const MachinePalette& palette) {
    std::array<QRgb, 4> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = ToQRgb(palette.colours[look.colours[i] & 15]);
    return colours;
}

// The cells a map picture shows: from first on, cols x rows of them (the
// last column and row possibly cut), width x height pixels.
struct MapArea {
    QPoint first;
    int cols;
    int rows;
    int width;
    int height;
    std::size_t shownIndex(int x, int y) const { return std::size_t(y) * std::size_t(cols) + std::size_t(x); }
};

MapArea AreaOf(const CharMapGrid& map, const QImage& pixels, int cellPixels, QPoint firstCell) {
    const QPoint first(std::clamp(firstCell.x(), 0, map.cols - 1), std::clamp(firstCell.y(), 0, map.rows - 1));
    const int width = std::min(pixels.width(), (map.cols - first.x()) * cellPixels);
    const int height = std::min(pixels.height(), (map.rows - first.y()) * cellPixels);
    return {first, (width + cellPixels - 1) / cellPixels, (height + cellPixels - 1) / cellPixels, width, height};
}

// What the overlay draws over one cell: which edges of its square, and the
// band of the insert-mode cursor.
struct CellMarks {
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    bool band = false;
    bool any() const { return top || bottom || left || right || band; }
    friend bool operator==(const CellMarks&, const CellMarks&) = default;
};

CellMarks MarksOf(const MapOverlay& overlay, int x, int y) {
    CellMarks marks;
    if (overlay.cursor && overlay.cursor->x == x && overlay.cursor->y == y) {
        marks = {true, true, true, true, overlay.frame == TextCursorFrame::Insert};
    }
    if (overlay.selection) {
        const CellRect& r = *overlay.selection;
        if (x >= r.x && x < r.x + r.cols && y >= r.y && y < r.y + r.rows) {
            marks.top |= y == r.y;
            marks.bottom |= y == r.y + r.rows - 1;
            marks.left |= x == r.x;
            marks.right |= x == r.x + r.cols - 1;
        }
    }
    return marks;
}

// Which cells of a map picture need drawing: every cell of an untrusted
// picture; otherwise those whose pixels change: the glyph of an unchanged
// code changed, or a new code shows other pixels than the old one did (a
// code that changed to an equal glyph, as compacting does, needs nothing),
// or the colour changed; those whose overlay marks changed; and those
// whose tint for Show usage comes or goes. x and y count from the area's
// first cell.
struct MapRedraw {
    bool all;
    GlyphFlags changedGlyphs;
    const MapPictureMemory* shown;
    const GlyphTable* glyphs;
    MapOverlay oldOverlay;
    MapOverlay newOverlay;
    std::optional<CharCode> oldHighlight;
    std::optional<CharCode> newHighlight;
    // Asked once for the whole picture rather than for every cell.
    bool overlayChanged = oldOverlay != newOverlay;
    int oldTinted = oldHighlight ? int(*oldHighlight) : -1;
    int newTinted = newHighlight ? int(*newHighlight) : -1;

    bool needed(const CharMapGrid& map, const MapArea& area, int x, int y) const {
        return all || cellNeeded(map, CellIndex(map, area.first.x() + x, area.first.y() + y), area.shownIndex(x, y),
                                 area.first.x() + x, area.first.y() + y);
    }

    // needed() for each cell of the area's row y, in one pass over the
    // row's bytes.
    void neededInRow(const CharMapGrid& map, const MapArea& area, int y, bool* out) const {
        const std::size_t i = CellIndex(map, area.first.x(), area.first.y() + y);
        const std::size_t j = area.shownIndex(0, y);
        const std::size_t n = std::size_t(area.cols);
        if (!all && !overlayChanged && oldTinted == newTinted &&
            std::memcmp(map.colours.data() + i, shown->colours.data() + j, n) == 0 &&
            std::memcmp(map.flags.data() + i, shown->flags.data() + j, n) == 0) {
            // Only the cells' pixels can differ: after a stroke in the glyph
            // editor one look-up per cell, after compacting (new codes of
            // the same glyphs) one comparison of a glyph's eight bytes.
            const CharCode* now = map.codes.data() + i;
            const CharCode* was = shown->codes.data() + j;
            for (std::size_t x = 0; x < n; ++x)
                out[x] = now[x] == was[x]
                             ? changedGlyphs[now[x]]
                             : GlyphWord(glyphs->data(), now[x]) != GlyphWord(shown->picture.glyphs.data(), was[x]);
            return;
        }
        for (int x = 0; x < area.cols; ++x)
            out[x] =
                all || cellNeeded(map, i + std::size_t(x), j + std::size_t(x), area.first.x() + x, area.first.y() + y);
    }

    // A glyph's eight rows as one word, to compare two glyphs at once.
    static_assert(kGlyphBytes == sizeof(std::uint64_t));
    static std::uint64_t GlyphWord(const std::uint8_t* table, CharCode code) {
        std::uint64_t word;
        std::memcpy(&word, table + std::size_t{kGlyphBytes} * code, sizeof word);
        return word;
    }

    // Cell i of the map's planes, shown as cell j of the picture.
    [[gnu::always_inline]] bool cellNeeded(const CharMapGrid& map, std::size_t i, std::size_t j, int mapX,
                                           int mapY) const {
        const CharCode now = map.codes[i];
        const CharCode was = shown->codes[j];
        const bool pixelsChanged =
            now == was ? changedGlyphs[now]
                       : std::memcmp(glyphs->data() + std::size_t{kGlyphBytes} * now,
                                     shown->picture.glyphs.data() + std::size_t{kGlyphBytes} * was, kGlyphBytes) != 0;
        return pixelsChanged || map.colours[i] != shown->colours[j] || map.flags[i] != shown->flags[j] ||
               (overlayChanged && MarksOf(oldOverlay, mapX, mapY) != MarksOf(newOverlay, mapX, mapY)) ||
               ((now == newTinted) != (was == oldTinted));
    }
};

// Halfway between a colour and the usage tint.
QRgb Tinted(QRgb c) {
    return qRgb((qRed(c) + qRed(kUsageTint)) / 2, (qGreen(c) + qGreen(kUsageTint)) / 2,
                (qBlue(c) + qBlue(kUsageTint)) / 2);
}

// A cell's paper, and paper ^ ink.
struct CellPair {
    QRgb paper;
    QRgb difference;
};

// The paper and paper ^ ink of every cell, worked out once per drawing for
// each combination of its colour byte and its painted and bright flags;
// a cell holding the default takes the default pair.
struct PaintedColours {
    static constexpr std::uint8_t kFlagBits = kCellPainted | kCellBright;
    std::array<CellPair, 1024> pairs;

    PaintedColours(const MachinePalette& palette, int background, const ViewColors& defaults) {
        // The palette's inks and papers by number, at normal brightness and bright.
        std::array<std::array<QRgb, 16>, 2> inks;
        std::array<std::array<QRgb, 16>, 2> cellPapers;
        for (int bright = 0; bright < 2; ++bright)
            for (int i = 0; i < 16; ++i) {
                const CellColour colour{std::uint8_t(i), std::uint8_t(i), bright == 1, false};
                inks[std::size_t(bright)][std::size_t(i)] = ToQRgb(InkRgb(palette, colour));
                cellPapers[std::size_t(bright)][std::size_t(i)] = ToQRgb(PaperRgb(palette, colour, background));
            }
        const QRgb defaultPaper = ToQRgb(defaults.paper);
        const QRgb defaultDifference = defaultPaper ^ ToQRgb(defaults.ink);
        for (std::size_t key = 0; key < pairs.size(); ++key) {
            const std::size_t flags = key >> 8;
            const std::size_t bright = (flags & kCellBright) ? 1 : 0;
            const QRgb paper = cellPapers[bright][key >> 4 & 15];
            const bool painted = flags & kCellPainted;
            pairs[key] =
                painted ? CellPair{paper, paper ^ inks[bright][key & 15]} : CellPair{defaultPaper, defaultDifference};
        }
    }

    static std::size_t Key(std::uint8_t colours, std::uint8_t flags) {
        return colours | std::size_t(flags & kFlagBits) << 8;
    }
};
static_assert(PaintedColours::kFlagBits < 4);

// For each row byte, a mask per pixel (all ones for ink), each glyph pixel
// Zoom pixels wide: a painted cell's pixels are then paper ^ ((paper ^ ink)
// & mask), which the vector units do many at a time.
template <int Zoom>
using RowMasks = std::array<std::array<QRgb, 8 * Zoom>, 256>;

template <int Zoom>
const RowMasks<Zoom>& RowMasksOf() {
    static const RowMasks<Zoom> masks = [] {
        RowMasks<Zoom> m{};
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8 * Zoom; ++i) m[std::size_t(b)][std::size_t(i)] = (b & (128 >> (i / Zoom))) ? ~0u : 0u;
        return m;
    }();
    return masks;
}

// The first line of one glyph row of cells from .. to - 1 (whole cells) in
// their own papers and paper ^ inks.
template <int Zoom>
[[gnu::always_inline]] inline void DrawPaintedCells(const CellPair* pairs, const std::uint8_t* codes,
                                                    const std::uint8_t* glyphRow, int from, int to, QRgb* line) {
    constexpr int kCell = 8 * Zoom;
    const RowMasks<Zoom>& masks = RowMasksOf<Zoom>();
    for (int x = from; x < to; ++x) {
        const QRgb paper = pairs[x].paper;
        const QRgb difference = pairs[x].difference;
        const QRgb* mask = masks[glyphRow[std::size_t(codes[x]) * kGlyphBytes]].data();
        QRgb* out = line + x * kCell;
        for (int i = 0; i < kCell; ++i) out[i] = paper ^ (difference & mask[i]);
    }
}

// The pairs of a band's cells from their planes' bytes.
__attribute__((target_clones("avx2", "default"))) void LookUpPairs(const PaintedColours& painted,
                                                                   const std::uint8_t* colours,
                                                                   const std::uint8_t* flags, int count,
                                                                   CellPair* pairs) {
    for (int x = 0; x < count; ++x) pairs[x] = painted.pairs[PaintedColours::Key(colours[x], flags[x])];
}

// Built for the wider vector units too, taken where the processor has them.
__attribute__((target_clones("avx2", "default"))) void DrawPaintedRow(int zoom, const CellPair* pairs,
                                                                      const std::uint8_t* codes,
                                                                      const std::uint8_t* glyphRow, int from, int to,
                                                                      QRgb* line) {
    switch (zoom) {
        case 1:
            return DrawPaintedCells<1>(pairs, codes, glyphRow, from, to, line);
        case 2:
            return DrawPaintedCells<2>(pairs, codes, glyphRow, from, to, line);
        case 3:
            return DrawPaintedCells<3>(pairs, codes, glyphRow, from, to, line);
        default:
            return DrawPaintedCells<4>(pairs, codes, glyphRow, from, to, line);
    }
}

// Each glyph row of a band of cells is composed once into the first of its
// Zoom lines and copied into the others, so a zoomed map costs hardly more
// than filling its pixels. Cells holding the default take the row-pixel
// table's copies; painted ones, when a palette shows them, their own colours.
template <int Zoom>
QRect DrawMapCells(const AppState& state, const CharMapGrid& map, const Pixels& pixels, const MapArea& area,
                   const MapRedraw& redraw, const PaintedColours* painted) {
    constexpr int kCell = 8 * Zoom;
    const ViewColors defaults = DefaultCellColours(state.doc);
    const RowPixels<Zoom> rowPixels(ToQRgb(defaults.paper), ToQRgb(defaults.ink));
    std::optional<RowPixels<Zoom>> tintedPixels;
    if (redraw.newHighlight) tintedPixels.emplace(Tinted(ToQRgb(defaults.paper)), Tinted(ToQRgb(defaults.ink)));
    // A code outside 0..255 when nothing is highlighted.
    const int highlight = redraw.newTinted;
    // Runs of neighbouring cells to draw in one band: each ends at a pixel
    // column, the last one possibly inside a cell.
    struct Run {
        int from;  // first cell
        int to;    // pixel column where the run ends
    };
    std::array<Run, kMaxMapSide / 2 + 1> runs;
    // A band's papers and paper ^ inks, cell by cell.
    std::array<CellPair, kMaxMapSide> cellPairs;
    std::array<bool, kMaxMapSide> neededCells;
    QRect drawn;
    for (int cellRow = 0; cellRow < area.rows; ++cellRow) {
        const std::size_t rowStart = CellIndex(map, area.first.x(), area.first.y() + cellRow);
        const std::uint8_t* codes = map.codes.data() + rowStart;
        const std::uint8_t* colours = map.colours.data() + rowStart;
        const std::uint8_t* flags = map.flags.data() + rowStart;
        int runCount = 0;
        if (redraw.all) runs[runCount++] = {0, area.width};
        if (!redraw.all) {
            redraw.neededInRow(map, area, cellRow, neededCells.data());
            // The runs of needed cells, skipping to each next one at once:
            // after a small edit most rows need nothing.
            const bool* needed = neededCells.data();
            for (int x = 0; x < area.cols;) {
                const void* next = std::memchr(needed + x, true, std::size_t(area.cols - x));
                if (!next) break;
                x = int(static_cast<const bool*>(next) - needed);
                runs[runCount].from = x;
                while (x < area.cols && needed[x]) ++x;
                runs[runCount++].to = std::min(area.width, x * kCell);
            }
        }
        if (runCount > 0)
            drawn |= QRect(QPoint(runs[0].from * kCell, cellRow * kCell),
                           QPoint(runs[runCount - 1].to - 1, std::min(area.height, cellRow * kCell + kCell) - 1));
        // A band with a painted cell draws every cell from its own pair of
        // paper and paper ^ ink; a band of default cells copies the table's rows.
        const bool colourBand = painted && runCount > 0 &&
                                std::any_of(flags, flags + area.cols, [](std::uint8_t f) { return f & kCellPainted; });
        if (colourBand) {
            LookUpPairs(*painted, colours, flags, area.cols, cellPairs.data());
            for (int x = 0; highlight >= 0 && x < area.cols; ++x)
                if (codes[x] == highlight) {
                    const QRgb paper = Tinted(cellPairs[std::size_t(x)].paper);
                    const QRgb ink = Tinted(cellPairs[std::size_t(x)].paper ^ cellPairs[std::size_t(x)].difference);
                    cellPairs[std::size_t(x)] = {paper, paper ^ ink};
                }
        }
        const int bandTop = cellRow * kCell;
        for (int glyphRowIndex = 0; runCount > 0 && glyphRowIndex < 8; ++glyphRowIndex) {
            const int y = bandTop + glyphRowIndex * Zoom;
            if (y >= area.height) break;
            QRgb* line = pixels.line(y);
            // Row glyphRowIndex of every glyph, indexed by code.
            const std::uint8_t* glyphRow = state.doc.glyphs.data() + glyphRowIndex;
            const auto byteOf = [&](int x) { return glyphRow[std::size_t(codes[x]) * kGlyphBytes]; };
            const auto pixelsOf = [&](int x) {
                return codes[x] == highlight ? (*tintedPixels)[byteOf(x)] : rowPixels[byteOf(x)];
            };
            if (colourBand) {
                for (int r = 0; r < runCount; ++r) {
                    const int wholeCells = runs[r].to / kCell;
                    const int rest = runs[r].to % kCell;
                    DrawPaintedRow(Zoom, cellPairs.data(), codes, glyphRow, runs[r].from, wholeCells, line);
                    if (rest > 0) {
                        // The cut cell drawn whole beside the line, then its part copied.
                        std::array<QRgb, kCell> cell;
                        DrawPaintedRow(Zoom, cellPairs.data() + wholeCells, codes + wholeCells, glyphRow, 0, 1,
                                       cell.data());
                        std::copy_n(cell.begin(), rest, line + wholeCells * kCell);
                    }
                }
            } else {
                for (int r = 0; r < runCount; ++r) {
                    const int wholeCells = runs[r].to / kCell;
                    const int rest = runs[r].to % kCell;
#pragma GCC unroll 4
                    for (int x = runs[r].from; x < wholeCells; ++x) std::copy_n(pixelsOf(x), kCell, line + x * kCell);
                    if (rest > 0) std::copy_n(pixelsOf(wholeCells), rest, line + wholeCells * kCell);
                }
            }
            for (int dy = 1; dy < Zoom && y + dy < area.height; ++dy)
                for (int r = 0; r < runCount; ++r)
                    std::copy(line + runs[r].from * kCell, line + runs[r].to,
                              pixels.line(y + dy) + runs[r].from * kCell);
        }
    }
    return drawn;
}

// For each row byte, the masks that pick a multicolour pixel's colour: all
// ones where its bit pair has the low bit, the high bit, and both, each
// pair 2 Zoom pixels wide. A pixel is then c0 ^ (c0 ^ c1 & low) ^ (c0 ^ c2
// & high) ^ (c0 ^ c1 ^ c2 ^ c3 & both), which the vector units do many at a time.
template <int Zoom>
struct PairMasks {
    std::array<std::array<QRgb, 8 * Zoom>, 256> low;
    std::array<std::array<QRgb, 8 * Zoom>, 256> high;
    std::array<std::array<QRgb, 8 * Zoom>, 256> both;
};

template <int Zoom>
const PairMasks<Zoom>& PairMasksOf() {
    static const PairMasks<Zoom> masks = [] {
        PairMasks<Zoom> m{};
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8 * Zoom; ++i) {
                const int pair = (b >> (6 - 2 * (i / (2 * Zoom)))) & 3;
                m.low[std::size_t(b)][std::size_t(i)] = pair & 1 ? ~0u : 0u;
                m.high[std::size_t(b)][std::size_t(i)] = pair & 2 ? ~0u : 0u;
                m.both[std::size_t(b)][std::size_t(i)] = pair == 3 ? ~0u : 0u;
            }
        return m;
    }();
    return masks;
}

// One glyph row of a cell in its look's colours, each glyph pixel Zoom
// pixels wide.
template <int Zoom>
[[gnu::always_inline]] inline void DrawLookRow(const RowMasks<Zoom>& rowMasks, const PairMasks<Zoom>& masks,
                                               const std::array<QRgb, 4>& colours, bool multicolour, std::uint8_t byte,
                                               QRgb* out) {
    constexpr int kCell = 8 * Zoom;
    const QRgb c0 = colours[0];
    const QRgb d1 = c0 ^ colours[1];
    if (!multicolour) {
        const QRgb* mask = rowMasks[byte].data();
        for (int i = 0; i < kCell; ++i) out[i] = c0 ^ (d1 & mask[i]);
        return;
    }
    const QRgb d2 = c0 ^ colours[2];
    const QRgb d3 = d1 ^ colours[2] ^ colours[3];
    const QRgb* low = masks.low[byte].data();
    const QRgb* high = masks.high[byte].data();
    const QRgb* both = masks.both[byte].data();
    for (int i = 0; i < kCell; ++i) out[i] = c0 ^ (d1 & low[i]) ^ (d2 & high[i]) ^ (d3 & both[i]);
}

// A cell of a band as DrawLookRows draws it: its colours, its glyph's
// rows, its kind and its place.
struct LookCell {
    std::array<QRgb, 4> colours;
    const std::uint8_t* rows;
    bool multicolour;
    int left;  // first pixel column
};

template <int Zoom>
[[gnu::always_inline]] inline void DrawLookCells(const LookCell* cells, int count, int glyphRow, QRgb* line) {
    const RowMasks<Zoom>& rowMasks = RowMasksOf<Zoom>();
    const PairMasks<Zoom>& pairMasks = PairMasksOf<Zoom>();
    for (int n = 0; n < count; ++n)
        DrawLookRow<Zoom>(rowMasks, pairMasks, cells[n].colours, cells[n].multicolour, cells[n].rows[glyphRow],
                          line + cells[n].left);
}

// One glyph row of a band's whole cells into the first of its lines; built
// for the wider vector units too, taken where the processor has them.
__attribute__((target_clones("avx2", "default"))) void DrawLookRows(int zoom, const LookCell* cells, int count,
                                                                    int glyphRow, QRgb* line) {
    switch (zoom) {
        case 1:
            return DrawLookCells<1>(cells, count, glyphRow, line);
        case 2:
            return DrawLookCells<2>(cells, count, glyphRow, line);
        case 3:
            return DrawLookCells<3>(cells, count, glyphRow, line);
        default:
            return DrawLookCells<4>(cells, count, glyphRow, line);
    }
}

// A C64 screen in Multicolour or Extended background mode: each needed cell
// drawn by its own look from the palette, band by band: each glyph row of
// the band's cells into the first of its Zoom lines, then copied into the
// others. A cell the picture's edge cuts is drawn whole beside the line.
template <int Zoom>
QRect DrawModeCells(const AppState& state, const CharMapGrid& map, const Pixels& pixels, const MapArea& area,
                    const MapRedraw& redraw, const MachinePalette& palette) {
    constexpr int kCell = 8 * Zoom;
    const ScreenMode mode = ShownMode(state.doc);
    const C64Registers registers = RegistersOf(state.doc);
    std::array<QRgb, 16> plain;
    std::array<QRgb, 16> tinted;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        plain[i] = ToQRgb(palette.colours[i]);
        tinted[i] = Tinted(plain[i]);
    }
    std::array<bool, kMaxMapSide> needed;
    std::array<LookCell, kMaxMapSide> cells;
    std::array<QRgb, kCell> cut;
    QRect drawn;
    for (int cellRow = 0; cellRow < area.rows; ++cellRow) {
        if (redraw.all)
            std::fill_n(needed.begin(), area.cols, true);
        else
            redraw.neededInRow(map, area, cellRow, needed.data());
        const int mapY = area.first.y() + cellRow;
        const int top = cellRow * kCell;
        const int height = std::min(kCell, area.height - top);
        int count = 0;
        for (int x = 0; x < area.cols; ++x) {
            if (!needed[std::size_t(x)]) continue;
            const int mapX = area.first.x() + x;
            const CharCode code = CharCode(CellAt(map, mapX, mapY));
            const CellLook look = C64CellLook(mode, registers, code, CellColourNibble(map, palette, mapX, mapY));
            const auto& rgb = code == redraw.newTinted ? tinted : plain;
            cells[std::size_t(count++)] = {
                {rgb[look.colours[0]], rgb[look.colours[1]], rgb[look.colours[2]], rgb[look.colours[3]]},
                state.doc.glyphs.data() + std::size_t{kGlyphBytes} * look.glyph,
                look.multicolour,
                x * kCell};
        }
        if (count == 0) continue;
        // The last cell may be cut by the picture's right edge.
        const LookCell last = cells[std::size_t(count - 1)];
        const int lastWidth = std::min(kCell, area.width - last.left);
        const int whole = lastWidth < kCell ? count - 1 : count;
        for (int dy = 0; dy < height; dy += Zoom) {
            QRgb* line = pixels.line(top + dy);
            DrawLookRows(Zoom, cells.data(), whole, dy / Zoom, line);
            if (whole < count) {
                LookCell alone = last;
                alone.left = 0;
                DrawLookRows(Zoom, &alone, 1, dy / Zoom, cut.data());
                std::copy_n(cut.begin(), lastWidth, line + last.left);
            }
            for (int copy = 1; copy < Zoom && dy + copy < height; ++copy)
                for (int n = 0; n < count; ++n)
                    std::copy_n(line + cells[std::size_t(n)].left, n == count - 1 ? lastWidth : kCell,
                                pixels.line(top + dy + copy) + cells[std::size_t(n)].left);
        }
        drawn |= QRect(QPoint(cells[0].left, top), QPoint(last.left + lastWidth - 1, top + height - 1));
    }
    return drawn;
}

bool AnyPaintedCell(const CharMapGrid& map, const MapArea& area) {
    for (int y = 0; y < area.rows; ++y) {
        const auto row = map.flags.begin() + std::ptrdiff_t(CellIndex(map, area.first.x(), area.first.y() + y));
        if (std::any_of(row, row + area.cols, [](std::uint8_t f) { return f & kCellPainted; })) return true;
    }
    return false;
}

// Inverting keeps the alpha byte that Format_RGB32 wants at 0xff.
void InvertPixel(QRgb& pixel) { pixel ^= 0x00ffffffu; }

// The insert-mode band is the bottom quarter of the cell. cell is a map
// cell, drawn where the area shows it.
QRect InvertCellMarks(const Pixels& pixels, const MapArea& area, MapTextCursor cell, CellMarks marks, int cellPixels) {
    const int left = (cell.x - area.first.x()) * cellPixels;
    const int top = (cell.y - area.first.y()) * cellPixels;
    const QRect drawn = QRect(left, top, cellPixels, cellPixels) & QRect(0, 0, area.width, area.height);
    const int last = cellPixels - 1;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        const int dy = y - top;
        const bool wholeLine =
            (marks.top && dy == 0) || (marks.bottom && dy == last) || (marks.band && dy >= cellPixels - cellPixels / 4);
        QRgb* line = pixels.line(y);
        for (int x = drawn.left(); x <= drawn.right(); ++x) {
            const int dx = x - left;
            if (wholeLine || (marks.left && dx == 0) || (marks.right && dx == last)) InvertPixel(line[x]);
        }
    }
    return drawn;
}

// The cells that may carry marks: the cursor's and those along the
// selection's edges.
template <typename Visit>
void ForMarkedCells(const MapOverlay& overlay, Visit visit) {
    if (overlay.cursor) visit(*overlay.cursor);
    if (!overlay.selection) return;
    const CellRect& r = *overlay.selection;
    const auto visitUnlessCursor = [&](int x, int y) {
        if (!overlay.cursor || overlay.cursor->x != x || overlay.cursor->y != y) visit(MapTextCursor{x, y});
    };
    for (int x = r.x; x < r.x + r.cols; ++x) {
        visitUnlessCursor(x, r.y);
        if (r.rows > 1) visitUnlessCursor(x, r.y + r.rows - 1);
    }
    for (int y = r.y + 1; y < r.y + r.rows - 1; ++y) {
        visitUnlessCursor(r.x, y);
        if (r.cols > 1) visitUnlessCursor(r.x + r.cols - 1, y);
    }
}

bool InArea(const MapArea& area, MapTextCursor cell) {
    return cell.x >= area.first.x() && cell.y >= area.first.y() && cell.x < area.first.x() + area.cols &&
           cell.y < area.first.y() + area.rows;
}

// Keeps the shown cells' planes, row by row.
void RememberCells(const CharMapGrid& map, const MapArea& area, MapPictureMemory& memory) {
    const std::size_t count = std::size_t(area.cols) * std::size_t(area.rows);
    for (auto* plane : {&memory.codes, &memory.colours, &memory.flags}) plane->resize(count);
    for (int y = 0; y < area.rows; ++y) {
        const std::size_t from = CellIndex(map, area.first.x(), area.first.y() + y);
        const std::size_t to = area.shownIndex(0, y);
        std::copy_n(map.codes.begin() + std::ptrdiff_t(from), area.cols, memory.codes.begin() + std::ptrdiff_t(to));
        std::copy_n(map.colours.begin() + std::ptrdiff_t(from), area.cols, memory.colours.begin() + std::ptrdiff_t(to));
        std::copy_n(map.flags.begin() + std::ptrdiff_t(from), area.cols, memory.flags.begin() + std::ptrdiff_t(to));
    }
}

}  // namespace

QRect DrawOverviewImage(const AppState& state, QImage& overview, PictureMemory* memory) {
    if (!Drawable(overview)) return {};
    const std::optional<CellLook> look = GlyphViewLook(state.doc, state.paint);
    const GlyphFlags changed = ChangedGlyphs(state, Trusted(state, overview, memory, look), memory);
    const RowPixels<2> rowPixels = look ? RowPixels<2>(*look, LookColours(*look, *ShownPalette(state.doc)))
                                        : RowPixels<2>(ToQRgb(state.doc.colors.paper), ToQRgb(state.doc.colors.ink));
    const Pixels pixels(overview);
    const int width = std::min(pixels.width(), kOverviewSize);
    const int height = std::min(pixels.height(), kOverviewSize);
    // Each glyph row of the 16 glyphs side by side makes one line, shown
    // twice because the overview's pixels are 2 x 2. A band of 16 glyphs is
    // drawn only when one of them changed.
    QRect drawn;
    for (int y = 0; y < height; y += 2) {
        const int firstCode = (y / 16) * kGridCells;
        if (std::none_of(changed.begin() + firstCode, changed.begin() + firstCode + kGridCells, std::identity())) {
            y += 16 - y % 16 - 2;
            continue;
        }
        const int glyphRow = (y / 2) % 8;
        QRgb* line = pixels.line(y);
        const int wholeGlyphs = width / 16;
        for (int column = 0; column < wholeGlyphs; ++column)
            std::copy_n(rowPixels[GlyphRows(state, firstCode + column)[glyphRow]], 16, line + column * 16);
        if (width % 16)
            std::copy_n(rowPixels[GlyphRows(state, firstCode + wholeGlyphs)[glyphRow]], width % 16,
                        line + wholeGlyphs * 16);
        if (y + 1 < height) std::copy_n(line, width, pixels.line(y + 1));
        drawn |= QRect(0, y, width, std::min(2, height - y));
    }
    Remember(state, overview, memory, look);
    return drawn;
}

void DrawCursorMarker(const GlyphCursor& cursor, QImage& target) {
    if (!Drawable(target)) return;
    const Pixels pixels(target);
    const long long left = 16LL * cursor.column;
    const long long top = 16LL * cursor.row;
    const Span xs = ClipSpan(left, 16, pixels.width());
    const Span ys = ClipSpan(top, 16, pixels.height());
    for (int y = ys.from; y < ys.to; ++y) {
        QRgb* line = pixels.line(y);
        for (int x = xs.from; x < xs.to; ++x)
            if ((x - left + y - top) % 2 != 0) line[x] = kMarkerColor;
    }
}

void DrawUsageHatch(const AppState& state, QImage& target) {
    if (!state.showUsage || !Drawable(target)) return;
    const GlyphFlags used = UsedCodes(state.doc.map);
    const Pixels pixels(target);
    for (int code = 0; code < kGlyphCount; ++code) {
        if (used[code]) continue;
        const int left = (code % kGridCells) * 16;
        const int top = (code / kGridCells) * 16;
        const Span xs = ClipSpan(left, 16, pixels.width());
        const Span ys = ClipSpan(top, 16, pixels.height());
        for (int y = ys.from; y < ys.to; ++y)
            for (int x = xs.from; x < xs.to; ++x)
                if ((x - left + y - top) % 4 == 0) InvertPixel(pixels.line(y)[x]);
    }
}

void DrawComparisonFrames(const AppState& state, QImage& target) {
    if (!state.comparedSet) return;
    const GlyphFlags differing = GlyphsDifferingFrom(state.doc.glyphs, *state.comparedSet);
    for (int code = 0; code < kGlyphCount; ++code)
        if (differing[code]) DrawCellFrame(target, code % kGridCells, code / kGridCells, kComparisonFrameColor);
}

void DrawCellFrame(QImage& target, int column, int row, QRgb color) {
    if (!Drawable(target)) return;
    const Pixels pixels(target);
    const long long left = 16LL * column;
    const long long top = 16LL * row;
    const Span xs = ClipSpan(left, 16, pixels.width());
    const Span ys = ClipSpan(top, 16, pixels.height());
    if (xs.empty() || ys.empty()) return;
    for (const long long y : {top, top + 15})
        if (y >= ys.from && y < ys.to) std::fill(pixels.line(int(y)) + xs.from, pixels.line(int(y)) + xs.to, color);
    for (const long long x : {left, left + 15})
        if (x >= xs.from && x < xs.to)
            for (int y = ys.from; y < ys.to; ++y) pixels.line(y)[x] = color;
}

void DrawDragGhost(const QImage& overview, int source, QPoint pos, QImage& target) {
    if (source < 0 || source >= kGlyphCount || !Drawable(overview) || !Drawable(target)) return;
    const int sourceLeft = (source % kGridCells) * 16;
    const int sourceTop = (source / kGridCells) * 16;
    // Offsets within the 16 x 16 ghost that land in the target and come
    // from inside the overview.
    const long long left = pos.x();
    const long long top = pos.y();
    const Span targetXs = ClipSpan(left, 16, target.width());
    const Span targetYs = ClipSpan(top, 16, target.height());
    const Span sourceXs = ClipSpan(sourceLeft, 16, overview.width());
    const Span sourceYs = ClipSpan(sourceTop, 16, overview.height());
    const long long dxFrom = std::max<long long>(targetXs.from - left, sourceXs.from - sourceLeft);
    const long long dxTo = std::min<long long>(targetXs.to - left, sourceXs.to - sourceLeft);
    const long long dyFrom = std::max<long long>(targetYs.from - top, sourceYs.from - sourceTop);
    const long long dyTo = std::min<long long>(targetYs.to - top, sourceYs.to - sourceTop);
    if (dxFrom >= dxTo || dyFrom >= dyTo) return;
    const Pixels pixels(target);
    for (long long dy = dyFrom; dy < dyTo; ++dy) {
        const QRgb* from = reinterpret_cast<const QRgb*>(overview.constScanLine(int(sourceTop + dy))) + sourceLeft;
        std::copy(from + dxFrom, from + dxTo, pixels.line(int(top + dy)) + (left + dxFrom));
    }
}

void DrawGlyphEditor(const AppState& state, QImage& picture) {
    if (!Drawable(picture)) return;
    using Line = std::array<QRgb, kGlyphEditorSize>;
    // In Multicolour mode the glyph shows as a cell in the paint colour.
    const std::optional<CellLook> shownLook = GlyphViewLook(state.doc, state.paint);
    const CellLook look = shownLook.value_or(CellLook{0, false, {0, 1, 0, 0}});
    const std::array<QRgb, 4> colours =
        shownLook ? LookColours(look, *ShownPalette(state.doc))
                  : std::array<QRgb, 4>{ToQRgb(state.doc.colors.paper), ToQRgb(state.doc.colors.ink), 0, 0};
    const QRgb paper = colours[0];

    // One glyph pixel's 16 screen pixels on a line inside a square: the grid
    // dot (white on even, black on odd lines), the rest of the 15-wide square,
    // and the one-pixel gap to the next square. Indexed [odd line][colour].
    std::array<std::array<std::array<QRgb, kGlyphEditorCell>, 4>, 2> cellPixels;
    for (int odd = 0; odd < 2; ++odd)
        for (std::size_t colour = 0; colour < colours.size(); ++colour) {
            auto& cell = cellPixels[odd][colour];
            cell.fill(colours[colour]);
            cell[0] = odd ? kGridBlack : kGridWhite;
            cell[kGlyphEditorCell - 1] = paper;
        }
    const auto lineOf = [&](std::uint8_t byte, int odd) {
        Line line;
        for (int x = 0; x < 8; ++x) {
            const auto& cell = cellPixels[odd][std::size_t(LookPixel(look, byte, x))];
            std::copy(cell.begin(), cell.end(), line.begin() + x * kGlyphEditorCell);
        }
        return line;
    };
    Line gridLine;  // the dotted horizontal line at the top of each row of squares
    for (int x = 0; x < kGlyphEditorSize; ++x) gridLine[x] = x % 2 ? kGridBlack : kGridWhite;
    const Line gapLine = lineOf(0, 1);  // the 16th line of each row lies between squares and is odd

    const Pixels pixels(picture);
    const int width = std::min(pixels.width(), kGlyphEditorSize);
    const int height = std::min(pixels.height(), kGlyphEditorSize);
    const std::uint8_t* rows = GlyphRows(state, state.cursor.code);
    for (int row = 0; row < 8 && row * kGlyphEditorCell < height; ++row) {
        const std::array<Line, 2> squareLines{lineOf(rows[row], 0), lineOf(rows[row], 1)};
        for (int dy = 0; dy < kGlyphEditorCell; ++dy) {
            const int y = row * kGlyphEditorCell + dy;
            if (y >= height) break;
            const Line& source = dy == 0 ? gridLine : dy == kGlyphEditorCell - 1 ? gapLine : squareLines[y % 2];
            std::copy_n(source.begin(), width, pixels.line(y));
        }
    }
}

QRect DrawCharMap(const AppState& state, QImage& picture, MapPictureMemory* memory, TextCursorFrame frame,
                  std::optional<CellRect> selection, QPoint firstCell, const CharMapGrid* cells) {
    if (!Drawable(picture)) return {};
    const int zoom = std::clamp(state.mapZoom, kMinMapZoom, kMaxMapZoom);
    const CharMapGrid& map = cells ? *cells : state.doc.map;
    const MapArea area = AreaOf(map, picture, 8 * zoom, firstCell);
    const MachinePalette* palette = ShownPalette(state.doc);
    const ViewColors defaults = DefaultCellColours(state.doc);
    PictureMemory* shown = memory ? &memory->picture : nullptr;
    const bool trusted = Trusted(state, picture, shown) && memory->zoom == zoom && memory->cols == map.cols &&
                         memory->rows == map.rows && memory->firstCell == area.first &&
                         memory->shownCols == area.cols && memory->palette == palette && memory->defaults == defaults &&
                         memory->background == state.doc.background && memory->mode == ShownMode(state.doc) &&
                         memory->registers == RegistersOf(state.doc);
    const MapTextCursor cursor = state.mapCursor;
    const bool framed = frame != TextCursorFrame::Hidden && cursor.x >= 0 && cursor.x < map.cols && cursor.y >= 0 &&
                        cursor.y < map.rows;
    if (selection)
        *selection = CellRectBetween(map, {selection->x, selection->y},
                                     {selection->x + selection->cols - 1, selection->y + selection->rows - 1});
    const MapOverlay overlay{framed ? std::optional(cursor) : std::nullopt, framed ? frame : TextCursorFrame::Hidden,
                             selection};
    const std::optional<CharCode> highlight = state.showUsage ? std::optional(state.cursor.code) : std::nullopt;
    const MapRedraw redraw{!trusted,
                           ChangedGlyphs(state, trusted, shown),
                           trusted ? memory : nullptr,
                           &state.doc.glyphs,
                           trusted ? memory->overlay : MapOverlay{},
                           overlay,
                           trusted ? memory->highlight : std::nullopt,
                           highlight};
    // Only a map with painted cells in view needs the palette's colours.
    std::optional<PaintedColours> painted;
    if (palette && AnyPaintedCell(map, area)) painted.emplace(*palette, state.doc.background, defaults);
    const PaintedColours* colours = painted ? &*painted : nullptr;
    // Only now: taking the pixels for writing changes the picture's key.
    const Pixels pixels(picture);
    QRect drawn;
    if (ShownMode(state.doc) != ScreenMode::Hires) {
        switch (zoom) {
            case 1:
                drawn = DrawModeCells<1>(state, map, pixels, area, redraw, *palette);
                break;
            case 2:
                drawn = DrawModeCells<2>(state, map, pixels, area, redraw, *palette);
                break;
            case 3:
                drawn = DrawModeCells<3>(state, map, pixels, area, redraw, *palette);
                break;
            default:
                drawn = DrawModeCells<4>(state, map, pixels, area, redraw, *palette);
                break;
        }
    } else {
        switch (zoom) {
            case 1:
                drawn = DrawMapCells<1>(state, map, pixels, area, redraw, colours);
                break;
            case 2:
                drawn = DrawMapCells<2>(state, map, pixels, area, redraw, colours);
                break;
            case 3:
                drawn = DrawMapCells<3>(state, map, pixels, area, redraw, colours);
                break;
            default:
                drawn = DrawMapCells<4>(state, map, pixels, area, redraw, colours);
                break;
        }
    }
    // Marks on unchanged cells are still in the picture.
    ForMarkedCells(overlay, [&](MapTextCursor cell) {
        const CellMarks marks = MarksOf(overlay, cell.x, cell.y);
        if (marks.any() && InArea(area, cell) &&
            redraw.needed(map, area, cell.x - area.first.x(), cell.y - area.first.y()))
            drawn |= InvertCellMarks(pixels, area, cell, marks, 8 * zoom);
    });
    Remember(state, picture, shown);
    if (memory) {
        RememberCells(map, area, *memory);
        memory->cols = map.cols;
        memory->rows = map.rows;
        memory->firstCell = area.first;
        memory->shownCols = area.cols;
        memory->palette = palette;
        memory->defaults = defaults;
        memory->background = state.doc.background;
        memory->mode = ShownMode(state.doc);
        memory->registers = RegistersOf(state.doc);
        memory->zoom = zoom;
        memory->overlay = overlay;
        memory->highlight = highlight;
    }
    return drawn;
}

}  // namespace tilbex
