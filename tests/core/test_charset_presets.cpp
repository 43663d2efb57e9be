/*
 * Checks the built-in character sets: their bytes against the font files, what LoadPreset changes
 * in a document, and how edited glyphs are found and reverted. A glyph is eight bytes in the
 * table, so a set of n bytes covers n / 8 codes, and some sets also fill as many codes again with
 * inverted copies. Codes past that keep what they held before the load. Several tests therefore
 * put a known pattern or another set into the table first, so that bytes left alone can be told
 * from bytes written.
 */
#include <QtTest>

#include "app_state.h"
#include "charset_presets.h"

using namespace tilbex;

namespace {

using Rows = QList<int>;

// The rows of a code start at byte code * 8, so code 219 is read from bytes 1752 to 1759. They are
// widened to int so that a failed comparison prints numbers.
Rows Glyph(const AppState& s, int code) {
    Rows g;
    for (int r = 0; r < 8; ++r) g << s.doc.glyphs[code * 8 + r];
    return g;
}

// Appends the pattern's numbers, not the list itself: {34, 136} four times gives the eight rows of
// one glyph.
Rows Repeat(Rows pattern, int times) {
    Rows out;
    for (int i = 0; i < times; ++i) out << pattern;
    return out;
}

// The name must be one that FindPresetByName knows, since the result is dereferenced directly.
AppState StateAfter(const QString& machine) {
    AppState s;
    LoadPreset(s.doc, *FindPresetByName(machine.toStdString()));
    return s;
}

}  // namespace

