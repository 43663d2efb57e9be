#include "renderers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "char_map_grid.h"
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

bool Trusted(const AppState& state, const QImage& picture, const PictureMemory* memory) {
    return memory && memory->pictureKey == picture.cacheKey() && memory->colors == state.doc.colors;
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

void Remember(const AppState& state, const QImage& picture, PictureMemory* memory) {
    if (!memory) return;
    memory->pictureKey = picture.cacheKey();
    memory->glyphs = state.doc.glyphs;
    memory->colors = state.doc.colors;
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
// code that changed to an equal glyph, as compacting does, needs nothing);
// those whose overlay marks changed; and those whose tint for Show usage
// comes or goes.
struct MapRedraw {
    bool all;
    GlyphFlags changedGlyphs;
    const CharMapGrid* shown;
    const GlyphTable* shownGlyphs;
    const GlyphTable* glyphs;
    MapOverlay oldOverlay;
    MapOverlay newOverlay;
    std::optional<CharCode> oldHighlight;
    std::optional<CharCode> newHighlight;
    // Asked once for the whole picture rather than for every cell.
    bool overlayChanged = oldOverlay != newOverlay;
    int oldTinted = oldHighlight ? int(*oldHighlight) : -1;
    int newTinted = newHighlight ? int(*newHighlight) : -1;

    bool needed(int x, int y, std::int32_t code) const {
        if (all) return true;
        const CharCode now(code);
        const std::int32_t was = CellAt(*shown, x, y);
        const bool pixelsChanged =
            code == was ? changedGlyphs[now]
                        : std::memcmp(glyphs->data() + std::size_t{kGlyphBytes} * now,
                                      shownGlyphs->data() + std::size_t{kGlyphBytes} * CharCode(was), kGlyphBytes) != 0;
        return pixelsChanged || (overlayChanged && MarksOf(oldOverlay, x, y) != MarksOf(newOverlay, x, y)) ||
               ((now == newTinted) != (CharCode(was) == oldTinted));
    }
};

// Halfway between a colour and the usage tint.
QRgb Tinted(Rgb c) {
    return qRgb((c.red + qRed(kUsageTint)) / 2, (c.green + qGreen(kUsageTint)) / 2, (c.blue + qBlue(kUsageTint)) / 2);
}

int MapWidth(const AppState& state, const Pixels& pixels, int cellPixels) {
    return std::min(pixels.width(), std::clamp(state.doc.map.cols, 0, kMapColumns) * cellPixels);
}

int MapHeight(const AppState& state, const Pixels& pixels, int cellPixels) {
    return std::min(pixels.height(), std::clamp(state.doc.map.rows, 0, kMapRows) * cellPixels);
}

// Each glyph row of a band of cells is composed once into the first of its
// Zoom lines and copied into the others, so a zoomed map costs hardly more
// than filling its pixels.
template <int Zoom>
QRect DrawMapCells(const AppState& state, const Pixels& pixels, const MapRedraw& redraw) {
    constexpr int kCell = 8 * Zoom;
    const RowPixels<Zoom> rowPixels(ToQRgb(state.doc.colors.paper), ToQRgb(state.doc.colors.ink));
    std::optional<RowPixels<Zoom>> tintedPixels;
    if (redraw.newHighlight) tintedPixels.emplace(Tinted(state.doc.colors.paper), Tinted(state.doc.colors.ink));
    // A code outside 0..255 when nothing is highlighted.
    const int highlight = redraw.newHighlight ? int(*redraw.newHighlight) : -1;
    const int width = MapWidth(state, pixels, kCell);
    const int height = MapHeight(state, pixels, kCell);
    // Runs of neighbouring cells to draw in one band: each ends at a pixel
    // column, the last one possibly inside a cell.
    struct Run {
        int from;  // first cell
        int to;    // pixel column where the run ends
    };
    std::array<Run, kMapColumns / 2 + 1> runs;
    QRect drawn;
    for (int cellRow = 0; cellRow * kCell < height; ++cellRow) {
        const std::int32_t* cells = state.doc.map.cells.data() + cellRow * kMapColumns;
        int runCount = 0;
        if (redraw.all) runs[runCount++] = {0, width};
        bool inRun = false;
        for (int x = 0; !redraw.all && x * kCell < width; ++x) {
            const bool needed = redraw.needed(x, cellRow, cells[x]);
            if (needed && !inRun) runs[runCount++].from = x;
            if (needed) runs[runCount - 1].to = std::min(width, x * kCell + kCell);
            inRun = needed;
        }
        if (runCount > 0)
            drawn |= QRect(QPoint(runs[0].from * kCell, cellRow * kCell),
                           QPoint(runs[runCount - 1].to - 1, std::min(height, cellRow * kCell + kCell) - 1));
        for (int glyphRowIndex = 0; runCount > 0 && glyphRowIndex < 8; ++glyphRowIndex) {
            const int y = cellRow * kCell + glyphRowIndex * Zoom;
            if (y >= height) break;
            // Row glyphRowIndex of every glyph, indexed by code.
            const std::uint8_t* glyphRow = state.doc.glyphs.data() + glyphRowIndex;
            const auto pixelsOf = [&](std::int32_t cell) {
                const std::uint8_t code(cell);
                const std::uint8_t byte = glyphRow[std::size_t(code) * kGlyphBytes];
                return code == highlight ? (*tintedPixels)[byte] : rowPixels[byte];
            };
            QRgb* line = pixels.line(y);
            for (int r = 0; r < runCount; ++r) {
                const int wholeCells = runs[r].to / kCell;
#pragma GCC unroll 4
                for (int x = runs[r].from; x < wholeCells; ++x)
                    std::copy_n(pixelsOf(cells[x]), kCell, line + x * kCell);
                if (runs[r].to % kCell > 0)
                    std::copy_n(pixelsOf(cells[wholeCells]), runs[r].to % kCell, line + wholeCells * kCell);
            }
            for (int dy = 1; dy < Zoom && y + dy < height; ++dy)
                for (int r = 0; r < runCount; ++r)
                    std::copy(line + runs[r].from * kCell, line + runs[r].to,
                              pixels.line(y + dy) + runs[r].from * kCell);
        }
    }
    return drawn;
}

// Inverting keeps the alpha byte that Format_RGB32 wants at 0xff.
void InvertPixel(QRgb& pixel) { pixel ^= 0x00ffffffu; }

// The insert-mode band is the bottom quarter of the cell.
QRect InvertCellMarks(const AppState& state, const Pixels& pixels, MapTextCursor cell, CellMarks marks,
                      int cellPixels) {
    const QRect area = QRect(cell.x * cellPixels, cell.y * cellPixels, cellPixels, cellPixels) &
                       QRect(0, 0, MapWidth(state, pixels, cellPixels), MapHeight(state, pixels, cellPixels));
    const int last = cellPixels - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int dy = y - cell.y * cellPixels;
        const bool wholeLine =
            (marks.top && dy == 0) || (marks.bottom && dy == last) || (marks.band && dy >= cellPixels - cellPixels / 4);
        QRgb* line = pixels.line(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const int dx = x - cell.x * cellPixels;
            if (wholeLine || (marks.left && dx == 0) || (marks.right && dx == last)) InvertPixel(line[x]);
        }
    }
    return area;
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

}  // namespace

void DrawOverviewImage(const AppState& state, QImage& overview, PictureMemory* memory) {
    if (!Drawable(overview)) return;
    const GlyphFlags changed = ChangedGlyphs(state, Trusted(state, overview, memory), memory);
    const RowPixels<2> rowPixels(ToQRgb(state.doc.colors.paper), ToQRgb(state.doc.colors.ink));
    const Pixels pixels(overview);
    const int width = std::min(pixels.width(), kOverviewSize);
    const int height = std::min(pixels.height(), kOverviewSize);
    // Each glyph row of the 16 glyphs side by side makes one line, shown
    // twice because the overview's pixels are 2 x 2. A band of 16 glyphs is
    // drawn only when one of them changed.
    std::array<QRgb, kOverviewSize> line;
    for (int y = 0; y < height; y += 2) {
        const int firstCode = (y / 16) * kGridCells;
        if (std::none_of(changed.begin() + firstCode, changed.begin() + firstCode + kGridCells, std::identity())) {
            y += 16 - y % 16 - 2;
            continue;
        }
        const int glyphRow = (y / 2) % 8;
        for (int column = 0; column < kGridCells; ++column)
            std::copy_n(rowPixels[GlyphRows(state, firstCode + column)[glyphRow]], 16, line.begin() + column * 16);
        std::copy_n(line.begin(), width, pixels.line(y));
        if (y + 1 < height) std::copy_n(line.begin(), width, pixels.line(y + 1));
    }
    Remember(state, overview, memory);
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
    const QRgb paper = ToQRgb(state.doc.colors.paper);
    const QRgb ink = ToQRgb(state.doc.colors.ink);

    // One glyph pixel's 16 screen pixels on a line inside a square: the grid
    // dot (white on even, black on odd lines), the rest of the 15-wide square,
    // and the one-pixel gap to the next square. Indexed [odd line][ink].
    std::array<std::array<std::array<QRgb, kGlyphEditorCell>, 2>, 2> cellPixels;
    for (int odd = 0; odd < 2; ++odd)
        for (int inked = 0; inked < 2; ++inked) {
            auto& cell = cellPixels[odd][inked];
            cell.fill(inked ? ink : paper);
            cell[0] = odd ? kGridBlack : kGridWhite;
            cell[kGlyphEditorCell - 1] = paper;
        }
    const auto lineOf = [&](std::uint8_t byte, int odd) {
        Line line;
        for (int x = 0; x < 8; ++x) {
            const auto& cell = cellPixels[odd][(byte >> (7 - x)) & 1];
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
                  std::optional<CellRect> selection) {
    if (!Drawable(picture)) return {};
    const int zoom = std::clamp(state.mapZoom, kMinMapZoom, kMaxMapZoom);
    PictureMemory* shown = memory ? &memory->picture : nullptr;
    const CharMapGrid& map = state.doc.map;
    const bool trusted = Trusted(state, picture, shown) && memory->zoom == zoom && memory->map.cols == map.cols &&
                         memory->map.rows == map.rows;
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
                           trusted ? &memory->map : nullptr,
                           trusted ? &memory->picture.glyphs : nullptr,
                           &state.doc.glyphs,
                           trusted ? memory->overlay : MapOverlay{},
                           overlay,
                           trusted ? memory->highlight : std::nullopt,
                           highlight};
    const Pixels pixels(picture);
    QRect drawn;
    switch (zoom) {
        case 1:
            drawn = DrawMapCells<1>(state, pixels, redraw);
            break;
        case 2:
            drawn = DrawMapCells<2>(state, pixels, redraw);
            break;
        case 3:
            drawn = DrawMapCells<3>(state, pixels, redraw);
            break;
        default:
            drawn = DrawMapCells<4>(state, pixels, redraw);
            break;
    }
    // Marks on unchanged cells are still in the picture.
    ForMarkedCells(overlay, [&](MapTextCursor cell) {
        const CellMarks marks = MarksOf(overlay, cell.x, cell.y);
        if (marks.any() && redraw.needed(cell.x, cell.y, CellAt(map, cell.x, cell.y)))
            drawn |= InvertCellMarks(state, pixels, cell, marks, 8 * zoom);
    });
    Remember(state, picture, shown);
    if (memory) {
        memory->map = map;
        memory->zoom = zoom;
        memory->overlay = overlay;
        memory->highlight = highlight;
    }
    return drawn;
}

}  // namespace tilbex
