/*
 * Draws the views into images, works out the same pictures one pixel at a time with small
 * reference functions, and reports the first pixel that differs. The references share Ink, which
 * reads a glyph's bit from the state, while cell geometry, zoom, grid dots and the cursor's frame
 * are computed afresh for one position. Images start in a colour of their own, so drawing outside
 * the proper area is caught as well as drawing the wrong thing inside it. Some map tests draw
 * twice through a memory object: the first drawing fills it, a change follows, and the second
 * drawing has to equal a full one.
 */
#include <QtTest>
#include <climits>
#include <functional>

#include "app_state.h"
#include "char_map_grid.h"
#include "charset_presets.h"
#include "glyph_ops.h"
#include "glyph_table.h"
#include "renderers.h"
#include "row_pixels.h"
#include "row_values.h"

using namespace tilbex;

// The renderers are checked pixel by pixel against the pictures as the
// views define them, computed here one pixel at a time.

namespace {

using Rows = std::array<int, 8>;  // a glyph's eight row bytes, top first

// Filled starts images in this colour. Where a renderer must clip, the expected picture has the
// same colour, so a pixel drawn too far and a pixel left out both show up as a difference.
constexpr QRgb kUntouched = qRgb(12, 34, 56);  // a colour no renderer draws
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
const CharsetPreset& kCga = *FindPresetByName("ibm-pc-cga");
const CharsetPreset& kC64 = *FindPresetByName("c64-caps");
const CharsetPreset& kZxSpectrum = *FindPresetByName("zx-spectrum");

QRgb Px(Rgb c) { return qRgb(c.red, c.green, c.blue); }

QImage Filled(int width, int height, QRgb color = kUntouched) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The full CGA font drawn in the C64's blue palette, so paper and ink are
// neither black nor white and cannot be confused with the editor's grid.
AppState CgaInC64Colours() {
    AppState s;
    LoadPreset(s.doc, kCga);
    s.doc.colors = {kC64.paper, kC64.ink};
    return s;
}

bool Ink(const AppState& s, int code, int row, int bit) {
    // Bit 0 is the leftmost pixel: 128 >> 0 tests 0x80 and 128 >> 7 tests 0x01. Row and bit must
    // lie in 0..7, and MapPixel reduces a map cell to its low byte before it passes it on as a
    // code.
    return GlyphRow(s.doc.glyphs, CharCode(code), row) & (128 >> bit);
}

// Empty when every pixel matches; otherwise where and how the first one differs.
QString FirstDifference(const QImage& actual, const std::function<QRgb(int, int)>& expected) {
    // Rows are scanned from the top and from left to right, and the first mismatch ends the scan.
    // The expected function is also asked about pixels outside the drawn area, so it has to answer
    // for those. The comparison covers the whole 32-bit value, while the message shows the lower
    // 24 bits as six hex digits.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected(x, y))
                return QString("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xffffff, 6, 16, QChar('0'))
                    .arg(expected(x, y) & 0xffffff, 6, 16, QChar('0'));
    return {};
}

QRgb OverviewPixel(const AppState& s, int x, int y) {
    // An overview cell is 16 x 16 pixels, twice the glyph in both directions. Pixel (62, 66) lies
    // in cell (3, 4), code 67, and there in row (66 % 16) / 2 = 1 and bit (62 % 16) / 2 = 7.
    return Ink(s, CharCodeAt(x / 16, y / 16), (y % 16) / 2, (x % 16) / 2) ? Px(s.doc.colors.ink)
                                                                          : Px(s.doc.colors.paper);
}

QRgb EditorPixel(const AppState& s, int x, int y) {
    // Dots win over the squares, white on even positions and black on odd ones. Where a vertical
    // and a horizontal line cross, x and y are both multiples of 16 and therefore even, so the two
    // rules agree on white and their order does not matter.
    if (x % 16 == 0) return y % 2 ? kBlack : kWhite;
    if (y % 16 == 0) return x % 2 ? kBlack : kWhite;
    // The last pixel of each 16-pixel step is a gap that stays paper even beside ink. As offset 0
    // has been taken by the dots above, ink remains visible at offsets 1 to 14.
    const bool inSquare = x % 16 < 15 && y % 16 < 15;
    return inSquare && Ink(s, s.cursor.code, y / 16, x / 16) ? Px(s.doc.colors.ink) : Px(s.doc.colors.paper);
}

// At a zoom each glyph pixel is a zoom x zoom square.
QRgb MapPixel(const AppState& s, int x, int y, int zoom = 1) {
    // The mask brings numbers outside 0..255 to a glyph: 321 & 255 is 65 and -1 & 255 is 255. At
    // zoom 3, x = 25 gives cell 25 / 24 = 1, and the line below finds glyph column (25 / 3) % 8 =
    // 0.
    const int code = CellAt(s.doc.map, x / (8 * zoom), y / (8 * zoom)) & 255;
    return Ink(s, code, (y / zoom) % 8, (x / zoom) % 8) ? Px(s.doc.colors.ink) : Px(s.doc.colors.paper);
}

// The text cursor's frame: the outermost screen pixels of its cell.
bool OnTextCursorFrame(const AppState& s, int x, int y) {
    const int cell = 8 * s.mapZoom;
    const int left = cell * s.mapCursor.x;
    const int top = cell * s.mapCursor.y;
    const bool inCell = x >= left && x < left + cell && y >= top && y < top + cell;
    return inCell && (x == left || x == left + cell - 1 || y == top || y == top + cell - 1);
}

bool InSquare(long long x, long long y, long long left, long long top) {
    // The parameters are long long because callers pass positions near INT_MAX, where left + 16
    // would overflow an int.
    return x >= left && x < left + 16 && y >= top && y < top + 16;
}

void SetGlyph(AppState& s, int code, Rows rows) {
    for (int r = 0; r < 8; ++r) SetGlyphRow(s.doc.glyphs, CharCode(code), r, rows[r]);
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row, reading its columns with QFETCH under the
// names and types given to addColumn. A failed QCOMPARE or QVERIFY leaves the current function, so
// later checks in it are skipped.
class RenderersTest : public QObject {
    Q_OBJECT
private slots:
    void overviewBlocksOfAKnownGlyph() {
        AppState s;
        s.doc.colors = {kZxSpectrum.paper, kZxSpectrum.ink};
        SetGlyph(s, 67, {0x80, 0x01, 0, 0, 0, 0, 0, 0x18});  // code 67 is cell (3, 4) at (48, 64)
        QImage overview = Filled(256, 256);
        DrawOverviewImage(s, overview);
        const QRgb ink = Px(s.doc.colors.ink);
        const QRgb paper = Px(s.doc.colors.paper);
        // 0x80 in row 0 inks x 48..49, y 64..65; 0x01 in row 1 inks x 62..63, y 66..67; the two
        // middle bits of 0x18 in row 7 ink x 54..57, y 78..79. These points are written out by
        // hand, so the block geometry is tested apart from OverviewPixel.
        const QPoint inked[] = {{48, 64}, {49, 64}, {48, 65}, {49, 65}, {62, 66}, {63, 67}, {54, 78}, {57, 79}};
        const QPoint papered[] = {{50, 64}, {48, 66}, {61, 66}, {62, 65}, {53, 78}, {58, 79}, {47, 64}, {64, 64}};
        for (QPoint p : inked) QCOMPARE(overview.pixel(p), ink);
        for (QPoint p : papered) QCOMPARE(overview.pixel(p), paper);
        const QString diff = FirstDifference(overview, [&](int x, int y) { return OverviewPixel(s, x, y); });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void overviewOfAFullFont() {
        AppState s = CgaInC64Colours();
        QImage overview = Filled(256, 256);
        DrawOverviewImage(s, overview);
        const QString diff = FirstDifference(overview, [&](int x, int y) { return OverviewPixel(s, x, y); });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void cursorMarker_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("(3, 4)") << 3 << 4;
        QTest::newRow("(15, 15)") << 15 << 15;
        QTest::newRow("(0, 0)") << 0 << 0;
    }
    void cursorMarker() {
        QFETCH(int, column);
        QFETCH(int, row);
        const AppState s = CgaInC64Colours();
        QImage overview = Filled(256, 256);
        DrawOverviewImage(s, overview);
        QImage target = overview.copy();
        GlyphCursor cursor{CharCodeAt(column, row), column, row};
        DrawCursorMarker(cursor, target);
        const QString diff = FirstDifference(target, [&](int x, int y) {
            // Half the pixels of the cell take the marker colour, in a checkerboard. In cell (0,
            // 0) pixel (1, 0) is marked and (0, 0) is not; as cell origins are multiples of 16,
            // the pattern starts the same way in each cell.
            const bool marked = InSquare(x, y, 16 * column, 16 * row) && (x + y) % 2 == 1;
            return marked ? qRgb(0, 255, 127) : overview.pixel(x, y);
        });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void cellFrameClipping_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        const QSize full(256, 256);
        const QSize ragged(250, 40);  // cuts through cells on the right and at the bottom
        QTest::newRow("origin") << full << 0 << 0;
        QTest::newRow("last cell") << full << 15 << 15;
        QTest::newRow("left of the grid") << full << -1 << 3;
        QTest::newRow("above the grid") << full << 3 << -1;
        QTest::newRow("right of the grid") << full << 16 << 3;
        QTest::newRow("below the grid") << full << 3 << 16;
        QTest::newRow("far positive") << full << INT_MAX << INT_MAX;
        QTest::newRow("far negative") << full << INT_MIN << INT_MIN;
        QTest::newRow("mixed far") << full << INT_MIN << 2;
        // Column 15 starts at x = 240 and row 2 at y = 32, while the picture ends at x = 249 and y
        // = 39. The right edge at 255 and the bottom edge at 47 fall away, and the left and top
        // edges are drawn as far as the picture goes.
        QTest::newRow("cut at right and bottom") << ragged << 15 << 2;
        QTest::newRow("cut at bottom") << ragged << 4 << 2;
    }
    void cellFrameClipping() {
        QFETCH(QSize, size);
        QFETCH(int, column);
        QFETCH(int, row);
        const QRgb red = qRgb(255, 0, 0);
        QImage target = Filled(size.width(), size.height());
        DrawCellFrame(target, column, row, red);
        // Widened before the multiplication, so that INT_MIN and INT_MAX give true positions here
        // and the expected picture is right for them too.
        const long long left = 16LL * column;
        const long long top = 16LL * row;
        const QString diff = FirstDifference(target, [&](int x, int y) {
            const bool onEdge = x == left || x == left + 15 || y == top || y == top + 15;
            return InSquare(x, y, left, top) && onEdge ? red : kUntouched;
        });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void dragGhostClipping_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QPoint>("pos");
        QTest::newRow("inside") << 67 << QPoint(100, 37);
        QTest::newRow("over the left top corner") << 65 << QPoint(-5, -7);
        QTest::newRow("over the right bottom corner") << 255 << QPoint(250, 251);
        QTest::newRow("just outside left") << 1 << QPoint(-16, 0);
        QTest::newRow("just outside bottom") << 1 << QPoint(0, 256);
        QTest::newRow("far positive") << 200 << QPoint(INT_MAX, INT_MAX);
        QTest::newRow("far negative") << 0 << QPoint(INT_MIN, INT_MIN);
        QTest::newRow("far left, rows visible") << 16 << QPoint(INT_MIN, 10);
        QTest::newRow("no code") << 256 << QPoint(10, 10);
        QTest::newRow("negative code") << -1 << QPoint(10, 10);
    }
    void dragGhostClipping() {
        QFETCH(int, source);
        QFETCH(QPoint, pos);
        const AppState s = CgaInC64Colours();
        QImage overview = Filled(256, 256);
        DrawOverviewImage(s, overview);
        QImage target = Filled(256, 256);
        DrawDragGhost(overview, source, pos, target);
        const bool isCode = source >= 0 && source < 256;
        const QString diff = FirstDifference(target, [&](int x, int y) {
            if (!isCode || !InSquare(x, y, pos.x(), pos.y())) return kUntouched;
            // Subtracting in long long keeps x - INT_MIN from overflowing. The check above has
            // already limited the difference to 0..15, so narrowing it back to int loses nothing.
            const int dx = int(x - static_cast<long long>(pos.x()));
            const int dy = int(y - static_cast<long long>(pos.y()));
            return overview.pixel(16 * (source % 16) + dx, 16 * (source / 16) + dy);
        });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void glyphEditor_data() {
        QTest::addColumn<Rows>("rows");
        QTest::newRow("empty") << Rows{};
        QTest::newRow("all ink") << Rows{255, 255, 255, 255, 255, 255, 255, 255};
        QTest::newRow("letter A") << Rows{0, 60, 66, 66, 126, 66, 66, 0};
        QTest::newRow("checkerboard") << Rows{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        QTest::newRow("edges") << Rows{0x81, 0, 0, 0, 0, 0, 0, 0xFF};
    }
    void glyphEditor() {
        QFETCH(Rows, rows);
        AppState s = CgaInC64Colours();
        // Cell (9, 12) is code 12 * 16 + 9 = 201. The cell is chosen first because the next line
        // writes the glyph at the cursor's code, and a code other than 0 shows that the editor
        // follows the cursor.
        SelectCell(s.cursor, 9, 12);
        SetGlyph(s, s.cursor.code, rows);
        QImage picture = Filled(128, 128);
        DrawGlyphEditor(s, picture);
        const QString diff = FirstDifference(picture, [&](int x, int y) { return EditorPixel(s, x, y); });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The geometry spelt out on a glyph of all ink: 15 x 15 squares, the
    // gaps in paper, the dots alternating white and black, nothing at 128.
    void glyphEditorSquaresAndGrid() {
        AppState s = CgaInC64Colours();
        SetGlyph(s, s.cursor.code, {255, 255, 255, 255, 255, 255, 255, 255});
        QImage picture = Filled(128, 128);
        DrawGlyphEditor(s, picture);
        const QRgb ink = Px(s.doc.colors.ink);
        const QRgb paper = Px(s.doc.colors.paper);
        QCOMPARE(picture.pixel(1, 1), ink);
        QCOMPARE(picture.pixel(14, 14), ink);
        QCOMPARE(picture.pixel(15, 14), paper);
        QCOMPARE(picture.pixel(14, 15), paper);
        QCOMPARE(picture.pixel(127, 127), paper);
        QCOMPARE(picture.pixel(126, 126), ink);
        QCOMPARE(picture.pixel(16, 2), kWhite);
        QCOMPARE(picture.pixel(16, 3), kBlack);
        QCOMPARE(picture.pixel(2, 112), kWhite);
        QCOMPARE(picture.pixel(3, 112), kBlack);
        QCOMPARE(picture.pixel(0, 0), kWhite);
        QCOMPARE(picture.pixel(112, 15), kBlack);
        for (int i = 1; i < 127; ++i) {
            if (i % 16 == 0) continue;
            QCOMPARE(picture.pixel(127, i), paper);
            QCOMPARE(picture.pixel(i, 127), paper);
        }
    }

    void glyphEditorClipsToASmallPicture() {
        AppState s = CgaInC64Colours();
        SetGlyph(s, s.cursor.code, {255, 0, 255, 0, 255, 0, 255, 0});
        QImage picture = Filled(37, 21);
        DrawGlyphEditor(s, picture);
        const QString diff = FirstDifference(picture, [&](int x, int y) { return EditorPixel(s, x, y); });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void rowValuesText_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << Rows{} << "0,0,0,0,0,0,0,0";
        QTest::newRow("all ink") << Rows{255, 255, 255, 255, 255, 255, 255, 255} << "255,255,255,255,255,255,255,255";
        QTest::newRow("mixed widths") << Rows{7, 200, 10, 99, 100, 1, 0, 128} << "7,200,10,99,100,1,0,128";
    }
    void rowValuesText() {
        QFETCH(Rows, rows);
        QFETCH(QString, text);
        AppState s;
        SelectCell(s.cursor, 5, 2);
        SetGlyph(s, s.cursor.code, rows);
        QCOMPARE(RowValuesText(GlyphBytesOf(s.doc.glyphs, s.cursor.code)), text);
    }

    void rowValuesOfTheSpectrumA() {
        AppState s;
        LoadPreset(s.doc, kZxSpectrum);
        SelectCell(s.cursor, 1, 4);
        QCOMPARE(int(s.cursor.code), 65);
        QCOMPARE(RowValuesText(GlyphBytesOf(s.doc.glyphs, s.cursor.code)), QString("0,60,66,66,126,66,66,0"));
    }

    void charMap_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("size");
        QTest::newRow("32x24") << 32 << 24 << 1 << QSize(256, 192);
        QTest::newRow("40x24") << 40 << 24 << 1 << QSize(320, 192);
        QTest::newRow("80x50") << 80 << 50 << 1 << QSize(640, 400);
        QTest::newRow("whole grid, codes up to 130") << 81 << 51 << 1 << QSize(648, 408);
        // 301 = 37 * 8 + 5 and 99 = 12 * 8 + 3, so the picture ends in the middle of a cell both
        // ways. In the 3x row further down a cell is 24 pixels, and 301 leaves 13 pixels of the
        // thirteenth.
        QTest::newRow("picture smaller than the map") << 80 << 50 << 1 << QSize(301, 99);
        QTest::newRow("picture larger than the map") << 32 << 24 << 1 << QSize(300, 200);
        QTest::newRow("32x24 at 2x") << 32 << 24 << 2 << QSize(512, 384);
        QTest::newRow("64x30 at 3x") << 64 << 30 << 3 << QSize(1536, 720);
        QTest::newRow("80x50 at 4x") << 80 << 50 << 4 << QSize(2560, 1600);
        QTest::newRow("picture smaller than the map at 3x") << 40 << 24 << 3 << QSize(301, 100);
        QTest::newRow("picture larger than the map at 2x") << 32 << 24 << 2 << QSize(520, 390);
    }
    void charMap() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, zoom);
        QFETCH(QSize, size);
        AppState s = CgaInC64Colours();
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, cols, rows);
        s.mapZoom = zoom;
        SetCell(s.doc.map, 1, 0, 256 + 65);  // cells hold any number; they show the glyph of its low byte
        SetCell(s.doc.map, 2, 0, -1);
        QImage picture = Filled(size.width(), size.height());
        const QRect drawn = DrawCharMap(s, picture);
        // The part the renderer may draw and has to report: the map in screen pixels, cut to the
        // picture. For 32 x 24 cells in a 300 x 200 picture this is 256 x 192, and the rest has to
        // keep the fill colour.
        const QRect visible = QRect(0, 0, 8 * zoom * cols, 8 * zoom * rows) & picture.rect();
        QCOMPARE(drawn, visible);
        const QString diff = FirstDifference(
            picture, [&](int x, int y) { return visible.contains(x, y) ? MapPixel(s, x, y, zoom) : kUntouched; });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // Checks cells 1 and 2 once more with the codes 65 and 255 written out, since MapPixel
        // masks the cells itself and would agree with a renderer that made the same mistake. One
        // sample per glyph pixel is taken, at the top left of its zoom square.
        for (int k = 0; k < 8; ++k)
            for (int l = 0; l < 8; ++l) {
                QCOMPARE(picture.pixel(zoom * (8 + l), zoom * k),
                         Ink(s, 65, k, l) ? Px(s.doc.colors.ink) : Px(s.doc.colors.paper));
                QCOMPARE(picture.pixel(zoom * (16 + l), zoom * k),
                         Ink(s, 255, k, l) ? Px(s.doc.colors.ink) : Px(s.doc.colors.paper));
            }
    }

    // The frame inverts the outermost screen pixels of the cursor's cell,
    // also where the picture cuts the cell.
    void charMapTextCursorFrame_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QSize>("size");
        QTest::newRow("first cell") << 1 << QPoint(0, 0) << QSize(320, 192);
        QTest::newRow("last cell") << 1 << QPoint(39, 23) << QSize(320, 192);
        QTest::newRow("4x") << 4 << QPoint(7, 5) << QSize(1280, 768);
        // At 2x the cell (3, 2) starts at (48, 32), and the picture ends at x = 59 and y = 39. The
        // left and top edges of the frame remain; the cut itself must not be framed.
        QTest::newRow("cut by the picture") << 2 << QPoint(3, 2) << QSize(60, 40);
        QTest::newRow("outside the picture") << 1 << QPoint(39, 23) << QSize(100, 100);
    }
    void charMapTextCursorFrame() {
        QFETCH(int, zoom);
        QFETCH(QPoint, cursor);
        QFETCH(QSize, size);
        AppState s = CgaInC64Colours();
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, 40, 24);
        s.mapZoom = zoom;
        s.mapCursor = {cursor.x(), cursor.y()};
        QImage picture = Filled(size.width(), size.height());
        DrawCharMap(s, picture, nullptr, TextCursorFrame::Shown);
        const QString diff = FirstDifference(picture, [&](int x, int y) {
            return MapPixel(s, x, y, zoom) ^ (OnTextCursorFrame(s, x, y) ? 0x00ffffffu : 0u);
        });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void glyphEditSeenInEveryCell() {
        AppState s = CgaInC64Colours();
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, 80, 50);
        QImage before = Filled(640, 400);
        DrawCharMap(s, before);
        SelectCell(s.cursor, 6, 4);  // code 70: the cells with x + y = 70
        const bool wasInk = Ink(s, 70, 5, 3);
        // SetGlyphPixel takes the column before the row, the other way round from Ink, so both
        // calls mean row 5, column 3. The pixel is flipped from what it was, so the picture has to
        // change whatever the font holds there.
        SetGlyphPixel(s.doc.glyphs, s.cursor.code, 3, 5, !wasInk);
        QImage after = before.copy();
        DrawCharMap(s, after);
        int changed = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool edited = x / 8 + y / 8 == 70 && x % 8 == 3 && y % 8 == 5;
                if (edited) {
                    QCOMPARE(after.pixel(x, y), wasInk ? Px(s.doc.colors.paper) : Px(s.doc.colors.ink));
                    ++changed;
                } else {
                    QCOMPARE(after.pixel(x, y), before.pixel(x, y));
                }
            }
        // For each row y from 0 to 49 the column 70 - y lies between 21 and 70, inside the 80
        // columns, so 50 cells hold the code and each changes by one pixel.
        QCOMPARE(changed, 50);
    }

