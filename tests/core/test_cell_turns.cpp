/*
 * Checks the mirroring and quarter-turning of character cells at three levels. Single 8 x 8 glyphs
 * are turned first; then whole built-in sets are searched for the code that shows each turned
 * glyph; last, blocks of cells are turned through such a code map, with their colours. The set
 * tests load a preset's glyph table and compare TurnedCodes with a plain search over the glyph
 * rows, so they don't rely on its own lookup.
 */
#include <QtTest>

#include "cell_turns.h"
#include "charset_presets.h"
#include "document.h"

using namespace tilbex;

namespace {

// The preset is loaded into a document of its own and the table returned by value, so each call
// starts afresh and the result outlives the document.
GlyphTable PresetGlyphs(const CharsetPreset& preset) {
    Document document;
    LoadPreset(document, preset);
    return document.glyphs;
}

// Copies a glyph's bytes into a GlyphRows value, which can be compared with == against turned
// glyphs and the constants below.
GlyphRows Rows(const GlyphTable& glyphs, int code) {
    GlyphRows rows{};
    const auto bytes = GlyphBytesOf(glyphs, CharCode(code));
    std::copy(bytes.begin(), bytes.end(), rows.begin());
    return rows;
}

// The lowest code showing the rows, or -1.
int CodeOf(const GlyphTable& glyphs, const GlyphRows& rows) {
    // Counting upwards makes the first hit the lowest code, which is the one TurnedCodes is
    // expected to pick when a set holds the same glyph twice.
    for (int code = 0; code < kGlyphCount; ++code)
        if (Rows(glyphs, code) == rows) return code;
    return -1;
}

// Rows run from top to bottom and the high bit is the leftmost pixel, so 0xf0 fills the left four
// columns.
constexpr GlyphRows kUpperHalf{0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0};
constexpr GlyphRows kLowerHalf{0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
constexpr GlyphRows kLeftHalf{0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0};
constexpr GlyphRows kRightHalf{0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f};

}  // namespace

// The data tables pass these types through Qt's metatype system. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CellTurn)
Q_DECLARE_METATYPE(const CharsetPreset*)

class CellTurnsTest : public QObject {
    Q_OBJECT
private slots:
    void turnedGlyphs() {
        // An "L": the left column and the bottom row.
        const GlyphRows ell{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xff};
        QCOMPARE(TurnedGlyph(ell, CellTurn::FlipHorizontal), (GlyphRows{1, 1, 1, 1, 1, 1, 1, 0xff}));
        QCOMPARE(TurnedGlyph(ell, CellTurn::FlipVertical), (GlyphRows{0xff, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
        // The left column becomes the top row and the bottom row the left column. For this glyph
        // that equals the vertical flip, so the half blocks below are needed to tell the two
        // apart.
        QCOMPARE(TurnedGlyph(ell, CellTurn::RotateClockwise),
                 (GlyphRows{0xff, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
        QCOMPARE(TurnedGlyph(kUpperHalf, CellTurn::RotateClockwise), kRightHalf);
        QCOMPARE(TurnedGlyph(kLeftHalf, CellTurn::RotateClockwise), kUpperHalf);
        // Four quarter turns are none.
        const GlyphRows odd{0x01, 0x02, 0x34, 0x08, 0x90, 0x20, 0x40, 0x81};
        // This glyph has no half-turn symmetry: after two turns its first row would be 0x81, not
        // 0x01. The direction of turning is not tested here, as four turns either way come back to
        // the start.
        GlyphRows turned = odd;
        for (int i = 0; i < 4; ++i) turned = TurnedGlyph(turned, CellTurn::RotateClockwise);
        QCOMPARE(turned, odd);
    }

    // For every built-in set and every turn: each code that changes goes to
    // the lowest code with the turned glyph; each code that stays has a
    // glyph the turn leaves alone or whose turn the set does not have.
    void pairingOfEveryBuiltInSet_data() {
        QTest::addColumn<const CharsetPreset*>("preset");
        QTest::addColumn<CellTurn>("turn");
        // Each row stores the preset's address, not a copy, so the presets must still exist when
        // the test function fetches it.
        for (const CharsetPreset& preset : AllPresets())
            for (const auto& [name, turn] : {std::pair{"flip horizontally", CellTurn::FlipHorizontal},
                                             {"flip vertically", CellTurn::FlipVertical},
                                             {"rotate", CellTurn::RotateClockwise}})
                QTest::addRow("%s, %s", preset.name.data(), name) << &preset << turn;
    }
    void pairingOfEveryBuiltInSet() {
        QFETCH(const CharsetPreset*, preset);
        QFETCH(CellTurn, turn);
        const GlyphTable glyphs = PresetGlyphs(*preset);
        const CodeMap codes = TurnedCodes(glyphs, turn);
        for (int code = 0; code < kGlyphCount; ++code) {
            const GlyphRows turned = TurnedGlyph(GlyphBytesOf(glyphs, CharCode(code)), turn);
            const int found = CodeOf(glyphs, turned);
            const bool unchanged = turned == Rows(glyphs, code);
            // The unchanged case has to come before the search result. If codes 5 and 9 shared a
            // glyph that the turn leaves alone, found would be 5 for both, yet 9 must stay 9.
            QCOMPARE(int(codes[std::size_t(code)]), unchanged || found < 0 ? code : found);
        }
    }

    // Pairs each set has: brackets, slashes, diagonals, blocks, lines.
    void pairsFoundInEachSet_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<CellTurn>("turn");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("CGA < >") << "ibm-pc-cga" << CellTurn::FlipHorizontal << 60 << 62;
        QTest::newRow("CGA { }") << "ibm-pc-cga" << CellTurn::FlipHorizontal << 123 << 125;
        QTest::newRow("CGA half blocks") << "ibm-pc-cga" << CellTurn::FlipVertical << 223 << 220;
        QTest::newRow("866 lines") << "ibm-pc-866" << CellTurn::RotateClockwise << 196 << 179;
        QTest::newRow("C64 diagonals") << "c64-caps" << CellTurn::FlipVertical << 77 << 78;
        QTest::newRow("C64 lines") << "c64-caps" << CellTurn::FlipVertical << 99 << 100;
        QTest::newRow("Atari corners") << "atari-xl" << CellTurn::FlipHorizontal << 8 << 9;
        QTest::newRow("Spectrum slashes") << "zx-spectrum" << CellTurn::FlipHorizontal << 47 << 92;
        QTest::newRow("Spectrum Z turned N") << "zx-spectrum" << CellTurn::RotateClockwise << 90 << 78;
        QTest::newRow("ZX80 quarters") << "zx80" << CellTurn::FlipHorizontal << 4 << 5;
        QTest::newRow("Microsha blocks") << "microsha" << CellTurn::FlipVertical << 2 << 4;
        QTest::newRow("Jupiter Ace slashes") << "jupiter-ace" << CellTurn::FlipHorizontal << 47 << 92;
    }
    void pairsFoundInEachSet() {
        QFETCH(QString, set);
        QFETCH(CellTurn, turn);
        QFETCH(int, from);
        QFETCH(int, to);
        const GlyphTable glyphs = PresetGlyphs(*FindPresetByName(set.toStdString()));
        QCOMPARE(int(TurnedCodes(glyphs, turn)[std::size_t(from)]), to);
        // The map alone could lead to a wrong picture, so the glyph at the target code is also
        // compared with the turned one.
        QCOMPARE(TurnedGlyph(GlyphBytesOf(glyphs, CharCode(from)), turn), Rows(glyphs, to));
    }

    // The halves of a cell turn into each other wherever a set has them.
    void halfBlocksPairInEverySetThatHasThem() {
        int sets = 0;
        for (const CharsetPreset& preset : AllPresets()) {
            const GlyphTable glyphs = PresetGlyphs(preset);
            const int upper = CodeOf(glyphs, kUpperHalf), lower = CodeOf(glyphs, kLowerHalf);
            // A set lacking either half has no pair to check and is not counted.
            if (upper < 0 || lower < 0) continue;
            ++sets;
            QCOMPARE(int(TurnedCodes(glyphs, CellTurn::FlipVertical)[std::size_t(upper)]), lower);
            QCOMPARE(int(TurnedCodes(glyphs, CellTurn::FlipVertical)[std::size_t(lower)]), upper);
            // Each half block is its own left-right mirror image, so this flip must keep the code.
            QCOMPARE(int(TurnedCodes(glyphs, CellTurn::FlipHorizontal)[std::size_t(upper)]), upper);
            const int right = CodeOf(glyphs, kRightHalf);
            if (right >= 0) QCOMPARE(int(TurnedCodes(glyphs, CellTurn::RotateClockwise)[std::size_t(upper)]), right);
        }
        // Without this count the test would pass even if every set had been skipped.
        QVERIFY(sets >= 4);
    }

    // C64 CAPS: the two diagonals 77 and 78 mirror each other; "/" (47)
    // has no mirror image in the set and keeps its code.
    void c64Diagonals() {
        const GlyphTable glyphs = PresetGlyphs(*FindPresetByName("c64-caps"));
        const CodeMap flipped = TurnedCodes(glyphs, CellTurn::FlipHorizontal);
        QCOMPARE(int(flipped[78]), 77);
        QCOMPARE(int(flipped[77]), 78);
        QCOMPARE(int(flipped[47]), 47);
    }

    // Cells move with the turn and take their turned codes; colours go along.
    void turnedBlocks() {
        CodeMap codes{};
        // Adding 100 to each code shows both effects at once: 103 in the first cell means that
        // code 3 moved there and was also mapped. Only entries 1 to 6 are used.
        for (int c = 0; c < kGlyphCount; ++c) codes[std::size_t(c)] = CharCode(c + 100);
        const std::optional<CellColour> red = CellColour{2, 0, false, false};
        // Only the top-left cell, code 1, is painted, so the red marks where that cell ends up.
        const CellBlock block{3, 2, {1, 2, 3, 4, 5, 6}, {red, {}, {}, {}, {}, {}}};
        const CellBlock flippedH = TurnedBlock(block, CellTurn::FlipHorizontal, codes);
        QCOMPARE(flippedH.codes, (std::vector<std::int32_t>{103, 102, 101, 106, 105, 104}));
        QCOMPARE(flippedH.colours[2], red);
        const CellBlock flippedV = TurnedBlock(block, CellTurn::FlipVertical, codes);
        QCOMPARE(flippedV.codes, (std::vector<std::int32_t>{104, 105, 106, 101, 102, 103}));
        // The top-left cell lands at the start of the second row, index 1 * 3 + 0 = 3.
        QCOMPARE(flippedV.colours[3], red);
        // 1 2 3      4 1
        // 4 5 6  ->  5 2
        //            6 3
        const CellBlock turned = TurnedBlock(block, CellTurn::RotateClockwise, codes);
        // A quarter turn swaps the sides, so 3 x 2 becomes 2 x 3 and indexes now count in rows of
        // two.
        QCOMPARE(turned.cols, 2);
        QCOMPARE(turned.rows, 3);
        QCOMPARE(turned.codes, (std::vector<std::int32_t>{104, 101, 105, 102, 106, 103}));
        // The top-left cell goes to the top right, index 0 * 2 + 1 = 1.
        QCOMPARE(turned.colours[1], red);
    }
};

// The tests need no application object. The moc output is included below because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(CellTurnsTest)
#include "test_cell_turns.moc"
