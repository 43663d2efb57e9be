/*
 * Checks the functions that turn two corner cells, or a start cell for the flood fill, into a list
 * of map cells. Fixed examples pin the exact shapes, and loops over many sizes check rules that
 * hold for each of them, such as symmetry and connection. Results are compared as a sorted list of
 * coordinates or as a drawing in text, so the order in which cells are returned matters only in
 * the test that walks along a line.
 */
#include <QtTest>
#include <set>

#include "charset_presets.h"
#include "draw_shapes.h"
#include "machine_palettes.h"

using namespace tilbex;

namespace {

using Cells = std::vector<MapTextCursor>;

// Works on its own copy, sorted by row and then by column, so two lists compare equal whatever
// their order. A cell returned twice stays in the text twice and makes the comparison fail.
QString Listed(Cells cells) {
    std::sort(cells.begin(), cells.end(),
              [](MapTextCursor p, MapTextCursor q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
    QStringList items;
    for (const MapTextCursor c : cells) items << QStringLiteral("%1,%2").arg(c.x).arg(c.y);
    return items.join(' ');
}

// The cells as rows of '#' and '.', over the box from (0, 0) to the corner.
QStringList Drawn(const Cells& cells, int cols, int rows) {
    QStringList lines(rows, QString(cols, '.'));
    // Cells are not clipped, so they must lie inside the box given. A cell returned twice is drawn
    // once and goes unnoticed here.
    for (const MapTextCursor c : cells) lines[c.y][c.x] = '#';
    return lines;
}

}  // namespace

// Lets the test table hold MapTextCursor values in its columns. It has to stand outside any
// namespace.
Q_DECLARE_METATYPE(MapTextCursor)

class DrawShapesTest : public QObject {
    Q_OBJECT
private slots:
    void lineCells_data() {
        QTest::addColumn<MapTextCursor>("from");
        QTest::addColumn<MapTextCursor>("to");
        QTest::addColumn<QString>("cells");
        QTest::newRow("one cell") << MapTextCursor{4, 4} << MapTextCursor{4, 4} << "4,4";
        QTest::newRow("row") << MapTextCursor{5, 2} << MapTextCursor{2, 2} << "2,2 3,2 4,2 5,2";
        QTest::newRow("column") << MapTextCursor{1, 3} << MapTextCursor{1, 0} << "1,0 1,1 1,2 1,3";
        QTest::newRow("diagonal") << MapTextCursor{0, 3} << MapTextCursor{3, 0} << "3,0 2,1 1,2 0,3";
        // Each column takes the nearest row: at x = 1 the line is at 0.4, so row 0, and at x = 2
        // it is at 0.8, so row 1.
        QTest::newRow("shallow") << MapTextCursor{0, 0} << MapTextCursor{5, 2} << "0,0 1,0 2,1 3,1 4,2 5,2";
        QTest::newRow("steep") << MapTextCursor{0, 0} << MapTextCursor{2, 5} << "0,0 0,1 1,2 1,3 2,4 2,5";
        // Exactly half-way the smaller coordinate, whichever end is first.
        QTest::newRow("half-way down") << MapTextCursor{0, 0} << MapTextCursor{2, 1} << "0,0 1,0 2,1";
        // At x = 1 the line is at 0.5 and takes row 0, although it starts from row 1 and so has to
        // leave it early.
        QTest::newRow("half-way up") << MapTextCursor{0, 1} << MapTextCursor{2, 0} << "1,0 2,0 0,1";
        QTest::newRow("half-way, steep, left") << MapTextCursor{1, 0} << MapTextCursor{0, 2} << "1,0 0,1 0,2";
        // The smaller coordinate also wins below zero: at x = -1 the line is at -0.5 and takes row
        // -1, where rounding towards zero would give 0.
        QTest::newRow("off the map") << MapTextCursor{-2, -1} << MapTextCursor{2, 1} << "-2,-1 -1,-1 0,0 1,0 2,1";
    }
    void lineCells() {
        QFETCH(MapTextCursor, from);
        QFETCH(MapTextCursor, to);
        QFETCH(QString, cells);
        QCOMPARE(Listed(LineCells(from, to)), Listed(LineCells(to, from)));
        // The expected cells go through Listed as well, so the table may name them in any order.
        QCOMPARE(Listed(LineCells(from, to)), Listed([&] {
                     Cells expected;
                     for (const QString& item : cells.split(' '))
                         expected.push_back({item.section(',', 0, 0).toInt(), item.section(',', 1, 1).toInt()});
                     return expected;
                 }()));
    }

    // One cell per step along the longer side, connected, either way round.
    void everyLineIsConnectedAndTheSameBothWays() {
        for (int dx = -9; dx <= 9; ++dx)
            for (int dy = -9; dy <= 9; ++dy) {
                const Cells cells = LineCells({0, 0}, {dx, dy});
                // A line to (5, 2) has 6 cells, one for each column. A line without length still
                // has its one cell.
                QCOMPARE(int(cells.size()), std::max(std::abs(dx), std::abs(dy)) + 1);
                QCOMPARE(Listed(cells), Listed(LineCells({dx, dy}, {0, 0})));
                // This uses the order in which LineCells returns the cells: each must touch the
                // one before it, at a side or a corner.
                for (std::size_t i = 1; i < cells.size(); ++i)
                    QVERIFY(std::abs(cells[i].x - cells[i - 1].x) <= 1 && std::abs(cells[i].y - cells[i - 1].y) <= 1);
            }
    }

    void rectangles() {
        // The corners are given from bottom right to top left, which must draw the same box.
        QCOMPARE(Drawn(RectangleCells({4, 2}, {0, 0}, false), 5, 3), (QStringList{"#####", "#...#", "#####"}));
        QCOMPARE(Drawn(RectangleCells({0, 2}, {4, 0}, true), 5, 3), (QStringList{"#####", "#####", "#####"}));
        QCOMPARE(Drawn(RectangleCells({1, 0}, {1, 2}, false), 2, 3), (QStringList{".#", ".#", ".#"}));
        // Counts the cells instead of drawing them, because a drawing would hide the same cell
        // being returned for more than one side.
        QCOMPARE(RectangleCells({3, 3}, {3, 3}, false).size(), std::size_t(1));
    }

    void ellipses_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("drawn");
        QTest::newRow("7 x 5") << 7 << 5 << QStringList{"..###..", ".#...#.", "#.....#", ".#...#.", "..###.."};
        QTest::newRow("8 x 5, two middle columns")
            << 8 << 5 << QStringList{"..####..", ".#....#.", "#......#", ".#....#.", "..####.."};
        QTest::newRow("9 x 9") << 9 << 9 << QStringList{"...###...", ".##...##.", ".#.....#.", "#.......#", "#.......#",
                                                        "#.......#", ".#.....#.", ".##...##.", "...###..."};
        QTest::newRow("2 x 2") << 2 << 2 << QStringList{"##", "##"};
        // With only two rows there is no room for a curve: each side must be touched and the
        // outline stay joined, so both rows are full.
        QTest::newRow("5 x 2") << 5 << 2 << QStringList{"#####", "#####"};
        QTest::newRow("3 x 3") << 3 << 3 << QStringList{".#.", "#.#", ".#."};
        // The midpoint steps alone would end a cell short of the sides.
        QTest::newRow("20 x 3, flat") << 20 << 3
                                      << QStringList{"..################..", "##................##",
                                                     "..################.."};
        QTest::newRow("one row") << 4 << 1 << QStringList{"####"};
        QTest::newRow("one column") << 1 << 3 << QStringList{"#", "#", "#"};
    }
    void ellipses() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(QStringList, drawn);
        QCOMPARE(Drawn(EllipseCells({0, 0}, {cols - 1, rows - 1}), cols, rows), drawn);
        // Swaps only the x of the two corners, so that left and right are exchanged while top and
        // bottom are not.
        QCOMPARE(Drawn(EllipseCells({cols - 1, 0}, {0, rows - 1}), cols, rows), drawn);
    }

