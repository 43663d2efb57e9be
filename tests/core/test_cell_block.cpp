#include <QtTest>

#include "cell_block.h"
#include "char_map_grid.h"
#include "machine_palettes.h"
#include "map_text_cursor.h"

using namespace tilbex;

namespace {

using Colours = std::vector<std::optional<CellColour>>;

// A 32 x 24 map of zeros over a hidden grid of 7s, so that a write beyond
// the visible edges shows.
CharMapGrid HiddenSevens() {
    CharMapGrid map;
    std::fill(map.codes.begin(), map.codes.end(), std::uint8_t(7));
    SetVisibleSize(map, 32, 24);
    FillMap(map, 0);
    return map;
}

// Every cell that is not 0 or 7 as "x,y=code", row by row.
QStringList Written(const CharMapGrid& map) {
    QStringList cells;
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) {
            const int code = CellAt(map, x, y);
            const bool visible = x < map.cols && y < map.rows;
            if (code != (visible ? 0 : 7)) cells << QStringLiteral("%1,%2=%3").arg(x).arg(y).arg(code);
        }
    return cells;
}

}  // namespace

class CellBlockTest : public QObject {
    Q_OBJECT
private slots:
    // A 3 x 2 block of codes 1..6 at each edge of the visible map: what
    // lies beyond is cut off, hidden cells keep their codes.
    void placedCellsAreClippedAtEachEdge_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("wrote");
        QTest::newRow("top-left corner") << QPoint(0, 0)
                                         << QStringList{"0,0=1", "1,0=2", "2,0=3", "0,1=4", "1,1=5", "2,1=6"} << true;
        QTest::newRow("right edge") << QPoint(30, 5) << QStringList{"30,5=1", "31,5=2", "30,6=4", "31,6=5"} << true;
        QTest::newRow("bottom edge") << QPoint(4, 23) << QStringList{"4,23=1", "5,23=2", "6,23=3"} << true;
        QTest::newRow("bottom-right cell") << QPoint(31, 23) << QStringList{"31,23=1"} << true;
        QTest::newRow("left and top edges hold")
            << QPoint(0, 22) << QStringList{"0,22=1", "1,22=2", "2,22=3", "0,23=4", "1,23=5", "2,23=6"} << true;
    }
    void placedCellsAreClippedAtEachEdge() {
        QFETCH(QPoint, at);
        QFETCH(QStringList, written);
        QFETCH(bool, wrote);
        CharMapGrid map = HiddenSevens();
        const CellBlock block{3, 2, {1, 2, 3, 4, 5, 6}, {}};
        QCOMPARE(PlaceCells(map, {at.x(), at.y()}, block), wrote);
        QCOMPARE(Written(map), written);
    }

    // Text in CP437: each line starts at the paste's column one row lower;
    // text beyond the right or bottom edge is cut off, not wrapped.
    void placedTextIsClippedAtEachEdge_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("lines under each other") << QPoint(5, 2) << "AB\nC" << QStringList{"5,2=65", "6,2=66", "5,3=67"};
        QTest::newRow("CR LF and CR are new lines")
            << QPoint(0, 0) << "A\r\nB\rC" << QStringList{"0,0=65", "0,1=66", "0,2=67"};
        QTest::newRow("right edge") << QPoint(30, 0) << "ABCD\nEFGH"
                                    << QStringList{"30,0=65", "31,0=66", "30,1=69", "31,1=70"};
        QTest::newRow("bottom edge") << QPoint(0, 23) << "AB\nCD\nEF" << QStringList{"0,23=65", "1,23=66"};
        QTest::newRow("bottom-right cell") << QPoint(31, 23) << "AB\nCD" << QStringList{"31,23=65"};
        QTest::newRow("tab to the next multiple of 8") << QPoint(3, 0) << "A\tB" << QStringList{"3,0=65", "8,0=66"};
        QTest::newRow("characters without a code keep their cells")
            << QPoint(0, 0) << "A€B" << QStringList{"0,0=65", "2,0=66"};
        QTest::newRow("block graphics") << QPoint(0, 0) << "░▒▓█"
                                        << QStringList{"0,0=176", "1,0=177", "2,0=178", "3,0=219"};
    }
    void placedTextIsClippedAtEachEdge() {
        QFETCH(QPoint, at);
        QFETCH(QString, text);
        QFETCH(QStringList, written);
        CharMapGrid map = HiddenSevens();
        QCOMPARE(PlaceText(map, {at.x(), at.y()}, text.toStdU32String(), TextMapping::Cp437), !written.isEmpty());
        QCOMPARE(Written(map), written);
    }

    void textBeyondTheMapWritesNothing() {
        CharMapGrid map = HiddenSevens();
        QVERIFY(!PlaceText(map, {31, 23}, U"€\nAB", TextMapping::Cp437));
        QVERIFY(Written(map).isEmpty());
    }

    void copyAndFillTakeTheRectangle() {
        CharMapGrid map;
        InitMapPattern(map);
        SetVisibleSize(map, 40, 24);
        const CellRect rect = CellRectBetween(map, {12, 5}, {10, 3});  // corners in any order
        QCOMPARE(rect, (CellRect{10, 3, 3, 3}));
        const CellBlock block = CopyCells(map, rect);
        QCOMPARE(block, (CellBlock{3, 3, {13, 14, 15, 14, 15, 16, 15, 16, 17}, Colours(9, std::nullopt)}));
        FillCells(map, rect, 32);
        QCOMPARE(CellAt(map, 10, 3), 32);
        QCOMPARE(CellAt(map, 12, 5), 32);
        QCOMPARE(CellAt(map, 13, 5), 18);
        QCOMPARE(CellAt(map, 12, 6), 18);
        // Corners off the visible map are taken to its edges.
        QCOMPARE(CellRectBetween(map, {50, 30}, {38, 22}), (CellRect{38, 22, 2, 2}));
    }

    // Painted and default cells go back as they were, over cells painted
    // otherwise; a block of codes alone leaves the cells' colours.
    void placedCellsKeepTheirColours() {
        CharMapGrid map;
        SetVisibleSize(map, 40, 24);
        const CellColour red{2, 0, false, false};
        const CellColour brightFlash{5, 1, true, true};
        const CellColour green{4, 4, false, false};
        SetCell(map, 0, 0, 1);
        SetCell(map, 1, 0, 2);
        SetCellColour(map, 1, 0, red);
        SetCellColour(map, 0, 1, brightFlash);
        const CellBlock block = CopyCells(map, {0, 0, 2, 2});
        QCOMPARE(block.colours, (Colours{std::nullopt, red, brightFlash, std::nullopt}));
        FillMap(map, CellPaint(9, green));
        QVERIFY(PlaceCells(map, {10, 5}, block));
        QCOMPARE(CopyCells(map, {10, 5, 2, 2}), block);
        // A default cell again is one never painted, in every plane.
        CharMapGrid unpainted;
        SetVisibleSize(unpainted, 40, 24);
        QCOMPARE(map.colours[CellIndex(map, 10, 5)], unpainted.colours[CellIndex(unpainted, 10, 5)]);
        QCOMPARE(map.flags[CellIndex(map, 10, 5)], unpainted.flags[CellIndex(unpainted, 10, 5)]);
        const CellBlock codesAlone{2, 2, block.codes, {}};
        QVERIFY(PlaceCells(map, {20, 5}, codesAlone));
        QCOMPARE(CopyCells(map, {20, 5, 2, 2}), (CellBlock{2, 2, {1, 2, 32, 32}, Colours(4, green)}));
    }

    // Painted colours of the C64 as the Spectrum's nearest, the brightness
    // chosen for ink and paper together; default cells stay default.
    void blockColoursConvertToTheNearest() {
        CellBlock block{
            3, 1, {0, 0, 0}, {CellColour{2, 0, false, false}, CellColour{1, 0, false, false}, std::nullopt}};
        ConvertBlockColours(block, kC64Palette, kSpectrumPalette, kDefaultBackground);
        QCOMPARE(block.colours, (Colours{CellColour{2, 1, false, false}, CellColour{7, 1, true, false}, std::nullopt}));
        block.colours = {CellColour{2, 0, false, false}, CellColour{1, 0, false, false}, std::nullopt};
        ConvertBlockColours(block, kC64Palette, kSpectrumPalette, 0);  // on a black screen
        QCOMPARE(block.colours, (Colours{CellColour{2, 0, false, false}, CellColour{7, 0, true, false}, std::nullopt}));
    }

    void cellsReadAsTextRowByRow() {
        const CellBlock block{3, 2, {65, 94, 65, 0, 32, 1}, {}};
        QCOMPARE(CellsAsText(block, TextMapping::C64ScreenCodes), std::string("♠π♠\n@ A"));
    }

    // Cursor keys: arrows wrap between rows and stop at the first and last
    // cells; Tab goes to the next multiple of 8; pages stop at the edges.
    void cursorMoves_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<int>("move");
        QTest::addColumn<QPoint>("to");
        using enum TextCursorMove;
        QTest::newRow("left wraps") << QPoint(0, 3) << int(Left) << QPoint(39, 2);
        QTest::newRow("left at the first cell") << QPoint(0, 0) << int(Left) << QPoint(0, 0);
        QTest::newRow("right wraps") << QPoint(39, 3) << int(Right) << QPoint(0, 4);
        QTest::newRow("right at the last cell") << QPoint(39, 23) << int(Right) << QPoint(39, 23);
        QTest::newRow("up at the top") << QPoint(5, 0) << int(Up) << QPoint(5, 0);
        QTest::newRow("down at the bottom") << QPoint(5, 23) << int(Down) << QPoint(5, 23);
        QTest::newRow("tab from 0") << QPoint(0, 1) << int(NextTab) << QPoint(8, 1);
        QTest::newRow("tab from 8") << QPoint(8, 1) << int(NextTab) << QPoint(16, 1);
        QTest::newRow("tab from 15") << QPoint(15, 1) << int(NextTab) << QPoint(16, 1);
        QTest::newRow("tab at the end") << QPoint(35, 1) << int(NextTab) << QPoint(39, 1);
    }
    void cursorMoves() {
        QFETCH(QPoint, from);
        QFETCH(int, move);
        QFETCH(QPoint, to);
        CharMapGrid map;
        SetVisibleSize(map, 40, 24);
        const MapTextCursor moved = MovedTextCursor(map, {from.x(), from.y()}, TextCursorMove(move));
        QCOMPARE(QPoint(moved.x, moved.y), to);
    }

    void pagesStopAtTheEdges() {
        CharMapGrid map;
        SetVisibleSize(map, 40, 24);
        QCOMPARE(TextCursorMovedByRows(map, {3, 5}, 10), (MapTextCursor{3, 15}));
        QCOMPARE(TextCursorMovedByRows(map, {3, 20}, 10), (MapTextCursor{3, 23}));
        QCOMPARE(TextCursorMovedByRows(map, {3, 5}, -24), (MapTextCursor{3, 0}));
    }

    // The row from the cursor on moves right; its last visible cell falls
    // off, hidden cells beyond stay.
    void insertShiftsTheRow() {
        CharMapGrid map = HiddenSevens();
        for (int x = 0; x < 32; ++x) SetCell(map, x, 4, 100 + x);
        MapTextCursor cursor{29, 4};
        InsertCode(map, cursor, 65);
        QCOMPARE(CellAt(map, 28, 4), 128);
        QCOMPARE(CellAt(map, 29, 4), 65);
        QCOMPARE(CellAt(map, 30, 4), 129);
        QCOMPARE(CellAt(map, 31, 4), 130);
        QCOMPARE(CellAt(map, 32, 4), 7);
        QCOMPARE(cursor, (MapTextCursor{30, 4}));
        QCOMPARE(CellAt(map, 29, 5), 0);
    }

    // A stamp with transparent spaces leaves the cells under its spaces as
    // they were, code and colour; with colours alone the codes stay.
    void stampOptions() {
        CharMapGrid map = HiddenSevens();
        const std::optional<CellColour> red = CellColour{2, 0, false, false};
        const CellBlock brush{2, 2, {32, 5, 6, 32}, {red, red, {}, red}};
        SetCellColour(map, 1, 1, {5, 0, false, false});
        QVERIFY(PlaceCells(map, {0, 0}, brush, {32, true}));
        QCOMPARE(Written(map), (QStringList{"1,0=5", "0,1=6"}));
        QVERIFY(CellPainted(map, 1, 0) && !CellPainted(map, 0, 1) && !CellPainted(map, 0, 0));
        QCOMPARE(CellColourAt(map, 1, 1).ink, std::uint8_t(5));
        QVERIFY(PlaceCells(map, {4, 4}, brush, {std::nullopt, false}));
        QCOMPARE(Written(map).size(), 2);
        QVERIFY(CellPainted(map, 4, 4) && CellPainted(map, 5, 5) && !CellPainted(map, 4, 5));
    }

    // Replace over a rect: code and ink looked for together, either kept.
    void replaceCells_data() {
        QTest::addColumn<int>("findCode");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("findInk");
        QTest::addColumn<int>("ink");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QStringList>("written");
        // Cells 1,0 and 2,0 hold code 1, 2,0 painted ink 2; the rest 0 in
        // the default ink (the C64's light blue, 14).
        QTest::newRow("code by code") << 1 << 9 << -1 << -1 << 2 << QStringList{"1,0=9", "2,0=9"};
        QTest::newRow("code and ink") << 1 << 9 << 2 << -1 << 1 << QStringList{"1,0=1", "2,0=9"};
        QTest::newRow("default ink by code")
            << -1 << 3 << 14 << -1 << 5 << QStringList{"0,0=3", "1,0=3", "2,0=1", "0,1=3", "1,1=3", "2,1=3"};
        QTest::newRow("ink alone keeps codes") << 1 << -1 << -1 << 7 << 2 << QStringList{"1,0=1", "2,0=1"};
        QTest::newRow("nothing matches") << 4 << 9 << -1 << -1 << 0 << QStringList{"1,0=1", "2,0=1"};
        QTest::newRow("same code, no change") << 1 << 1 << -1 << -1 << 0 << QStringList{"1,0=1", "2,0=1"};
    }
    void replaceCells() {
        QFETCH(int, findCode);
        QFETCH(int, code);
        QFETCH(int, findInk);
        QFETCH(int, ink);
        QFETCH(int, changed);
        QFETCH(QStringList, written);
        const auto given = [](int v) { return v < 0 ? std::nullopt : std::optional(v); };
        const auto givenCode = [](int v) { return v < 0 ? std::nullopt : std::optional(CharCode(v)); };
        CharMapGrid map = HiddenSevens();
        SetCell(map, 1, 0, 1);
        SetCell(map, 2, 0, 1);
        SetCellColour(map, 2, 0, {2, 6, false, false});
        const CellReplace replace{givenCode(findCode), givenCode(code), given(findInk), given(ink)};
        QCOMPARE(ReplaceCells(map, {0, 0, 3, 2}, replace, &kC64Palette, kDefaultBackground), changed);
        QCOMPARE(Written(map), written);
        if (ink >= 0) {
            QCOMPARE(CellColourAt(map, 1, 0).ink, std::uint8_t(ink));
            QCOMPARE(CellColourAt(map, 2, 0).paper, std::uint8_t(6));  // the paper stays
        }
        // Without a palette no cell shows an ink.
        CharMapGrid plain = HiddenSevens();
        QCOMPARE(ReplaceCells(plain, {0, 0, 3, 2}, {std::nullopt, 5, 14, std::nullopt}, nullptr, kDefaultBackground),
                 0);
    }
};

QTEST_APPLESS_MAIN(CellBlockTest)
#include "test_cell_block.moc"
