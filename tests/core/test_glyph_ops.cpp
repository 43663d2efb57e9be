/*
 * Exercises the operations on a glyph table: transforming a range, inserting, deleting, moving and
 * clearing. Each test that compares glyphs starts from a patterned table, keeps an untouched copy,
 * runs the operation and compares glyph by glyph, so damage to neighbours shows as well as a wrong
 * result. The transformations also need the mirror table, which is built along with the pattern.
 */
#include <QtTest>
#include <numeric>

#include "app_state.h"
#include "glyph_ops.h"

using namespace tilbex;

namespace {

// Every glyph distinct and every row different, so a misplaced byte shows.
AppState PatternedState() {
    AppState s;
    // Row r of glyph g comes to 41 * g + 37 * r modulo 256. Both factors are odd, so the first
    // rows of all 256 glyphs differ, and so do the eight rows within one glyph. Glyph 1 starts
    // with 8 * 37 + 1 = 297, stored as 41.
    for (int i = 0; i < kTableBytes; ++i) s.doc.glyphs[i] = static_cast<std::uint8_t>((i * 37 + i / 8) & 255);
    BuildMirrorTable(s.mirror);
    return s;
}

// Returns a copy, so a glyph taken earlier stays as it was when the table changes.
std::array<std::uint8_t, 8> Glyph(const AppState& s, int code) {
    std::array<std::uint8_t, 8> g{};
    std::copy_n(s.doc.glyphs.begin() + code * 8, 8, g.begin());
    return g;
}

void SetGlyph(AppState& s, int code, std::array<std::uint8_t, 8> rows) {
    std::copy(rows.begin(), rows.end(), s.doc.glyphs.begin() + code * 8);
}

using Rows = std::array<std::uint8_t, 8>;

}  // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template and has to be
// used at global scope.
Q_DECLARE_METATYPE(Rows)

class GlyphOpsTest : public QObject {
    Q_OBJECT
private slots:
    void singleGlyph_data() {
        // Holds the numeric value of a GlyphOp, cast back in the test. Reordering that enum would
        // make these rows, and the lists of numbers further down, run other operations.
        QTest::addColumn<int>("op");
        QTest::addColumn<Rows>("before");
        QTest::addColumn<Rows>("after");
        const Rows g{129, 1, 128, 0x0F, 0xF0, 0x3C, 0x81, 0x42};
        QTest::newRow("invert") << 0 << g << Rows{126, 254, 127, 0xF0, 0x0F, 0xC3, 0x7E, 0xBD};
        QTest::newRow("clear") << 1 << g << Rows{};
        QTest::newRow("mirror") << 2 << g << Rows{129, 128, 1, 0xF0, 0x0F, 0x3C, 0x81, 0x42};
        // The bit pushed out comes back at the other end: 129 is 10000001 and becomes 00000011,
        // which is 3. To the right it becomes 11000000, or 0xC0.
        QTest::newRow("rotate left wraps") << 3 << g << Rows{3, 2, 1, 0x1E, 0xE1, 0x78, 0x03, 0x84};
        QTest::newRow("rotate right wraps") << 4 << g << Rows{0xC0, 128, 64, 0x87, 0x78, 0x1E, 0xC0, 0x21};
        QTest::newRow("rotate up") << 5 << g << Rows{1, 128, 0x0F, 0xF0, 0x3C, 0x81, 0x42, 129};
        QTest::newRow("rotate down") << 6 << g << Rows{0x42, 129, 1, 128, 0x0F, 0xF0, 0x3C, 0x81};
    }
    void singleGlyph() {
        QFETCH(int, op);
        QFETCH(Rows, before);
        QFETCH(Rows, after);
        AppState s = PatternedState();
        SetGlyph(s, 100, before);
        const AppState old = s;
        // Ranges include both ends, so a single glyph is the same code twice.
        ApplyGlyphOp(s.doc.glyphs, s.mirror, static_cast<GlyphOp>(op), {100, 100});
        QCOMPARE(Glyph(s, 100), after);
        for (int c = 0; c < 256; ++c)
            if (c != 100) QCOMPARE(Glyph(s, c), Glyph(old, c));
    }

    void inversesRestore_data() {
        QTest::addColumn<QList<int>>("ops");
        QTest::newRow("invert twice") << QList<int>{0, 0};
        QTest::newRow("mirror twice") << QList<int>{2, 2};
        // The parentheses matter: this is a list of eight threes, whereas braces would make it the
        // two operations 8 and 3.
        QTest::newRow("eight left") << QList<int>(8, 3);
        QTest::newRow("eight right") << QList<int>(8, 4);
        QTest::newRow("up then down") << QList<int>{5, 6};
        QTest::newRow("left then right") << QList<int>{3, 4};
        QTest::newRow("eight up") << QList<int>(8, 5);
    }
    void inversesRestore() {
        QFETCH(QList<int>, ops);
        AppState s = PatternedState();
        const GlyphTable old = s.doc.glyphs;
        for (int op : ops) ApplyGlyphOp(s.doc.glyphs, s.mirror, static_cast<GlyphOp>(op), {0, 255});
        QVERIFY(s.doc.glyphs == old);
    }