    // Every box's ellipse touches its four sides, is its own mirror image
    // both ways, and is one connected outline.
    void everyEllipseFitsItsBox() {
        for (int w = 1; w <= 24; ++w)
            for (int h = 1; h <= 24; ++h) {
                const Cells cells = EllipseCells({0, 0}, {w - 1, h - 1});
                std::set<std::pair<int, int>> on;
                for (const MapTextCursor c : cells) {
                    // Together with the four side checks below this fixes the extent exactly:
                    // nothing outside the box, and nothing short of its edges.
                    QVERIFY(c.x >= 0 && c.x < w && c.y >= 0 && c.y < h);
                    on.insert({c.x, c.y});
                }
                const auto any = [&](auto test) { return std::any_of(cells.begin(), cells.end(), test); };
                QVERIFY(any([](MapTextCursor c) { return c.x == 0; }));
                QVERIFY(any([w](MapTextCursor c) { return c.x == w - 1; }));
                QVERIFY(any([](MapTextCursor c) { return c.y == 0; }));
                QVERIFY(any([h](MapTextCursor c) { return c.y == h - 1; }));
                for (const MapTextCursor c : cells) {
                    // The mirror of column x is w - 1 - x, so at width 8 column 2 pairs with
                    // column 5. In an odd width the middle column is its own mirror.
                    QVERIFY2(on.count({w - 1 - c.x, c.y}) && on.count({c.x, h - 1 - c.y}),
                             qPrintable(QStringLiteral("%1 x %2").arg(w).arg(h)));
                    // Looks for a different cell that touches this one, corners included. The 1 x
                    // 1 box has a single cell and so no neighbour to find.
                    const bool neighbour = cells.size() == 1 || any([c](MapTextCursor d) {
                                               return !(d == c) && std::abs(d.x - c.x) <= 1 && std::abs(d.y - c.y) <= 1;
                                           });
                    QVERIFY(neighbour);
                }
            }
    }

