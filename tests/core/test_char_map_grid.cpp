/*
 * Checks the character map grid: its start pattern, filling, painting, equality, and what happens
 * to cells and colours when the visible size or the stored layout changes. The tests of cell
 * contents begin with InitMapPattern, which makes a cell hold x + y, so a moved or overwritten
 * cell shows up as a wrong number. SetVisibleSize then chooses the part that is shown, while
 * CellAt also reads cells outside it. The tests rest on that difference: hiding a cell keeps it,
 * laying the grid out again can drop it.
 */
#include <QtTest>

#include "app_state.h"
#include "char_map_grid.h"

using namespace tilbex;

class CharMapGridTest : public QObject {
    Q_OBJECT
private slots:
    void startPattern() {
        AppState s;
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, 40, 24);
        QCOMPARE(CellAt(s.doc.map, 0, 0), 0);
        QCOMPARE(CellAt(s.doc.map, 39, 0), 39);
        QCOMPARE(CellAt(s.doc.map, 0, 1), 1);
        QCOMPARE(CellAt(s.doc.map, 39, 23), 62);
        // Column 80, row 50 lies outside the 40 x 24 shown, yet it reads 80 + 50 = 130: the
        // pattern covers hidden cells too.
        QCOMPARE(CellAt(s.doc.map, 80, 50), 130);
        QCOMPARE(CellAt(s.doc.map, 80, 0), 80);
    }

    void fillLeavesHiddenCells() {  // a larger size later shows them unchanged
        AppState s;
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, 32, 24);
        // Column 1, row 4 of the 16-wide code table selects code 4 * 16 + 1 = 65, the value
        // expected in the filled cells below.
        SelectCell(s.cursor, 1, 4);
        FillMap(s.doc.map, s.cursor.code);
        for (int y = 0; y < kMapRows; ++y)
            for (int x = 0; x < kMapColumns; ++x) QCOMPARE(CellAt(s.doc.map, x, y), (x < 32 && y < 24) ? 65 : x + y);
    }

    // Growing wider lays the rows out again: every cell, colour and hidden
    // row keeps its place, the new cells are blank, and a narrower size later
    // still finds them.
    void growingKeepsCells() {
        CharMapGrid map;
        InitMapPattern(map);
        SetVisibleSize(map, 32, 24);
        // The colour goes into a cell that is hidden at 32 x 24, so it has to survive both being
        // hidden and the new layout that follows.
        SetCellColour(map, 80, 50, {2, 6, true, false});
        SetVisibleSize(map, 300, 60);
        SetCell(map, 299, 59, 7);
        SetVisibleSize(map, 40, 25);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x) {
                const int expected = x < kMapColumns && y < kMapRows ? x + y : x == 299 && y == 59 ? 7 : kBlankCellCode;
                // QFAIL names the cell, which a plain comparison of two codes would not.
                if (CellAt(map, x, y) != expected) QFAIL(qPrintable(QString("cell %1, %2").arg(x).arg(y)));
                QCOMPARE(CellPainted(map, x, y), x == 80 && y == 50);
            }
        QVERIFY((CellColourAt(map, 80, 50) == CellColour{2, 6, true, false}));
    }

    // Grids are equal when they show the same, whatever their layout: a cell
    // one grid does not hold is blank, and the size shown counts.
    void equalityIgnoresTheLayout_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("code");  // written into the wider grid, beyond the other's layout
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("equal");
        QTest::newRow("the blank beyond") << 150 << 10 << int(kBlankCellCode) << false << true;
        QTest::newRow("another code beyond") << 150 << 10 << 7 << false << false;
        QTest::newRow("a colour beyond") << 150 << 10 << int(kBlankCellCode) << true << false;
        QTest::newRow("another code below") << 3 << 70 << 7 << false << false;
        // The pattern holds 3 + 3 = 6 at this cell, so writing 7 is a real change.
        QTest::newRow("another code inside") << 3 << 3 << 7 << false << false;
    }
    void equalityIgnoresTheLayout() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, code);
        QFETCH(bool, colour);
        QFETCH(bool, equal);
        CharMapGrid narrow;
        InitMapPattern(narrow);
        SetVisibleSize(narrow, 40, 24);
        CharMapGrid wide = narrow;
        // Growing and shrinking back leaves the visible sizes equal but the wide grid with more
        // stored cells, which is the difference in layout that equality must ignore.
        SetVisibleSize(wide, 200, 100);
        SetVisibleSize(wide, 40, 24);
        QVERIFY(wide == narrow);
        SetCell(wide, x, y, code);
        if (colour) SetCellColour(wide, x, y, {1, 0, false, false});
        QCOMPARE(wide == narrow, equal);
        QCOMPARE(narrow == wide, equal);
        // In the row with only a blank beyond, the grids are still equal here, so the one extra
        // visible column alone must make them differ.
        SetVisibleSize(narrow, 41, 24);
        QVERIFY(!(wide == narrow));
    }

    // Laid out again narrower and shorter, a grid keeps the cells that fit
    // and the visible size, and loses the rest.
    void layingOutKeepsWhatFits() {
        CharMapGrid map;
        InitMapPattern(map);
        SetVisibleSize(map, 300, 200);
        SetCell(map, 250, 150, 9);
        SetCellColour(map, 60, 40, {3, 1, false, false});
        LayOutCells(map, 100, 60);
        QCOMPARE(StoredColumns(map), 300);  // the visible size still needs them
        SetVisibleSize(map, 40, 24);
        // The same call as before now takes effect, because 40 x 24 no longer needs the wider
        // storage.
        LayOutCells(map, 100, 60);
        QCOMPARE(StoredColumns(map), 100);
        QCOMPARE(StoredRows(map), 60);
        QCOMPARE(map.colours.size(), map.codes.size());
        QCOMPARE(CellAt(map, 80, 50), 130);
        QVERIFY(CellPainted(map, 60, 40));
        SetVisibleSize(map, 300, 200);
        // The 9 written here was dropped, not just hidden, so growing again brings back a blank.
        QCOMPARE(CellAt(map, 250, 150), int(kBlankCellCode));
    }

    void paintCellBounds_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("painted");
        QTest::newRow("origin") << 0 << 0 << true;
        QTest::newRow("last visible") << 39 << 23 << true;
        // Columns run from 0 to 39, so 40 is the first one refused, even though the grid stores
        // hidden cells there.
        QTest::newRow("x = cols") << 40 << 0 << false;
        QTest::newRow("y = rows") << 0 << 24 << false;
        QTest::newRow("negative x") << -1 << 0 << false;
        QTest::newRow("negative y") << 0 << -1 << false;
        QTest::newRow("far outside") << 1000 << 1000 << false;
    }
    void paintCellBounds() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, painted);
        AppState s;
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, 40, 24);
        SelectCell(s.cursor, 15, 15);
        const CharMapGrid old = s.doc.map;
        QCOMPARE(PaintCell(s.doc.map, x, y, s.cursor.code), painted);
        CharMapGrid expected = old;
        if (painted) SetCell(expected, x, y, 255);
        // Comparing the whole code array also proves that a refused paint changed no other cell,
        // such as one in a neighbouring row.
        QVERIFY(s.doc.map.codes == expected.codes);
    }

    void mapPresets() {
        QCOMPARE(FindMapPreset(18)->cols, 32);
        QCOMPARE(FindMapPreset(19)->rows, 24);
        QCOMPARE(FindMapPreset(20)->cols * FindMapPreset(20)->rows, 4000);
        QCOMPARE(FindMapPreset(21)->cols, 64);
        QVERIFY(!FindMapPreset(22));
    }
};

// The tests need no application object, so the main function is made without one.
QTEST_APPLESS_MAIN(CharMapGridTest)
#include "test_char_map_grid.moc"