    // A non-involutive op shows a glyph transformed twice or skipped.
    void rangeTransformsEachGlyphOnce_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("60-65") << 60 << 65;
        QTest::newRow("one glyph") << 77 << 77;
        QTest::newRow("whole table") << 0 << 255;
        QTest::newRow("last glyph") << 255 << 255;
    }
    void rangeTransformsEachGlyphOnce() {
        QFETCH(int, from);
        QFETCH(int, to);
        // Only the four rotations are used. Clearing twice looks like clearing once, so it
        // couldn't reveal a repeated step.
        for (int op : {3, 4, 5, 6}) {
            AppState s = PatternedState();
            const AppState old = s;
            ApplyGlyphOp(s.doc.glyphs, s.mirror, static_cast<GlyphOp>(op), {from, to});
            for (int c = 0; c < 256; ++c) {
                // Each glyph is checked against the same operation run on it alone, starting from
                // the untouched table.
                AppState single = old;
                if (c >= from && c <= to) ApplyGlyphOp(single.doc.glyphs, single.mirror, static_cast<GlyphOp>(op), {c, c});
                QCOMPARE(Glyph(s, c), Glyph(single, c));
                // Rules out an operation that does nothing in both runs. It relies on the pattern:
                // eight different rows can't survive a vertical rotation, and a sideways one
                // leaves only 0 and 255 unchanged.
                if (c >= from && c <= to) QVERIFY(Glyph(s, c) != Glyph(old, c));
            }
        }
    }

    void insertGlyph_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("0") << 0;
        QTest::newRow("128") << 128;
        QTest::newRow("255") << 255;
    }
    void insertGlyph() {
        QFETCH(int, code);
        AppState s = PatternedState();
        const AppState old = s;
        // The cursor works in columns and rows of a 16 by 16 grid; code 128 is column 0 of row 8.
        SelectCell(s.cursor, code % 16, code / 16);
        InsertGlyph(s.doc.glyphs, s.cursor.code);
        for (int c = 0; c < code; ++c) QCOMPARE(Glyph(s, c), Glyph(old, c));
        QCOMPARE(Glyph(s, code), Rows{});
        // Everything from the code on moves up by one, and the old glyph 255 falls off the end.
        // For code 255 this loop is empty.
        for (int c = code + 1; c < 256; ++c) QCOMPARE(Glyph(s, c), Glyph(old, c - 1));
    }

    // Runs deletion over the same codes: the first, a middle one and the last.
    void deleteGlyph_data() { insertGlyph_data(); }
    void deleteGlyph() {
        QFETCH(int, code);
        AppState s = PatternedState();
        const AppState old = s;
        SelectCell(s.cursor, code % 16, code / 16);
        DeleteGlyph(s.doc.glyphs, s.cursor.code);
        for (int c = 0; c < code; ++c) QCOMPARE(Glyph(s, c), Glyph(old, c));
        for (int c = code; c < 255; ++c) QCOMPARE(Glyph(s, c), Glyph(old, c + 1));
        QCOMPARE(Glyph(s, 255), Rows{});
    }

    void insertThenDeleteAtZero() {
        AppState s = PatternedState();
        const AppState old = s;
        InsertGlyph(s.doc.glyphs, s.cursor.code);
        DeleteGlyph(s.doc.glyphs, s.cursor.code);
        for (int c = 0; c < 255; ++c) QCOMPARE(Glyph(s, c), Glyph(old, c));
        // Inserting pushed out the last glyph, so deleting brings back all the others but leaves a
        // blank here.
        QCOMPARE(Glyph(s, 255), Rows{});
    }

    void moveGlyph_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("moved");
        QTest::newRow("65 onto 66") << 65 << 2 << 4 << true;
        QTest::newRow("0 onto 255") << 0 << 15 << 15 << true;
        QTest::newRow("onto itself") << 65 << 1 << 4 << false;
        // Column 16 of row 0 would compute to code 16, and column -1 of row 4 to code 63. Both are
        // valid codes, so the column has to be checked by itself, not just the sum.
        QTest::newRow("target column 16") << 65 << 16 << 0 << false;
        QTest::newRow("target column -1") << 65 << -1 << 4 << false;
        QTest::newRow("target row 16") << 65 << 0 << 16 << false;
        QTest::newRow("target row -1") << 65 << 3 << -1 << false;
        QTest::newRow("source -1") << -1 << 2 << 4 << false;
        QTest::newRow("source 256") << 256 << 2 << 4 << false;
    }
    void moveGlyph() {
        QFETCH(int, source);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(bool, moved);
        // Also computed for refused moves, where it may lie outside the table; it is used only
        // after the early exit for those.
        const int target = row * 16 + column;
        for (DragMode mode : {DragMode::Swap, DragMode::Copy}) {
            AppState s = PatternedState();
            const AppState old = s;
            QCOMPARE(MoveGlyph(s.doc.glyphs, source, column, row, mode), moved);
            if (!moved) {
                QVERIFY(s.doc.glyphs == old.doc.glyphs);
                continue;
            }
            QCOMPARE(Glyph(s, target), Glyph(old, source));
            // A swap puts the target's old glyph here, while a copy leaves the source untouched.
            QCOMPARE(Glyph(s, source), mode == DragMode::Swap ? Glyph(old, target) : Glyph(old, source));
            for (int c = 0; c < 256; ++c)
                if (c != source && c != target) QCOMPARE(Glyph(s, c), Glyph(old, c));
        }
    }

    void clearTable() {
        AppState s = PatternedState();
        ClearTable(s.doc.glyphs);
        QVERIFY(std::all_of(s.doc.glyphs.begin(), s.doc.glyphs.end(), [](auto b) { return b == 0; }));
    }
};

QTEST_APPLESS_MAIN(GlyphOpsTest)
#include "test_glyph_ops.moc"