    // The region of equal code and colour, 4-connected: a diagonal neighbour
    // is not reached, and a cell of the default colour is the same as one
    // painted in the default's colour byte.
    void floodFillRegion() {
        CharMapGrid map;
        SetVisibleSize(map, 6, 4);
        FillMap(map, 1);
        // The wall fills column 2 down to row 2 and then steps to (1, 3), leaving (2, 3) open.
        // That cell meets the left part only at a corner, at (1, 2), so a fill that went
        // diagonally would leak through.
        for (const MapTextCursor wall : {MapTextCursor{2, 0}, {2, 1}, {2, 2}, {1, 3}}) SetCell(map, wall.x, wall.y, 2);
        QCOMPARE(Listed(FloodFillCells(map, {0, 0}, nullptr, kDefaultBackground)), "0,0 1,0 0,1 1,1 0,2 1,2 0,3");
        QCOMPARE(Listed(FloodFillCells(map, {2, 1}, nullptr, kDefaultBackground)), "2,0 2,1 2,2");
        // The right part is columns 3 to 5 over 4 rows, 12 cells, plus the open cell (2, 3).
        QCOMPARE(FloodFillCells(map, {5, 3}, nullptr, kDefaultBackground).size(), std::size_t(13));
        // Column 6 is the first one outside the visible size, and a fill started there reaches
        // nothing.
        QVERIFY(FloodFillCells(map, {6, 0}, nullptr, kDefaultBackground).empty());

        // On the C64 a cell is its ink: painted white (1) is the default
        // light blue's neighbour no more, painted light blue (14) is.
        const MachinePalette& c64 = kC64Palette;
        SetCellColour(map, 3, 0, {1, 6, false, false});
        // Only the first number, the ink, has to match the default for this cell to stay in the
        // region; the 0 beside it does not part it.
        SetCellColour(map, 3, 1, {c64.preset.ink, 0, false, false});
        // One less than the 13 before: (3, 0) has left the region, while (3, 1) is still in it.
        QCOMPARE(FloodFillCells(map, {4, 0}, &c64, kDefaultBackground).size(), std::size_t(12));
        QCOMPARE(Listed(FloodFillCells(map, {3, 0}, &c64, kDefaultBackground)), "3,0");
        // Without a palette colours are not shown, so they do not part cells.
        QCOMPARE(FloodFillCells(map, {4, 0}, nullptr, kDefaultBackground).size(), std::size_t(13));
    }
};

QTEST_APPLESS_MAIN(DrawShapesTest)
#include "test_draw_shapes.moc"