class CharsetPresetsTest : public QObject {
    Q_OBJECT
private slots:
    // The program must carry every set exactly as the files in core/charsets.
    void embeddedDataMatchesFiles_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("length");
        QTest::newRow("IBM PC CGA") << "ibm-pc-cga" << "ibm_pc_cga.fnt" << 2048;
        QTest::newRow("C64 CAPS") << "c64-caps" << "c64_caps.fnt" << 2048;
        QTest::newRow("Atari XL") << "atari-xl" << "atari_xl.fnt" << 1024;
        QTest::newRow("IBM PC 866") << "ibm-pc-866" << "ibm_pc_866.fnt" << 2048;
        QTest::newRow("ZX Spectrum") << "zx-spectrum" << "zx_spectrum.fnt" << 1152;
        QTest::newRow("ZX80") << "zx80" << "zx80.fnt" << 512;
        QTest::newRow("Microsha") << "microsha" << "microsha.fnt" << 1024;
        QTest::newRow("Jupiter Ace") << "jupiter-ace" << "jupiter_ace.fnt" << 1024;
    }
    void embeddedDataMatchesFiles() {
        QFETCH(QString, machine);
        QFETCH(QString, file);
        QFETCH(int, length);
        // CHARSET_DIR has to be a string literal, as it is joined to the slash at compile time.
        QFile f(QStringLiteral(CHARSET_DIR "/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), length);
        const CharsetPreset* p = FindPresetByName(machine.toStdString());
        QVERIFY(p);
        QCOMPARE(int(p->glyphData.size()), length);
        // This form of std::equal takes no end for the second range, so the two length checks
        // above are what keep it inside the file's bytes. The cast to unsigned matters where char
        // is signed: a byte of 255 would otherwise be read as -1 and not match.
        QVERIFY(
            std::equal(p->glyphData.begin(), p->glyphData.end(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
    }

    void loadFillsAndKeepsTheRest_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("length");
        // True when the set's data is followed by a copy with all bits flipped, which doubles the
        // number of codes the load fills.
        QTest::addColumn<bool>("inverse");
        // Red, green and blue of the paper, then the same of the ink.
        QTest::addColumn<QList<int>>("paperInk");
        QTest::newRow("IBM PC CGA") << "ibm-pc-cga" << 2048 << false << QList<int>{0, 0, 0, 255, 255, 255};
        QTest::newRow("C64 CAPS") << "c64-caps" << 2048 << false << QList<int>{46, 44, 155, 112, 109, 235};
        QTest::newRow("Atari XL") << "atari-xl" << 1024 << true << QList<int>{1, 78, 157, 97, 174, 253};
        QTest::newRow("IBM PC 866") << "ibm-pc-866" << 2048 << false << QList<int>{0, 0, 0, 255, 255, 255};
        QTest::newRow("ZX Spectrum") << "zx-spectrum" << 1152 << false << QList<int>{203, 203, 203, 0, 0, 0};
        QTest::newRow("ZX80") << "zx80" << 512 << true << QList<int>{255, 255, 255, 0, 0, 0};
        QTest::newRow("Microsha") << "microsha" << 1024 << true << QList<int>{0, 0, 0, 255, 255, 255};
        QTest::newRow("Jupiter Ace") << "jupiter-ace" << 1024 << true << QList<int>{0, 0, 0, 255, 255, 255};
    }
    void loadFillsAndKeepsTheRest() {
        QFETCH(QString, machine);
        QFETCH(int, length);
        QFETCH(bool, inverse);
        QFETCH(QList<int>, paperInk);
        AppState s;
        // Neighbouring bytes differ by 7, so a byte that was shifted or cleared instead of left
        // alone is noticed.
        for (int i = 0; i < kTableBytes; ++i) s.doc.glyphs[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const GlyphTable old = s.doc.glyphs;
        SelectCell(s.cursor, 5, 9);
        // No set in the table has these colours, so the checks below pass only if the load
        // replaced both.
        s.doc.colors = {{9, 9, 9}, {8, 8, 8}};
        LoadPreset(s.doc, *FindPresetByName(machine.toStdString()));
        const auto data = FindPresetByName(machine.toStdString())->glyphData;
        // For the ZX80 the data fills bytes 0 to 511, the inverted copy 512 to 1023, and from 1024
        // on the old pattern must remain.
        const int filled = inverse ? 2 * length : length;
        for (int i = 0; i < kTableBytes; ++i) {
            if (i < length)
                QCOMPARE(int(s.doc.glyphs[i]), int(data[i]));
            else if (i < filled)
                QCOMPARE(int(s.doc.glyphs[i]), data[i - length] ^ 255);
            else
                QCOMPARE(int(s.doc.glyphs[i]), int(old[i]));
        }
        QVERIFY(s.doc.colors.paper ==
                (Rgb{std::uint8_t(paperInk[0]), std::uint8_t(paperInk[1]), std::uint8_t(paperInk[2])}));
        QVERIFY(s.doc.colors.ink == (Rgb{std::uint8_t(paperInk[3]), std::uint8_t(paperInk[4]), std::uint8_t(paperInk[5])}));
        // Column 5, row 9 was selected before the load, and the code 9 * 16 + 5 = 149 must still
        // be selected after it.
        QCOMPARE(int(s.cursor.code), 9 * 16 + 5);
    }

    void spectrumAfterCgaKeepsTheIbmGlyphs() {
        AppState s;
        LoadPreset(s.doc, *FindPresetByName("ibm-pc-cga"));
        const GlyphTable cga = s.doc.glyphs;
        LoadPreset(s.doc, *FindPresetByName("zx-spectrum"));
        // The Spectrum set has 1152 bytes, so code 144 is the first one it does not write; from
        // there on the table must still equal the CGA glyphs.
        QVERIFY(std::equal(s.doc.glyphs.begin() + 144 * 8, s.doc.glyphs.end(), cga.begin() + 144 * 8));
        QCOMPARE(Glyph(s, 219), Repeat({255}, 8));
        // The second row tells the two sets apart: 60 here, 36 in the CGA letter.
        QCOMPARE(Glyph(s, 65), (Rows{0, 60, 66, 66, 126, 66, 66, 0}));
        QVERIFY(s.doc.colors.paper == (Rgb{203, 203, 203}));
    }

    void sampleRows_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("code");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("CGA smile") << "ibm-pc-cga" << 1 << Rows{126, 129, 165, 129, 189, 153, 129, 126};
        QTest::newRow("CGA A") << "ibm-pc-cga" << 65 << Rows{24, 36, 66, 66, 126, 66, 66, 0};
        QTest::newRow("CGA light shade") << "ibm-pc-cga" << 176 << Repeat({34, 136}, 4);
        QTest::newRow("CGA full block") << "ibm-pc-cga" << 219 << Repeat({255}, 8);
        QTest::newRow("CGA 255") << "ibm-pc-cga" << 255 << Repeat({0}, 8);
        QTest::newRow("866 A") << "ibm-pc-866" << 65 << Rows{48, 72, 132, 132, 252, 132, 132, 0};
        QTest::newRow("866 Cyrillic A") << "ibm-pc-866" << 128 << Rows{62, 66, 130, 130, 254, 130, 130, 0};
        QTest::newRow("866 light shade") << "ibm-pc-866" << 176 << Repeat({17, 68}, 4);
        QTest::newRow("866 full block") << "ibm-pc-866" << 219 << Repeat({255}, 8);
        QTest::newRow("Spectrum 0") << "zx-spectrum" << 0 << Repeat({0}, 8);
        QTest::newRow("Spectrum 31") << "zx-spectrum" << 31 << Repeat({0}, 8);
        QTest::newRow("Spectrum A") << "zx-spectrum" << 65 << Rows{0, 60, 66, 66, 126, 66, 66, 0};
        QTest::newRow("Spectrum copyright") << "zx-spectrum" << 127 << Rows{60, 66, 153, 161, 161, 153, 66, 60};
        QTest::newRow("Spectrum 129") << "zx-spectrum" << 129 << Rows{15, 15, 15, 15, 0, 0, 0, 0};
        // The last code the set covers: 144 glyphs end at code 143.
        QTest::newRow("Spectrum 143") << "zx-spectrum" << 143 << Repeat({255}, 8);
        QTest::newRow("ZX80 space") << "zx80" << 0 << Repeat({0}, 8);
        QTest::newRow("ZX80 A") << "zx80" << 38 << Rows{0, 62, 65, 65, 127, 65, 65, 0};
        // The first code of the inverted copy: the data ends at 64 * 8 = 512 bytes, so this is
        // code 0 with its zeros turned into 255.
        QTest::newRow("ZX80 64 inverse space") << "zx80" << 64 << Repeat({255}, 8);
        QTest::newRow("Ace pound") << "jupiter-ace" << 96 << Rows{0, 28, 34, 120, 32, 32, 126, 0};
        QTest::newRow("Ace A") << "jupiter-ace" << 65 << Rows{0, 60, 66, 66, 126, 66, 66, 0};
        QTest::newRow("Ace copyright") << "jupiter-ace" << 127 << Rows{60, 66, 153, 161, 161, 153, 66, 60};
        QTest::newRow("Ace 7") << "jupiter-ace" << 7 << Rows{255, 255, 255, 255, 15, 15, 15, 15};
        QTest::newRow("Ace 15 repeats 7") << "jupiter-ace" << 15 << Rows{255, 255, 255, 255, 15, 15, 15, 15};
        QTest::newRow("C64 @") << "c64-caps" << 0 << Rows{60, 102, 110, 110, 96, 98, 60, 0};
        QTest::newRow("C64 A") << "c64-caps" << 1 << Rows{24, 60, 102, 126, 102, 102, 102, 0};
        // These rows come from the set's own data, not from an inverted copy made by the load. The
        // sixth row shows it: flipping the 98 of code 0 would give 157, but the set has 153.
        QTest::newRow("C64 128") << "c64-caps" << 128 << Rows{195, 153, 145, 145, 159, 153, 195, 255};
        QTest::newRow("Atari space") << "atari-xl" << 0 << Repeat({0}, 8);
        QTest::newRow("Atari A") << "atari-xl" << 33 << Rows{0, 24, 60, 102, 102, 126, 102, 0};
        QTest::newRow("Atari heart") << "atari-xl" << 64 << Rows{0, 54, 127, 127, 62, 28, 8, 0};
        QTest::newRow("Atari a") << "atari-xl" << 97 << Rows{0, 0, 60, 6, 62, 102, 62, 0};
        // The inverted copy of A, 128 codes after 33. Its second row is 24 ^ 255 = 231.
        QTest::newRow("Atari inverse A") << "atari-xl" << 161 << Rows{255, 231, 195, 153, 153, 129, 153, 255};
        QTest::newRow("Microsha A") << "microsha" << 65 << Rows{4, 10, 17, 17, 31, 17, 17, 0};
        QTest::newRow("Microsha block") << "microsha" << 127 << Rows{63, 63, 63, 63, 63, 63, 63, 0};
    }
    void sampleRows() {
        QFETCH(QString, machine);
        QFETCH(int, code);
        QFETCH(Rows, rows);
        QCOMPARE(Glyph(StateAfter(machine), code), rows);
    }

    // Comparing sees the edited glyphs only, never a code past what the set
    // covers; reverting a range puts the covered ones back.
    void compareAndRevert_data() {
        QTest::addColumn<QString>("machine");
        // Inverted copies count as covered: the ZX80 has 512 / 8 = 64 glyphs of its own and 64
        // inverted ones, which makes 128.
        QTest::addColumn<int>("covered");  // codes 0 .. covered - 1
        QTest::newRow("C64 CAPS") << "c64-caps" << 256;
        QTest::newRow("ZX Spectrum") << "zx-spectrum" << 144;
        QTest::newRow("ZX80 with its inverse copy") << "zx80" << 128;
        QTest::newRow("Jupiter Ace with its inverse copy") << "jupiter-ace" << 256;
    }
    void compareAndRevert() {
        QFETCH(QString, machine);
        QFETCH(int, covered);
        const CharsetPreset& preset = *FindPresetByName(machine.toStdString());
        AppState s;
        for (int i = 0; i < kTableBytes; ++i) s.doc.glyphs[i] = static_cast<std::uint8_t>(i * 7 + 3);
        LoadPreset(s.doc, preset);
        // The codes past the set still hold the fill pattern here, and must not be reported as
        // edited.
        QVERIFY(GlyphsDifferingFrom(s.doc.glyphs, preset) == GlyphFlags{});
        const GlyphTable loaded = s.doc.glyphs;
        // One code near the start, one in the middle and the last one covered; for the Spectrum
        // these are 1, 72 and 143.
        const std::array edited{1, covered / 2, covered - 1};
        // XOR always changes the byte, whatever the set has there, and a single flipped bit must
        // be enough to be seen.
        for (const int code : edited) s.doc.glyphs[code * 8 + 3] ^= 0x10;
        // Changes the first row of the codes the set does not cover. Where it covers all 256 there
        // are none, and the loop does nothing.
        for (int code = covered; code < kGlyphCount; ++code) s.doc.glyphs[code * 8] ^= 0xff;
        GlyphFlags expected{};
        for (const int code : edited) expected[code] = true;
        QVERIFY(GlyphsDifferingFrom(s.doc.glyphs, preset) == expected);

        // Both ends of the range are included. It starts after code 1, which must stay edited, and
        // runs to the end of the table to show that a revert leaves the codes past the set alone.
        RevertToPreset(s.doc.glyphs, preset, {covered / 2, kGlyphCount - 1});
        expected[covered / 2] = expected[covered - 1] = false;
        QVERIFY(GlyphsDifferingFrom(s.doc.glyphs, preset) == expected);
        // Starts at 2 because code 1 is still edited. Covered codes must equal the loaded glyphs
        // again, while the others must still differ from them through their flipped first row.
        for (int code = 2; code < kGlyphCount; ++code)
            QCOMPARE(Glyph(s, code) == Rows(loaded.begin() + code * 8, loaded.begin() + code * 8 + 8), code < covered);
    }

    void loadRecordsTheMachine() {
        Document d;
        QVERIFY(!d.machine);
        const CharsetPreset& c64 = *FindPresetByName("c64-caps");
        FontCharacters own;
        own.codes[1] = {U"A"};
        d.fontCharacters = FontCharacterBytes(own);
        // Shows that the font's own characters are in use before the load, so that finding them
        // gone afterwards means something.
        QCOMPARE(*CodeForTypedChar(DocumentMapping(d), U'A'), CharCode(1));
        LoadPreset(d, c64);
        // The set's characters replace the font's own.
        QVERIFY(d.fontCharacters.empty());
        // Typing A would not tell the two mappings apart, as the C64 set also has its A at code 1,
        // so the mapping's font is checked instead.
        QVERIFY(!DocumentMapping(d).font);
        // The document refers to the preset itself, so the addresses are compared, not the
        // contents.
        QCOMPARE(d.machine, &c64);
        QCOMPARE(MappingOf(d.machine), TextMapping::C64ScreenCodes);
        // The shorter name must lead to the same preset object, and a name that fits no set gives
        // null.
        QCOMPARE(FindPresetByName("c64"), &c64);
        QVERIFY(!FindPresetByName("c65"));
    }
};

QTEST_APPLESS_MAIN(CharsetPresetsTest)
#include "test_charset_presets.moc"
