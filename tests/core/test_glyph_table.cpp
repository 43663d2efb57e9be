/*
 * Checks the glyph table, which holds eight bytes for each of 256 character codes, along with the
 * cursor that picks a code from a sheet 16 columns wide, the table of mirrored bytes and the
 * defaults of a fresh state. Each test builds the AppState it needs, so none relies on another
 * having run. A slot ending in _data supplies the rows for the test of the same name, which QtTest
 * runs once per row.
 */
#include <QtTest>

#include "app_state.h"
#include "glyph_table.h"

using namespace tilbex;

class GlyphTableTest : public QObject {
    Q_OBJECT
private slots:
    void freshStateIsEmpty() {
        AppState s;
        for (auto b : s.doc.glyphs) QCOMPARE(int(b), 0);
        QCOMPARE(int(s.cursor.code), 0);
        QCOMPARE(s.cursor.column, 0);
        QCOMPARE(s.cursor.row, 0);
        QVERIFY(s.doc.colors.paper == (Rgb{0, 0, 0}));
        QVERIFY(s.doc.colors.ink == (Rgb{255, 255, 255}));
        QCOMPARE(QString::fromStdString(s.titleBase), QString("tilbex v2 0.9"));
    }

    void mirrorTable_data() {
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("mirrored");
        // Bit 7 swaps with bit 0, bit 6 with bit 1 and so on: 0x12 is 00010010, which reads
        // backwards as 01001000, or 0x48.
        const int cases[][2] = {{0, 0},     {1, 128}, {3, 192}, {24, 24},     {15, 240},   {255, 255},
                                {102, 102}, {6, 96},  {128, 1}, {0x5A, 0x5A}, {0x12, 0x48}};
        for (auto& c : cases) QTest::addRow("%d", c[0]) << c[0] << c[1];
    }
    void mirrorTable() {
        QFETCH(int, b);
        QFETCH(int, mirrored);
        AppState s;
        BuildMirrorTable(s.mirror);
        QCOMPARE(int(s.mirror[b]), mirrored);
        QCOMPARE(int(s.mirror[mirrored]), b);
    }

    void charCodeAt() {
        QCOMPARE(int(CharCodeAt(15, 15)), 255);
        QCOMPARE(int(CharCodeAt(0, 8)), 128);
        QCOMPARE(int(CharCodeAt(3, 4)), 67);
        QCOMPARE(int(CharCodeAt(0, 16)), 0);  // wraps modulo 256
    }

    void selectAndMoveKeepCodeInStep() {
        AppState s;
        SelectCell(s.cursor, 3, 4);
        QCOMPARE(int(s.cursor.code), 67);
        MoveCursor(s.cursor, 1, 0);
        QCOMPARE(s.cursor.column, 4);
        QCOMPARE(int(s.cursor.code), 68);
        MoveCursor(s.cursor, 0, -1);
        QCOMPARE(s.cursor.row, 3);
        // The code is row * 16 + column, here 3 * 16 + 4.
        QCOMPARE(int(s.cursor.code), 52);
    }

    void setGlyphPixel_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");  // -1: the table must not change at all
        // The leftmost pixel is the high bit, so x sets the bit 128 >> x.
        QTest::newRow("top-left on") << 0 << 0 << true << 0 << 128;
        QTest::newRow("bottom-right on") << 7 << 7 << true << 0 << 1;
        QTest::newRow("set twice") << 2 << 3 << true << 32 << 32;
        QTest::newRow("clear a clear pixel") << 2 << 3 << false << 0 << 0;
        QTest::newRow("clear") << 7 << 5 << false << 0xFF << 0xFE;
        QTest::newRow("x 8") << 8 << 0 << true << 0 << -1;
        QTest::newRow("y -1") << 0 << -1 << true << 0 << -1;
        QTest::newRow("y 8") << 0 << 8 << true << 0 << -1;
        // Clearing starts from full rows, since a stray clear would not show in an empty table.
        QTest::newRow("x -1") << -1 << 0 << false << 0xFF << -1;
    }
    void setGlyphPixel() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, on);
        QFETCH(int, before);
        QFETCH(int, after);
        AppState s;
        SelectCell(s.cursor, 1, 4);  // code 65, neighbours 64 and 66 on either side
        s.doc.glyphs.fill(static_cast<std::uint8_t>(before));
        const GlyphTable old = s.doc.glyphs;
        SetGlyphPixel(s.doc.glyphs, s.cursor.code, x, y, on);
        // Must return before the row is read below: y 8 would index the first row of code 66.
        if (after < 0) {
            QVERIFY(s.doc.glyphs == old);
            return;
        }
        QCOMPARE(int(GlyphRow(s.doc.glyphs, 65, y)), after);
        // Comparing the whole table also catches a write that strays into a neighbouring glyph.
        GlyphTable expected = old;
        expected[65 * 8 + y] = static_cast<std::uint8_t>(after);
        QVERIFY(s.doc.glyphs == expected);
    }

    void setGlyphRowKeepsLowByte() {
        AppState s;
        SetGlyphRow(s.doc.glyphs, 255, 7, 0x1FF);
        // The table's last byte, 255 * 8 + 7.
        QCOMPARE(int(s.doc.glyphs[2047]), 255);
        SetGlyphRow(s.doc.glyphs, 0, 0, 0x100);
        QCOMPARE(int(s.doc.glyphs[0]), 0);
    }
};

QTEST_APPLESS_MAIN(GlyphTableTest)
#include "test_glyph_table.moc"
