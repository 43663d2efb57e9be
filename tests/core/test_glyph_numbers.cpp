/*
 * Feeds listings in several notations to GlyphBytesFromText and compares the bytes it returns. The
 * rows cover which tokens count as numbers, which text is passed over, and how the result is cut
 * to whole glyphs of eight bytes and to the given maximum. A last test does the same with a text
 * far longer than a glyph table.
 */
#include <QtTest>
#include <string>
#include <vector>

#include "glyph_numbers.h"

using namespace tilbex;

using Bytes = std::vector<std::uint8_t>;
// Lets the vector travel through a QtTest data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(Bytes)

class GlyphNumbersTest : public QObject {
    Q_OBJECT
private slots:
    void numbersInText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxGlyphs");
        QTest::addColumn<Bytes>("bytes");
        // The expected result of many rows, so the notations are shown to be equivalent: 60 is
        // $3c, 0x3C and %00111100.
        const Bytes a{0, 60, 66, 66, 126, 66, 66, 0};
        QTest::newRow("row values") << "0,60,66,66,126,66,66,0" << 256 << a;
        QTest::newRow("assembler") << "glyph_a: .byte $00,$3c,$42,$42 ; top\n  .byte $7E,$42,$42,$00\n" << 256 << a;
        // The 8 in brackets must not be taken as a byte, or every row would move down by one.
        QTest::newRow("C initialiser")
            << "static const unsigned char a[8] = {0x00, 0x3C, 0x42, 0X42,\r\n 0x7e, 0x42, 0x42, 0x00};" << 256 << a;
        QTest::newRow("binary") << "%00000000 %00111100 %01000010 %01000010 %01111110 %1000010 %1000010 %0" << 256
                                << a;
        QTest::newRow("mixed, tabs and blank lines") << "0\t$3c\n\n0x42 %1000010 , 126 ,, 66\t66 0" << 256 << a;
        // Eighteen numbers make two glyphs; 17 and 18 would start a third and are dropped.
        QTest::newRow("two glyphs, numbers left over dropped")
            << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18" << 256
            << Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        QTest::newRow("stops at the room") << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16" << 1
                                           << Bytes{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("no bytes: words, signs, too large, bare prefixes")
            << "65: a[8] -1 256 $100 0x1FF %111111111 0x $ % 3c 12ab byte" << 256 << Bytes{};
        QTest::newRow("seven numbers") << "1 2 3 4 5 6 7" << 256 << Bytes{};
        QTest::newRow("empty") << "" << 256 << Bytes{};
        // What is not program text: comments of every kind, whatever they
        // hold, and quoted text.
        QTest::newRow("C comments") << "/* font: glyphs 0 to 255, 8 bytes each */\n"
                                       "const unsigned char font[16] = { // 2 glyphs\n"
                                       "    0x00, 0x3C, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00, /* 65 'A' */\n"
                                       "    /* 39 ''' 42 '*' 59 ';' 179 '\u2502' 47 '/' \n 1 2 3 4 5 6 7 8 */\n"
                                       "};"
                                    << 256 << a;
        // A block comment opened behind a semicolon doesn't count: if it did, the second .byte
        // line would be swallowed.
        QTest::newRow("assembler comments") << "; tilbex font: glyphs 65 to 65, row 0 first, bit 7 the leftmost\n"
                                               "font:\n"
                                               "        .byte $00,$3C,$42,$42 ; 65 'A' /* 1 2\n"
                                               "        .byte $7E,$42,$42,$00 ; 39 ''' 59 ';' 42 '*/' 9 9 9 9\n"
                                            << 256 << a;
        // 0FFH is 255 and 0A0H is 160. 10H would be a ninth byte and goes as an incomplete glyph;
        // 100H is too large, and 3C lacks its H.
        QTest::newRow("Z80 hex with H") << "0FFH,3CH,0,0 ; a line that starts with a number\n0A0H,1,2,3\n 10H 100H 3C"
                                        << 256 << Bytes{255, 60, 0, 0, 160, 1, 2, 3};
        // The comment opener and the escaped quote inside the string have no effect, and the
        // single apostrophe of AF' must not hide the 126 on the next line.
        QTest::newRow("quoted text") << "const char *s = \"1 2 3 4 /* 5\\\" 6 7 8\";\n 'A', ';', '\\'', 0, 60, 66, 66,\n"
                                        "\tEX AF,AF' ; 1 2 3\n 126, 66, 66, 0"
                                     << 256 << a;
        QTest::newRow("BASIC DATA lines") << "10 REM 1 2 3 4 5 6 7 8\n20 FOR I=0 TO 7: READ A: POKE 12288+I,A: NEXT\n"
                                             "30 DATA 0,60,66 , 66: PRINT 1;2\n40DATA126,66,\"A:1\",66:REM 5\n"
                                             "50 data 0\n60 DATA 9,9,9"
                                          << 256 << a;
        // The value is limited, not the digit count, and a leading zero doesn't mean octal: 0255
        // is 255, not 173.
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
        // 256 glyphs of 8 bytes. The size check is needed beside the next one, which an empty
        // result would also pass.
        QCOMPARE(bytes.size(), std::size_t(2048));
        QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 255; }));
    }
};

QTEST_MAIN(GlyphNumbersTest)
#include "test_glyph_numbers.moc"
