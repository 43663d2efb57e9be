#include "draw_shapes.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "cell_colours.h"
#include "charset_presets.h"

namespace tilbex {

namespace {

// Floor division for any signs; the divisor is positive.
long long FloorDiv(long long p, long long q) { return p / q - ((p % q != 0) && (p < 0)); }

// The whole number nearest to p / q (q > 0), a half going to the smaller one.
long long NearestRoundingDown(long long p, long long q) { return -FloorDiv(q - 2 * p, 2 * q); }

}  // namespace

std::vector<MapTextCursor> LineCells(MapTextCursor from, MapTextCursor to) {
    const bool xMajor = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    // Walked along the longer side from its smaller end, so that each cell
    // depends on the line alone and not on which end came first.
    const auto major = [xMajor](MapTextCursor c) { return xMajor ? c.x : c.y; };
    const auto minor = [xMajor](MapTextCursor c) { return xMajor ? c.y : c.x; };
    if (major(to) < major(from)) std::swap(from, to);
    const long long length = major(to) - major(from);
    const long long rise = minor(to) - minor(from);
    std::vector<MapTextCursor> cells;
    cells.reserve(std::size_t(length) + 1);
    for (long long i = 0; i <= length; ++i) {
        const int along = major(from) + int(i);
        const int across = minor(from) + (length == 0 ? 0 : int(NearestRoundingDown(i * rise, length)));
        cells.push_back(xMajor ? MapTextCursor{along, across} : MapTextCursor{across, along});
    }
    return cells;
}

std::vector<MapTextCursor> RectangleCells(MapTextCursor from, MapTextCursor to, bool filled) {
    const int left = std::min(from.x, to.x), right = std::max(from.x, to.x);
    const int top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
    std::vector<MapTextCursor> cells;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (filled || y == top || y == bottom || x == left || x == right) cells.push_back({x, y});
    return cells;
}

namespace {

// The quadrant x = 0..a, y = b..0 of the midpoint algorithm, every value
// four times the textbook's so that a^2 / 4 and (x + 1/2)^2 stay whole.
// The textbook's second region can stop short of x = a on a flat ellipse
// (at b = 0 after its first point); the bottom row then runs on to a, so
// that the outline reaches the box's sides.
std::vector<MapTextCursor> EllipseQuadrant(long long a, long long b) {
    std::vector<MapTextCursor> points;
    const long long a2 = a * a, b2 = b * b;
    long long x = 0, y = b;
    long long dx = 0, dy = 2 * a2 * y;
    long long d1 = 4 * b2 - 4 * a2 * b + a2;
    while (dx < dy) {
        points.push_back({int(x), int(y)});
        ++x;
        dx += 2 * b2;
        if (d1 < 0) {
            d1 += 4 * (dx + b2);
        } else {
            --y;
            dy -= 2 * a2;
            d1 += 4 * (dx - dy + b2);
        }
    }
    long long d2 = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        points.push_back({int(x), int(y)});
        --y;
        dy -= 2 * a2;
        if (d2 > 0) {
            d2 += 4 * (a2 - dy);
        } else {
            ++x;
            dx += 2 * b2;
            d2 += 4 * (dx - dy + a2);
        }
    }
    for (long long last = points.back().x + 1; last <= a; ++last) points.push_back({int(last), 0});
    return points;
}

}  // namespace

std::vector<MapTextCursor> EllipseCells(MapTextCursor from, MapTextCursor to) {
    const int left = std::min(from.x, to.x), right = std::max(from.x, to.x);
    const int top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
    if (left == right || top == bottom) return LineCells(from, to);
    const int a = (right - left) / 2, b = (bottom - top) / 2;
    std::vector<MapTextCursor> cells;
    for (const MapTextCursor p : EllipseQuadrant(a, b))
        for (const int x : {left + a - p.x, right - a + p.x})
            for (const int y : {top + b - p.y, bottom - b + p.y}) cells.push_back({x, y});
    // Points on the mirror lines come out twice (four times at the middle).
    std::sort(cells.begin(), cells.end(),
              [](MapTextCursor p, MapTextCursor q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

bool DrawsShape(DrawTool tool) {
    return tool == DrawTool::Line || tool == DrawTool::Rectangle || tool == DrawTool::FilledRectangle ||
           tool == DrawTool::Ellipse;
}

std::vector<MapTextCursor> ShapeCells(DrawTool tool, MapTextCursor from, MapTextCursor to) {
    switch (tool) {
        case DrawTool::Line:
            return LineCells(from, to);
        case DrawTool::Rectangle:
        case DrawTool::FilledRectangle:
            return RectangleCells(from, to, tool == DrawTool::FilledRectangle);
        case DrawTool::Ellipse:
            return EllipseCells(from, to);
        default:
            return {};
    }
}

bool PaintCells(CharMapGrid& map, const std::vector<MapTextCursor>& cells, const CellPaint& paint) {
    bool painted = false;
    for (const MapTextCursor cell : cells) painted |= PaintCell(map, cell.x, cell.y, paint);
    return painted;
}

std::vector<MapTextCursor> FloodFillCells(const CharMapGrid& map, MapTextCursor start, const MachinePalette* palette,
                                          int background) {
    if (start.x < 0 || start.y < 0 || start.x >= map.cols || start.y >= map.rows) return {};
    const int defaultByte = palette ? ColourByte(*palette, DefaultCellColour(*palette, background)) : 0;
    // The code, and with a palette the colour byte the cell shows.
    const auto key = [&](int x, int y) {
        int colour = 0;
        if (palette) colour = CellPainted(map, x, y) ? ColourByte(*palette, CellColourAt(map, x, y)) : defaultByte;
        return CellAt(map, x, y) | colour << 8;
    };
    const int wanted = key(start.x, start.y);
    std::vector<bool> seen(std::size_t(map.cols) * std::size_t(map.rows), false);
    const auto index = [&map](int x, int y) { return std::size_t(y) * std::size_t(map.cols) + std::size_t(x); };
    std::vector<MapTextCursor> cells;
    std::deque<MapTextCursor> waiting{start};
    seen[index(start.x, start.y)] = true;
    while (!waiting.empty()) {
        const MapTextCursor cell = waiting.front();
        waiting.pop_front();
        cells.push_back(cell);
        for (const MapTextCursor next : {MapTextCursor{cell.x - 1, cell.y}, MapTextCursor{cell.x + 1, cell.y},
                                         MapTextCursor{cell.x, cell.y - 1}, MapTextCursor{cell.x, cell.y + 1}}) {
            if (next.x < 0 || next.y < 0 || next.x >= map.cols || next.y >= map.rows) continue;
            if (seen[index(next.x, next.y)] || key(next.x, next.y) != wanted) continue;
            seen[index(next.x, next.y)] = true;
            waiting.push_back(next);
        }
    }
    return cells;
}

}  // namespace tilbex
