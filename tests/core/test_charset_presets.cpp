#include <QtTest>

#include "app_state.h"
#include "charset_presets.h"

using namespace tilbex;

namespace {

using Rows = QList<int>;

Rows Glyph(const AppState& s, int code) {
    Rows g;
    for (int r = 0; r < 8; ++r) g << s.glyphs[code * 8 + r];
    return g;
}

Rows Repeat(Rows pattern, int times) {
    Rows out;
    for (int i = 0; i < times; ++i) out << pattern;
    return out;
}

AppState StateAfter(int presetId) {
    AppState s;
    LoadPreset(s, presetId);
    return s;
}

}  // namespace

class CharsetPresetsTest : public QObject {
    Q_OBJECT
private slots:
    // The program must carry every set exactly as the files in core/charsets.
    void embeddedDataMatchesFiles_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("length");
        QTest::newRow("IBM PC CGA") << 23 << "ibm_pc_cga.fnt" << 2048;
        QTest::newRow("C64 CAPS") << 24 << "c64_caps.fnt" << 2048;
        QTest::newRow("Atari XL") << 25 << "atari_xl.fnt" << 1024;
        QTest::newRow("IBM PC 866") << 26 << "ibm_pc_866.fnt" << 2048;
        QTest::newRow("ZX Spectrum") << 27 << "zx_spectrum.fnt" << 1152;
        QTest::newRow("ZX80") << 28 << "zx80.fnt" << 512;
        QTest::newRow("Microsha") << 29 << "microsha.fnt" << 1024;
        QTest::newRow("Jupiter Ace") << 30 << "jupiter_ace.fnt" << 1024;
    }
    void embeddedDataMatchesFiles() {
        QFETCH(int, id);
        QFETCH(QString, file);
        QFETCH(int, length);
        QFile f(QStringLiteral(CHARSET_DIR "/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), length);
        const CharsetPreset* p = FindPreset(id);
        QVERIFY(p);
        QCOMPARE(int(p->glyphData.size()), length);
        QVERIFY(
            std::equal(p->glyphData.begin(), p->glyphData.end(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
    }

    void loadFillsAndKeepsTheRest_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<QList<int>>("paperInk");
        QTest::newRow("IBM PC CGA") << 23 << 2048 << false << QList<int>{0, 0, 0, 255, 255, 255};
        QTest::newRow("C64 CAPS") << 24 << 2048 << false << QList<int>{46, 44, 155, 112, 109, 235};
        QTest::newRow("Atari XL") << 25 << 1024 << true << QList<int>{1, 78, 157, 97, 174, 253};
        QTest::newRow("IBM PC 866") << 26 << 2048 << false << QList<int>{0, 0, 0, 255, 255, 255};
        QTest::newRow("ZX Spectrum") << 27 << 1152 << false << QList<int>{203, 203, 203, 0, 0, 0};
        QTest::newRow("ZX80") << 28 << 512 << true << QList<int>{255, 255, 255, 0, 0, 0};
        QTest::newRow("Microsha") << 29 << 1024 << true << QList<int>{0, 0, 0, 255, 255, 255};
        QTest::newRow("Jupiter Ace") << 30 << 1024 << true << QList<int>{0, 0, 0, 255, 255, 255};
    }
    void loadFillsAndKeepsTheRest() {
        QFETCH(int, id);
        QFETCH(int, length);
        QFETCH(bool, inverse);
        QFETCH(QList<int>, paperInk);
        AppState s;
        for (int i = 0; i < kTableBytes; ++i) s.glyphs[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const GlyphTable old = s.glyphs;
        SelectCell(s, 5, 9);
        s.colors = {{9, 9, 9}, {8, 8, 8}};
        LoadPreset(s, id);
        const auto data = FindPreset(id)->glyphData;
        const int filled = inverse ? 2 * length : length;
        for (int i = 0; i < kTableBytes; ++i) {
            if (i < length)
                QCOMPARE(int(s.glyphs[i]), int(data[i]));
            else if (i < filled)
                QCOMPARE(int(s.glyphs[i]), data[i - length] ^ 255);
            else
                QCOMPARE(int(s.glyphs[i]), int(old[i]));
        }
        QVERIFY(s.colors.paper ==
                (Rgb{std::uint8_t(paperInk[0]), std::uint8_t(paperInk[1]), std::uint8_t(paperInk[2])}));
        QVERIFY(s.colors.ink == (Rgb{std::uint8_t(paperInk[3]), std::uint8_t(paperInk[4]), std::uint8_t(paperInk[5])}));
        QCOMPARE(int(s.cursor.code), 9 * 16 + 5);
    }

    void spectrumAfterCgaKeepsTheIbmGlyphs() {
        AppState s;
        LoadPreset(s, 23);
        const GlyphTable cga = s.glyphs;
        LoadPreset(s, 27);
        QVERIFY(std::equal(s.glyphs.begin() + 144 * 8, s.glyphs.end(), cga.begin() + 144 * 8));
        QCOMPARE(Glyph(s, 219), Repeat({255}, 8));
        QCOMPARE(Glyph(s, 65), (Rows{0, 60, 66, 66, 126, 66, 66, 0}));
        QVERIFY(s.colors.paper == (Rgb{203, 203, 203}));
    }

    void sampleRows_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("code");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("CGA smile") << 23 << 1 << Rows{126, 129, 165, 129, 189, 153, 129, 126};
        QTest::newRow("CGA A") << 23 << 65 << Rows{24, 36, 66, 66, 126, 66, 66, 0};
        QTest::newRow("CGA light shade") << 23 << 176 << Repeat({34, 136}, 4);
        QTest::newRow("CGA full block") << 23 << 219 << Repeat({255}, 8);
        QTest::newRow("CGA 255") << 23 << 255 << Repeat({0}, 8);
        QTest::newRow("866 A") << 26 << 65 << Rows{48, 72, 132, 132, 252, 132, 132, 0};
        QTest::newRow("866 Cyrillic A") << 26 << 128 << Rows{62, 66, 130, 130, 254, 130, 130, 0};
        QTest::newRow("866 light shade") << 26 << 176 << Repeat({17, 68}, 4);
        QTest::newRow("866 full block") << 26 << 219 << Repeat({255}, 8);
        QTest::newRow("Spectrum 0") << 27 << 0 << Repeat({0}, 8);
        QTest::newRow("Spectrum 31") << 27 << 31 << Repeat({0}, 8);
        QTest::newRow("Spectrum A") << 27 << 65 << Rows{0, 60, 66, 66, 126, 66, 66, 0};
        QTest::newRow("Spectrum copyright") << 27 << 127 << Rows{60, 66, 153, 161, 161, 153, 66, 60};
        QTest::newRow("Spectrum 129") << 27 << 129 << Rows{15, 15, 15, 15, 0, 0, 0, 0};
        QTest::newRow("Spectrum 143") << 27 << 143 << Repeat({255}, 8);
        QTest::newRow("ZX80 space") << 28 << 0 << Repeat({0}, 8);
        QTest::newRow("ZX80 A") << 28 << 38 << Rows{0, 62, 65, 65, 127, 65, 65, 0};
        QTest::newRow("ZX80 64 inverse space") << 28 << 64 << Repeat({255}, 8);
        QTest::newRow("Ace pound") << 30 << 96 << Rows{0, 28, 34, 120, 32, 32, 126, 0};
        QTest::newRow("Ace A") << 30 << 65 << Rows{0, 60, 66, 66, 126, 66, 66, 0};
        QTest::newRow("Ace copyright") << 30 << 127 << Rows{60, 66, 153, 161, 161, 153, 66, 60};
        QTest::newRow("Ace 7") << 30 << 7 << Rows{255, 255, 255, 255, 15, 15, 15, 15};
        QTest::newRow("Ace 15 repeats 7") << 30 << 15 << Rows{255, 255, 255, 255, 15, 15, 15, 15};
        QTest::newRow("C64 @") << 24 << 0 << Rows{60, 102, 110, 110, 96, 98, 60, 0};
        QTest::newRow("C64 A") << 24 << 1 << Rows{24, 60, 102, 126, 102, 102, 102, 0};
        QTest::newRow("C64 128") << 24 << 128 << Rows{195, 153, 145, 145, 159, 153, 195, 255};
        QTest::newRow("Atari space") << 25 << 0 << Repeat({0}, 8);
        QTest::newRow("Atari A") << 25 << 33 << Rows{0, 24, 60, 102, 102, 126, 102, 0};
        QTest::newRow("Atari heart") << 25 << 64 << Rows{0, 54, 127, 127, 62, 28, 8, 0};
        QTest::newRow("Atari a") << 25 << 97 << Rows{0, 0, 60, 6, 62, 102, 62, 0};
        QTest::newRow("Atari inverse A") << 25 << 161 << Rows{255, 231, 195, 153, 153, 129, 153, 255};
        QTest::newRow("Microsha A") << 29 << 65 << Rows{4, 10, 17, 17, 31, 17, 17, 0};
        QTest::newRow("Microsha block") << 29 << 127 << Rows{63, 63, 63, 63, 63, 63, 63, 0};
    }
    void sampleRows() {
        QFETCH(int, id);
        QFETCH(int, code);
        QFETCH(Rows, rows);
        QCOMPARE(Glyph(StateAfter(id), code), rows);
    }

    void unknownIdChangesNothing() {
        AppState s;
        s.glyphs[5] = 7;
        LoadPreset(s, 22);
        LoadPreset(s, 31);
        QCOMPARE(int(s.glyphs[5]), 7);
        QVERIFY(s.colors.paper == (Rgb{0, 0, 0}));
    }
};

QTEST_APPLESS_MAIN(CharsetPresetsTest)
#include "test_charset_presets.moc"
