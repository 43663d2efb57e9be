/*
 * Checks the way from glyph bytes to an image and back. GlyphSheetImage draws real C64 glyphs, and
 * GlyphsFromImage has to return the same bytes when given the same scale and colours. Other tests
 * look at single pixels, at the choice between ink and paper, and at images of awkward sizes.
 */
#include <QtTest>

#include "charset_presets.h"
#include "glyph_image.h"

using namespace tilbex;

namespace {

// Paper comes first, then ink.
const ViewColors kC64{{46, 44, 155}, {112, 109, 235}};

// Eight bytes make a glyph: first 1 and count 1 give bytes 8 to 15. The range has to stay within
// the preset's data.
std::vector<std::uint8_t> C64Glyphs(int first, int count) {
    const auto data = FindPresetByName("c64-caps")->glyphData;
    return {data.begin() + 8 * first, data.begin() + 8 * (first + count)};
}

}  // namespace

class GlyphImageTest : public QObject {
    Q_OBJECT
private slots:
    void sheetRoundTrips_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("scale");
        QTest::newRow("one glyph") << 1 << 1 << 1;
        QTest::newRow("a strip of five") << 5 << 5 << 1;
        QTest::newRow("the 16 x 16 sheet") << 256 << 16 << 1;
        QTest::newRow("sheet at scale 3") << 256 << 16 << 3;
    }
    void sheetRoundTrips() {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, scale);
        const std::vector<std::uint8_t> glyphs = C64Glyphs(0, count);
        const QImage image = GlyphSheetImage(glyphs, columns, scale, kC64);
        // The rows are rounded up: 256 glyphs in 16 columns give 271 / 16 = 16.
        QCOMPARE(image.size(), QSize(columns * 8 * scale, (count + columns - 1) / columns * 8 * scale));
        QCOMPARE(GlyphsFromImage(image, scale, kC64, std::size_t(count)), glyphs);
    }

    // "A" on the C64 is 0x18,0x3C,0x66,0x7E,0x66,0x66,0x66,0x00.
    void sheetPixelsAreInkAndPaper() {
        const QImage image = GlyphSheetImage(C64Glyphs(1, 1), 1, 2, kC64);
        QCOMPARE(image.pixel(0, 0), qRgb(46, 44, 155));
        // The top row 0x18 sets columns 3 and 4, which scale 2 spreads over pixels 6 to 9.
        QCOMPARE(image.pixel(6, 0), qRgb(112, 109, 235));
        QCOMPARE(image.pixel(7, 1), qRgb(112, 109, 235));
        QCOMPARE(image.pixel(15, 15), qRgb(46, 44, 155));
    }

    void foreignPixelsGoToTheNearerColour_data() {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<bool>("ink");
        QTest::newRow("ink") << qRgb(112, 109, 235) << true;
        QTest::newRow("paper") << qRgb(46, 44, 155) << false;
        QTest::newRow("white, nearer ink") << qRgb(255, 255, 255) << true;
        QTest::newRow("black, nearer paper") << qRgb(0, 0, 0) << false;
        // The pixel differs from paper by 33, 32 and 40, from ink by 33, 33 and 40.
        QTest::newRow("half way is paper") << qRgb(79, 76, 195) << false;
        QTest::newRow("see-through ink is paper") << qRgba(112, 109, 235, 0) << false;
        QTest::newRow("opaque enough ink") << qRgba(112, 109, 235, 200) << true;
    }
    void foreignPixelsGoToTheNearerColour() {
        QFETCH(QRgb, pixel);
        QFETCH(bool, ink);
        QCOMPARE(IsInkPixel(pixel, kC64), ink);
    }

    // A 10 x 3 image makes two glyphs, the rest of each cell paper.
    void partCellsArePaddedWithPaper() {
        QImage image(10, 3, QImage::Format_RGB32);
        image.fill(Qt::black);
        image.setPixel(0, 0, qRgb(255, 255, 255));
        image.setPixel(9, 2, qRgb(255, 255, 255));
        // Pixel 9, 2 is column 1, row 2 of the second glyph: byte 10, bit 0x40.
        const std::vector<std::uint8_t> expected{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0};
        QCOMPARE(GlyphsFromImage(image, 1, ViewColors{}), expected);
    }

    void hugeImageReadsOnlyWhatIsWanted() {
        // Room for 4000 glyphs, of which 256 are read by default.
        QImage image(8 * 4000, 8, QImage::Format_Mono);
        image.fill(0);
        QCOMPARE(GlyphsFromImage(image, 1, ViewColors{}).size(), std::size_t(256 * 8));
        QVERIFY(GlyphsFromImage(QImage(), 1, ViewColors{}).empty());
    }
};

QTEST_MAIN(GlyphImageTest)
#include "test_glyph_image.moc"
