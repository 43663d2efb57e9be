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
        QCOMPARE(CellAt(s.doc.map, 80, 50), 130);
        QCOMPARE(CellAt(s.doc.map, 80, 0), 80);
    }

    void fillLeavesHiddenCells() {  // a larger size later shows them unchanged
        AppState s;
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, 32, 24);
        SelectCell(s.cursor, 1, 4);
        FillMap(s.doc.map, s.cursor.code);
        for (int y = 0; y < kMapRows; ++y)
            for (int x = 0; x < kMapColumns; ++x) QCOMPARE(CellAt(s.doc.map, x, y), (x < 32 && y < 24) ? 65 : x + y);
    }

    void paintCellBounds_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("painted");
        QTest::newRow("origin") << 0 << 0 << true;
        QTest::newRow("last visible") << 39 << 23 << true;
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

QTEST_APPLESS_MAIN(CharMapGridTest)
#include "test_char_map_grid.moc"
