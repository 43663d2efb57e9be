#include <QtTest>
#include <set>

#include "app_state.h"
#include "char_map_grid.h"
#include "charset_compact.h"
#include "charset_presets.h"

using namespace tilbex;

namespace {

using Rows = std::array<std::uint8_t, kGlyphBytes>;

Rows GlyphOf(const Document& doc, int code) {
    Rows rows;
    const auto bytes = GlyphBytesOf(doc.glyphs, CharCode(code));
    std::copy(bytes.begin(), bytes.end(), rows.begin());
    return rows;
}

void SetGlyph(Document& doc, int code, Rows rows) {
    for (int r = 0; r < kGlyphBytes; ++r) SetGlyphRow(doc.glyphs, CharCode(code), r, rows[r]);
}

// A glyph no other one of the fixture has: n in the top row, a frame below.
Rows Distinct(int n) { return {std::uint8_t(n + 1), 0x81, 0x42, 0x24, 0x18, 0x24, 0x42, std::uint8_t(0x80 | n)}; }

// What each visible cell shows, row by row: the picture of the screen.
std::vector<Rows> Screen(const Document& doc) {
    std::vector<Rows> screen;
    for (int y = 0; y < doc.map.rows; ++y)
        for (int x = 0; x < doc.map.cols; ++x) screen.push_back(GlyphOf(doc, CellAt(doc.map, x, y) & 255));
    return screen;
}

// 40 distinct glyphs at scattered codes, each also copied to a second code,
// a 40 x 24 screen using both copies in a shuffled order, and noise glyphs
// everywhere else, some of them shown by hidden cells only.
Document ScatteredScreen() {
    Document doc;
    for (int code = 0; code < kGlyphCount; ++code) SetGlyph(doc, code, Distinct(100 + code % 100));
    SetGlyph(doc, 32, {});  // the blank of code page 437
    for (int n = 0; n < 40; ++n) {
        SetGlyph(doc, (n * 37 + 11) % 256, Distinct(n));
        SetGlyph(doc, (n * 71 + 113) % 256, Distinct(n));
    }
    InitMapPattern(doc.map);
    SetVisibleSize(doc.map, 40, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            const int n = (x * 7 + y * 13) % 40;
            SetCell(doc.map, x, y, (x / 2 + y) % 2 ? (n * 37 + 11) % 256 : (n * 71 + 113) % 256);
        }
    return doc;
}

}  // namespace

class CharsetCompactTest : public QObject {
    Q_OBJECT
private slots:
    void scatteredScreenPacksDistinctGlyphsInFirstUseOrder() {
        Document doc = ScatteredScreen();
        const std::vector<Rows> before = Screen(doc);
        QCOMPARE(std::set<Rows>(before.begin(), before.end()).size(), std::size_t{40});
        const GlyphFlags used = UsedCodes(doc.map);
        QCOMPARE(std::count(used.begin(), used.end(), true), 80);  // both copies of each
        const Document old = doc;

        QCOMPARE(CompactCharset(doc), 41);  // the 40 and the blank

        QVERIFY(Screen(doc) == before);
        // The glyphs in the order the screen first shows them, around the blank.
        std::vector<Rows> firstUse;
        for (const Rows& rows : before)
            if (std::find(firstUse.begin(), firstUse.end(), rows) == firstUse.end()) firstUse.push_back(rows);
        for (int code = 0, n = 0; code < kGlyphCount; ++code) {
            const Rows expected = code == 32 ? Rows{} : n < 40 ? firstUse[std::size_t(n++)] : Rows{};
            QCOMPARE(GlyphOf(doc, code), expected);
        }
        // A hidden cell keeps its picture when its glyph stayed, else shows the blank.
        for (int y = 0; y < kMapRows; ++y)
            for (int x = 0; x < kMapColumns; ++x) {
                if (x < 40 && y < 24) continue;
                const Rows was = GlyphOf(old, CellAt(old.map, x, y) & 255);
                const bool stayed = std::find(firstUse.begin(), firstUse.end(), was) != firstUse.end();
                QCOMPARE(GlyphOf(doc, CellAt(doc.map, x, y)), stayed ? was : Rows{});
            }
        QVERIFY(doc.colors == old.colors && doc.map.cols == 40 && doc.map.rows == 24);

        const Document once = doc;
        QCOMPARE(CompactCharset(doc), 41);
        QVERIFY(doc == once);
    }

    // The blank is the machine's space code; it keeps its glyph even when
    // nothing shows it, and an equal glyph elsewhere merges into it.
    void blankKeepsItsCode_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("blank");
        QTest::newRow("none: code page 437") << QString() << 32;
        QTest::newRow("C64 screen codes") << "c64-caps" << 32;
        QTest::newRow("ZX80") << "zx80" << 0;
        QTest::newRow("Atari internal") << "atari-xl" << 0;
    }
    void blankKeepsItsCode() {
        QFETCH(QString, machine);
        QFETCH(int, blank);
        Document doc;
        if (!machine.isEmpty()) LoadPreset(doc, *FindPresetByName(machine.toStdString()));
        QCOMPARE(int(MachineSpaceCode(doc).value()), blank);
        const Rows blankGlyph = GlyphOf(doc, blank);
        const int other = blank == 0 ? 200 : 0;
        SetGlyph(doc, other, blankGlyph);  // a second blank
        SetGlyph(doc, 201, Distinct(1));
        SetVisibleSize(doc.map, 3, 1);
        SetCell(doc.map, 0, 0, 201);
        SetCell(doc.map, 1, 0, other);
        SetCell(doc.map, 2, 0, 201);

        QCOMPARE(CompactCharset(doc), 2);
        QCOMPARE(GlyphOf(doc, blank), blankGlyph);
        const int first = blank == 0 ? 1 : 0;
        QCOMPARE(GlyphOf(doc, first), Distinct(1));
        QCOMPARE(CellAt(doc.map, 0, 0), first);
        QCOMPARE(CellAt(doc.map, 1, 0), blank);
        QCOMPARE(CellAt(doc.map, 2, 0), first);
        for (int code = 0; code < kGlyphCount; ++code)
            if (code != blank && code != first) QCOMPARE(GlyphOf(doc, code), Rows{});
    }

    // Every code shown with a glyph of its own: nothing can go, and the
    // blank's code is skipped without running past code 255.
    void fullTableStaysWhole() {
        Document doc;
        for (int code = 0; code < kGlyphCount; ++code) SetGlyph(doc, code, Distinct(code));
        SetVisibleSize(doc.map, 64, 4);
        for (int i = 0; i < 256; ++i) SetCell(doc.map, i % 64, i / 64, 255 - i);
        const std::vector<Rows> before = Screen(doc);
        QCOMPARE(CompactCharset(doc), 256);
        QVERIFY(Screen(doc) == before);
        QCOMPARE(GlyphOf(doc, 0), Distinct(255));
        QCOMPARE(GlyphOf(doc, 32), Distinct(32));
        QCOMPARE(GlyphOf(doc, 255), Distinct(0));
    }

    void usedCodesAreTheVisibleCells() {
        Document doc;
        InitMapPattern(doc.map);
        SetVisibleSize(doc.map, 32, 24);
        const GlyphFlags used = UsedCodes(doc.map);
        for (int code = 0; code < kGlyphCount; ++code) QCOMPARE(used[code], code <= 31 + 23);
    }
};

QTEST_APPLESS_MAIN(CharsetCompactTest)
#include "test_charset_compact.moc"