    // Drawing with a memory redraws only what changed; after any change the
    // pictures must equal a full drawing, including changes the memory
    // cannot see (a picture written to from outside, a new picture).
    void drawingWithMemoryMatchesAFullDrawing_data() {
        QTest::addColumn<QString>("change");
        for (const char* change : {"pixel", "glyph of a visible cell", "map cell", "hidden map cell", "colours",
                                   "map size", "picture written outside", "picture replaced", "zoom",
                                   "text cursor moved", "text cursor hidden", "text cursor on a changed cell",
                                   "insert frame", "selection made", "selection grown", "selection ended", "nothing"})
            QTest::newRow(change) << QString(change);
    }
    void drawingWithMemoryMatchesAFullDrawing() {
        QFETCH(QString, change);
        AppState s = CgaInC64Colours();
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, 40, 24);
        QImage overview = Filled(256, 256);
        // Larger than the 320 x 192 pixels drawn at first, so that the larger map (80 x 50 cells,
        // 640 x 400) and the doubled zoom (640 x 384) still fit.
        QImage map = Filled(640, 400);
        PictureMemory overviewShown;
        MapPictureMemory mapShown;
        s.mapCursor = {5, 5};
        TextCursorFrame frame = TextCursorFrame::Shown;
        std::optional<CellRect> selection;
        // These two changes start from a selection, so it has to be there when the first drawing
        // fills the memory.
        if (change == "selection grown" || change == "selection ended") selection = CellRect{3, 3, 3, 3};
        // The first drawing tells both memories what the pictures now show. The change comes next,
        // and the second drawing further down has to find it from the state, the pictures and
        // these memories.
        DrawOverviewImage(s, overview, &overviewShown);
        DrawCharMap(s, map, &mapShown, frame, selection);
        if (change == "pixel") {
            SelectCell(s.cursor, 3, 4);
            SetGlyphPixel(s.doc.glyphs, s.cursor.code, 2, 5, !(GlyphRow(s.doc.glyphs, 67, 5) & 32));
        } else if (change == "glyph of a visible cell") {
            ApplyGlyphOp(s.doc.glyphs, s.mirror, GlyphOp::Invert, {CellAt(s.doc.map, 7, 3), CellAt(s.doc.map, 7, 3)});
        } else if (change == "map cell") {
            SetCell(s.doc.map, 39, 23, 200);
        } else if (change == "hidden map cell") {
            SetCell(s.doc.map, 70, 40, 200);
        } else if (change == "colours") {
            s.doc.colors = {kZxSpectrum.paper, kZxSpectrum.ink};
        } else if (change == "map size") {
            SetVisibleSize(s.doc.map, 80, 50);
        } else if (change == "picture written outside") {
            overview.setPixel(100, 100, kUntouched);
            // (100, 100) lies inside the drawn map, so the second drawing has to notice that the
            // picture is no longer the one it left, and restore the pixel.
            map.setPixel(100, 100, kUntouched);
        } else if (change == "picture replaced") {
            overview = Filled(256, 256);
            map = Filled(640, 400);
        } else if (change == "zoom") {
            s.mapZoom = 2;
        } else if (change == "text cursor moved") {
            s.mapCursor = {6, 5};
        } else if (change == "text cursor hidden") {
            frame = TextCursorFrame::Hidden;
        } else if (change == "text cursor on a changed cell") {
            // The text cursor is on this cell. Its frame is an inversion, so the new glyph has to
            // be drawn first and then inverted once.
            SetCell(s.doc.map, 5, 5, 200);
        } else if (change == "insert frame") {
            frame = TextCursorFrame::Insert;
        } else if (change == "selection made") {
            selection = CellRect{5, 5, 4, 2};
        } else if (change == "selection grown") {
            selection = CellRect{3, 3, 6, 3};
        } else if (change == "selection ended") {
            selection.reset();
        }
        // Taken after the change and before the second drawing, so a pixel written from outside or
        // a replaced picture counts as the starting point, and the reported part has to cover what
        // is repaired.
        const QImage before = map.copy();
        DrawOverviewImage(s, overview, &overviewShown);
        const QRect drawn = DrawCharMap(s, map, &mapShown, frame, selection);
        QImage fullOverview = Filled(256, 256);
        DrawOverviewImage(s, fullOverview);
        QImage fullMap = Filled(640, 400);
        DrawCharMap(s, fullMap, nullptr, frame, selection);
        QCOMPARE(overview, fullOverview);
        // Beyond the visible cells the map picture keeps whatever it had.
        const QRect visible(0, 0, 8 * s.mapZoom * s.doc.map.cols, 8 * s.mapZoom * s.doc.map.rows);
        QCOMPARE(map.copy(visible), fullMap.copy(visible));
        // The part reported as drawn holds every pixel that changed.
        const QString diff = FirstDifference(
            map, [&](int x, int y) { return drawn.contains(x, y) ? map.pixel(x, y) : before.pixel(x, y); });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // With no change, an empty result shows that the memory saved the work; the picture
        // comparisons alone would also pass if everything were drawn again.
        if (change == "nothing") QVERIFY(drawn.isEmpty());
    }

    // Cells holding the default draw exactly as the map always did, with a
    // palette machine or without; painted cells in their palette colours,
    // at any zoom and through the memory.
    void paintedCellsShowTheirColours_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("ink");
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("bright");
        QTest::addColumn<QRgb>("inkRgb");
        QTest::addColumn<QRgb>("paperRgb");
        // The two colours are written out instead of being taken from the palette tables, so a
        // wrong table entry fails here too. Ink, paper and bright are the values painted into the
        // cell further down.
        QTest::newRow("C64 red on the background")
            << "c64-caps" << 1 << 2 << 0 << false << qRgb(0x81, 0x33, 0x38) << qRgb(0x2E, 0x2C, 0x9B);
        QTest::newRow("Spectrum bright red on yellow at 3x")
            << "zx-spectrum" << 3 << 2 << 6 << true << qRgb(255, 0, 0) << qRgb(255, 255, 0);
        QTest::newRow("PC yellow on blue at 2x")
            << "ibm-pc-cga" << 2 << 14 << 1 << false << qRgb(255, 255, 0x55) << qRgb(0, 0, 0xAA);
    }
    void paintedCellsShowTheirColours() {
        QFETCH(QString, machine);
        QFETCH(int, zoom);
        QFETCH(int, ink);
        QFETCH(int, paper);
        QFETCH(bool, bright);
        QFETCH(QRgb, inkRgb);
        QFETCH(QRgb, paperRgb);
        AppState s;
        for (int i = 0; i < kTableBytes; ++i) s.doc.glyphs[i] = std::uint8_t(i * 7);
        InitMapPattern(s.doc.map);
        SetVisibleSize(s.doc.map, 40, 24);
        s.mapZoom = zoom;
        LoadPreset(s.doc, *FindPresetByName(machine.toStdString()));
        const QSize size(8 * zoom * 40, 8 * zoom * 24);
        QImage plain = Filled(size.width(), size.height());
        DrawCharMap(s, plain);
        AppState mono = s;
        mono.doc.colourMachine = nullptr;
        QImage monoPicture = Filled(size.width(), size.height());
        DrawCharMap(mono, monoPicture);
        QCOMPARE(plain, monoPicture);
        // The default colour painted explicitly looks the same.
        QImage picture = plain.copy();
        MapPictureMemory memory;
        DrawCharMap(s, picture, &memory);
        SetCellColour(s.doc.map, 5, 5, DefaultCellColour(*s.doc.machine->palette, kDefaultBackground));
        DrawCharMap(s, picture, &memory);
        QCOMPARE(picture, plain);
        SetCellColour(s.doc.map, 3, 2, {std::uint8_t(ink), std::uint8_t(paper), bright, false});
        const QRect drawn = DrawCharMap(s, picture, &memory);
        const int cell = 8 * zoom;
        // Just the painted cell may be redrawn, which the memory filled by the drawings above
        // makes possible. At 3x it is the square of 24 pixels at (72, 48).
        QCOMPARE(drawn, QRect(3 * cell, 2 * cell, cell, cell));
        const CharCode code = CharCode(CellAt(s.doc.map, 3, 2));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                if (!drawn.contains(x, y)) {
                    QCOMPARE(picture.pixel(x, y), plain.pixel(x, y));
                    continue;
                }
                const bool set = Ink(s, code, (y - 2 * cell) / zoom, (x - 3 * cell) / zoom);
                QCOMPARE(picture.pixel(x, y), set ? inkRgb : paperRgb);
            }
    }

    // A window onto a huge map draws the cells from its first one on.
    void viewportOfAHugeMap() {
        AppState s = CgaInC64Colours();
        for (int i = 0; i < kTableBytes; ++i) s.doc.glyphs[i] = std::uint8_t(i * 13);
        SetVisibleSize(s.doc.map, 1024, 1024);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) SetCell(s.doc.map, x, y, (x * 3 + y * 5) & 255);
        QImage window = Filled(100, 60);
        // The last argument is the window's first cell, so picture pixel (0, 0) is the corner of
        // cell (1010, 1020), whose code is (3030 + 5100) & 255 = 194.
        DrawCharMap(s, window, nullptr, TextCursorFrame::Hidden, std::nullopt, QPoint(1010, 1020));
        // 14 columns and 4 rows remain from there.
        const QString diff = FirstDifference(window, [&](int x, int y) {
            // The four rows left fill 32 of the 60 picture rows, and the rest keeps the fill
            // colour. The 14 columns are 112 pixels, wider than the picture, so the right side is
            // cut by the picture and not by the map.
            if (x >= 14 * 8 || y >= 4 * 8) return kUntouched;
            return Ink(s, (((1010 + x / 8) * 3 + (1020 + y / 8) * 5) & 255), y % 8, x % 8) ? ToQRgb(s.doc.colors.ink)
                                                                                           : ToQRgb(s.doc.colors.paper);
        });
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void otherFormatsAreLeftAlone() {
        const AppState s = CgaInC64Colours();
        QImage gray(64, 64, QImage::Format_Grayscale8);
        gray.fill(7);
        const QImage original = gray.copy();
        DrawOverviewImage(s, gray);
        DrawGlyphEditor(s, gray);
        DrawCharMap(s, gray);
        DrawCursorMarker(s.cursor, gray);
        DrawCellFrame(gray, 0, 0, kWhite);
        QCOMPARE(gray, original);
    }
};

QTEST_MAIN(RenderersTest)
#include "test_renderers.moc"
