#include <QtTest>
#include <string>
#include <vector>

#include "glyph_numbers.h"

using namespace tilbex;

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

class GlyphNumbersTest : public QObject {
    Q_OBJECT
private slots:
    void numbersInText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxGlyphs");
        QTest::addColumn<Bytes>("bytes");
        const Bytes a{0, 60, 66, 66, 126, 66, 66, 0};
        QTest::newRow("row values") << "0,60,66,66,126,66,66,0" << 256 << a;
        QTest::newRow("assembler") << "glyph_a: .byte $00,$3c,$42,$42 ; top\n  .byte $7E,$42,$42,$00\n" << 256 << a;
        QTest::newRow("C initialiser")
            << "static const unsigned char a[8] = {0x00, 0x3C, 0x42, 0X42,\r\n 0x7e, 0x42, 0x42, 0x00};" << 256 << a;
        QTest::newRow("binary") << "%00000000 %00111100 %01000010 %01000010 %01111110 %1000010 %1000010 %0" << 256
                                << a;
        QTest::newRow("mixed, tabs and blank lines") << "0\t$3c\n\n0x42 %1000010 , 126 ,, 66\t66 0" << 256 << a;
        QTest::newRow("two glyphs, numbers left over dropped")
            << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18" << 256
            << Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        QTest::newRow("stops at the room") << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16" << 1
                                           << Bytes{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("no bytes: words, signs, too large, bare prefixes")
            << "65: a[8] -1 256 $100 0x1FF %111111111 0x $ % 3c 12ab byte" << 256 << Bytes{};
        QTest::newRow("seven numbers") << "1 2 3 4 5 6 7" << 256 << Bytes{};
        QTest::newRow("empty") << "" << 256 << Bytes{};
        QTest::newRow("leading zeros") << "0255 $0ff 0x00ff %011111111 007 0 0 0" << 256
                                       << Bytes{255, 255, 255, 255, 7, 0, 0, 0};
    }
    void numbersInText() {
        QFETCH(QString, text);
        QFETCH(int, maxGlyphs);
        QFETCH(Bytes, bytes);
        QCOMPARE(GlyphBytesFromText(text.toStdString(), std::size_t(maxGlyphs)), bytes);
    }

    // A huge text costs only what fits.
    void hugeTextReadsOnlyWhatFits() {
        std::string text;
        for (int i = 0; i < 1000000; ++i) text += "255,";
        const Bytes bytes = GlyphBytesFromText(text, 256);
        QCOMPARE(bytes.size(), std::size_t(2048));
        QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 255; }));
    }
};

QTEST_MAIN(GlyphNumbersTest)
#include "test_glyph_numbers.moc"
