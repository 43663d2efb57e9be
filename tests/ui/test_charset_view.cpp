/*
 * Drives the charset canvas with mouse, key and drop events and checks what they do to the cursor,
 * the glyphs and the pictures. Each test gets a fresh editor with the ZX Spectrum set and the
 * cursor on code 0. Events enter through the canvas, change state.cursor, state.drag or state.doc,
 * and show up as pixels, so a test can check the state, the picture or both. Codes lie 16 to a row
 * in cells of 16 x 16 pixels, which makes a code 16 * row + column throughout. File drops finish
 * after the drop event returns, so those tests wait for the result.
 */
#include <QTemporaryDir>
#include <QUrl>

#include "editor_fixture.h"
#include "file_fixtures.h"
#include "glyph_ops.h"

using namespace tilbex;

namespace {

// The overview cell (column, row) as it is on the canvas: paper or ink per
// 2 x 2 block of the glyph, ignoring the cursor marker's half.
bool CellShowsGlyph(const EditorFixture& f, const Canvas& canvas, int column, int row, int code) {
    const QRgb paper = ToRgb(f.state.doc.colors.paper);
    const QRgb ink = ToRgb(f.state.doc.colors.ink);
    for (int y = 0; y < 16; y += 2)
        for (int x = 0; x < 16; x += 2) {
            // Each glyph pixel is a 2 x 2 block, read at its upper left corner: x = 4, y = 6 tests
            // row byte 3 against 32. Even x values also miss the marker pixels that MarkerAt looks
            // for, which are at odd x.
            const bool set = f.state.doc.glyphs[8 * code + y / 2] & (128 >> (x / 2));
            if (canvas.picture().pixel(16 * column + x, 16 * row + y) != (set ? ink : paper)) return false;
        }
    return true;
}

// Reads two opposite corners of the cell, both at an odd x where the marker hides the glyph, so a
// marker in a neighbouring cell does not pass.
bool MarkerAt(const Canvas& canvas, int column, int row) {
    return PixelAt(canvas, 16 * column + 1, 16 * row) == kMarker &&
           PixelAt(canvas, 16 * column + 15, 16 * row + 14) == kMarker;
}

}  // namespace

class CharsetViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;

private slots:
    void init() {
        f_ = std::make_unique<EditorFixture>();
        f_->choose(CharsetItem("zx-spectrum"));
    }
    void cleanup() { f_.reset(); }

    void clickSelectsCellAndSetsTitle() {
        QVERIFY(MarkerAt(f_->charsetCanvas(), 0, 0));
        Click(f_->charsetCanvas(), CellCentre(3, 4));
        QCOMPARE(f_->state.cursor.code, 67);
        QCOMPARE(f_->mainWindow().windowTitle(), QStringLiteral("tilbex v2 0.9 67($43)'C'"));
        QVERIFY(MarkerAt(f_->charsetCanvas(), 3, 4));
        QVERIFY(!MarkerAt(f_->charsetCanvas(), 0, 0));
        QVERIFY(CellShowsGlyph(*f_, f_->charsetCanvas(), 0, 0, 0));
        // The glyph editor follows: row 1 of the ZX "C" is 60, pixels 2 to 5.
        QCOMPARE(PixelAt(f_->glyphCanvas(), 16 * 2 + 5, 16 * 1 + 5), ToRgb(f_->state.doc.colors.ink));
        // 60 is 00111100 in binary, so pixel 1 is paper and pixel 2 is the first in ink. The glyph
        // canvas gives each pixel a 16 x 16 square, sampled here 5 pixels in.
        QCOMPARE(PixelAt(f_->glyphCanvas(), 16 * 1 + 5, 16 * 1 + 5), ToRgb(f_->state.doc.colors.paper));
    }

    void arrowKeysStopAtTheEdges_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("newColumn");
        QTest::addColumn<int>("newRow");
        // The first four rows start on an edge and must stay put; a move right from column 15 that
        // wrapped would turn code 63 into 64.
        QTest::newRow("left at 0") << 0 << 7 << int(Qt::Key_Left) << 0 << 7;
        QTest::newRow("up at 0") << 7 << 0 << int(Qt::Key_Up) << 7 << 0;
        QTest::newRow("right at 15") << 15 << 3 << int(Qt::Key_Right) << 15 << 3;
        QTest::newRow("down at 15") << 3 << 15 << int(Qt::Key_Down) << 3 << 15;
        QTest::newRow("left") << 5 << 5 << int(Qt::Key_Left) << 4 << 5;
        QTest::newRow("up") << 5 << 5 << int(Qt::Key_Up) << 5 << 4;
        QTest::newRow("right") << 14 << 15 << int(Qt::Key_Right) << 15 << 15;
        QTest::newRow("down") << 0 << 14 << int(Qt::Key_Down) << 0 << 15;
        QTest::newRow("other key") << 5 << 5 << int(Qt::Key_A) << 5 << 5;
    }
    void arrowKeysStopAtTheEdges() {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, newColumn);
        QFETCH(int, newRow);
        Canvas& canvas = f_->charsetCanvas();
        Click(canvas, CellCentre(column, row));
        // keyClick sends a press and a release, both of which the canvas needs before it acts.
        QTest::keyClick(&canvas, Qt::Key(key));
        QCOMPARE(f_->state.cursor.column, newColumn);
        QCOMPARE(f_->state.cursor.row, newRow);
        QCOMPARE(int(f_->state.cursor.code), 16 * newRow + newColumn);
        QVERIFY(MarkerAt(canvas, newColumn, newRow));
        QVERIFY(f_->mainWindow().windowTitle().startsWith(
            QStringLiteral("tilbex v2 0.9 %1($").arg(16 * newRow + newColumn)));
    }

    // A key acts once, when it is let go: neither the press nor the releases
    // of the key's auto-repeat move the cursor.
    void keysActOnReleaseOnly() {
        Canvas& canvas = f_->charsetCanvas();
        QTest::keyPress(&canvas, Qt::Key_Right);
        QCOMPARE(f_->state.cursor.code, 0);
        // The last argument marks the event as auto-repeat. A held key sends such release and
        // press pairs, so acting on each release would move the cursor three cells here.
        for (int i = 0; i < 3; ++i) {
            QTest::simulateEvent(&canvas, false, Qt::Key_Right, {}, QString(), true);
            QTest::simulateEvent(&canvas, true, Qt::Key_Right, {}, QString(), true);
        }
        QCOMPARE(f_->state.cursor.code, 0);
        QTest::keyRelease(&canvas, Qt::Key_Right);
        QCOMPARE(f_->state.cursor.code, 1);
        QVERIFY(MarkerAt(canvas, 1, 0));
    }

    // A release whose press went elsewhere (a shortcut took Shift+Ins, or
    // the key went down in another window) is no key stroke here.
    void releaseWithoutPressDoesNothing_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Insert") << int(Qt::Key_Insert);
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Right") << int(Qt::Key_Right);
    }
    void releaseWithoutPressDoesNothing() {
        QFETCH(int, key);
        Canvas& canvas = f_->charsetCanvas();
        f_->choose(CharsetItem("ibm-pc-cga"));
        Click(canvas, CellCentre(1, 4));
        const GlyphTable before = f_->state.doc.glyphs;
        QTest::keyRelease(&canvas, Qt::Key(key), Qt::ShiftModifier);
        QCOMPARE(f_->state.doc.glyphs, before);
        QCOMPARE(f_->state.cursor.code, 65);
        // The next full key stroke acts as always.
        QTest::keyClick(&canvas, Qt::Key(key));
        // Insert and Delete change the glyphs, while Right moves from 65 to 66; either one proves
        // that the stray release did not block the next stroke.
        QVERIFY(f_->state.doc.glyphs != before || f_->state.cursor.code == 66);
    }

    void insertThenDeleteAtZeroRestoresAllButTheLastGlyph() {
        Canvas& canvas = f_->charsetCanvas();
        f_->choose(CharsetItem("ibm-pc-cga"));
        const GlyphTable before = f_->state.doc.glyphs;
        QTest::keyClick(&canvas, Qt::Key_Insert);
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), GlyphRows{});
        // Insert at code 0 moves each glyph up by one code and pushes the last one out, so 219 is
        // now at 220.
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 220), GlyphBytes(before, 219));
        QVERIFY(CellShowsGlyph(*f_, canvas, 12, 13, 220));  // the full block, one cell on
        QCOMPARE(PixelAt(canvas, 16 * 12, 16 * 13), kWhite);
        QTest::keyClick(&canvas, Qt::Key_Delete);
        // The 255 * 8 bytes of codes 0 to 254 are back. Code 255 stays blank, because its glyph
        // was lost in the insert.
        QVERIFY(std::equal(before.begin(), before.begin() + 255 * 8, f_->state.doc.glyphs.begin()));
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 255), GlyphRows{});
        QCOMPARE(PixelAt(canvas, 16 * 11, 16 * 13), kWhite);
        QCOMPARE(PixelAt(canvas, 16 * 12, 16 * 13), kBlack);  // glyph 220 is blank again
    }

    void hoverDrawsGreenFrameOverMarker() {
        Canvas& canvas = f_->charsetCanvas();
        // (40, 40) lies in cell (2, 2), whose pixels run from 32 to 47 both ways; the frame is one
        // pixel wide, so (33, 33) is already inside it.
        Move(canvas, QPoint(40, 40));
        QCOMPARE(PixelAt(canvas, 32, 32), kGreen);
        QCOMPARE(PixelAt(canvas, 47, 47), kGreen);
        QCOMPARE(PixelAt(canvas, 47, 32), kGreen);
        QVERIFY(PixelAt(canvas, 33, 33) != kGreen);
        QVERIFY(MarkerAt(canvas, 0, 0));
        Move(canvas, QPoint(200, 40));
        QVERIFY(PixelAt(canvas, 32, 32) != kGreen);
        QCOMPARE(PixelAt(canvas, 192, 32), kGreen);
    }

    void dragShowsGhostAndRedFrame() {
        Canvas& canvas = f_->charsetCanvas();
        const QPoint source = CellCentre(1, 4);  // "A"
        Press(canvas, Qt::LeftButton, source);
        // The pointer is now in cell (6, 6), which covers 96 to 111, and the red frame marks that
        // cell as the drop target.
        QTest::mouseMove(&canvas, WidgetPos(canvas, QPoint(100, 100)));
        QCOMPARE(PixelAt(canvas, 96, 96), kRed);
        QCOMPARE(PixelAt(canvas, 111, 111), kRed);
        // The ghost is the overview cell of 65 with its corner at the pointer,
        // under the frame's right and bottom edges at 111.
        const QImage& overview = f_->views().overviewImage;
        for (int dy = 0; dy < 11; ++dy)
            for (int dx = 0; dx < 11; ++dx)
                QCOMPARE(PixelAt(canvas, 100 + dx, 100 + dy), overview.pixel(16 + dx, 64 + dy));
        QVERIFY(MarkerAt(canvas, 0, 0));
        Release(canvas, Qt::LeftButton, source);
        QVERIFY(!f_->state.drag.dragging);
    }

    void dropMovesGlyphByDragMode_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("target");  // -1: nothing moves
        QTest::addColumn<int>("current");
        QTest::newRow("swap onto 66") << false << CellCentre(2, 4) << 66 << 66;
        QTest::newRow("copy onto 66") << true << CellCentre(2, 4) << 66 << 66;
        QTest::newRow("same cell selects it") << false << CellCentre(1, 4) + QPoint(5, 5) << -1 << 65;
        // Just left of or above the grid still counts as the first column or row, in line with C++
        // division rounding toward zero: -5 / 16 is 0, but -16 / 16 is -1. The cursor stays on 0
        // in these rows because the release lies outside the grid and selects no cell.
        QTest::newRow("5 px left of the grid is column 0") << false << QPoint(-5, 72) << 64 << 0;
        QTest::newRow("15 px above the grid is row 0") << true << QPoint(40, -15) << 2 << 0;
        QTest::newRow("16 px left moves nothing") << false << QPoint(-16, 72) << -1 << 0;
        QTest::newRow("right of the grid moves nothing") << false << QPoint(256, 72) << -1 << 0;
        QTest::newRow("below the grid moves nothing") << true << QPoint(40, 300) << -1 << 0;
    }
    void dropMovesGlyphByDragMode() {
        QFETCH(bool, copy);
        QFETCH(QPoint, release);
        QFETCH(int, target);
        QFETCH(int, current);
        f_->choose(copy ? CommandId::DragModeCopy : CommandId::DragModeSwap);
        const GlyphTable before = f_->state.doc.glyphs;
        Canvas& canvas = f_->charsetCanvas();
        Press(canvas, Qt::LeftButton, CellCentre(1, 4));
        // Passing over cell (7, 7) puts a red frame at (112, 112), which the last check expects to
        // be gone.
        QTest::mouseMove(&canvas, WidgetPos(canvas, QPoint(120, 120)));
        QTest::mouseMove(&canvas, WidgetPos(canvas, release));
        // The cache key changes when the image is modified, so an equal key after the release
        // shows that nothing was drawn on it.
        const qint64 dragPicture = canvas.picture().cacheKey();
        Release(canvas, Qt::LeftButton, release);
        QCOMPARE(int(f_->state.cursor.code), current);
        if (target < 0) {
            QCOMPARE(f_->state.doc.glyphs, before);
            // Nothing redrew: the last drag picture stays unless a click
            // selected the cell.
            if (!QRect(0, 0, 256, 256).contains(release)) QCOMPARE(canvas.picture().cacheKey(), dragPicture);
            return;
        }
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, target), GlyphBytes(before, 65));
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 65), copy ? GlyphBytes(before, 65) : GlyphBytes(before, target));
        QVERIFY(CellShowsGlyph(*f_, canvas, target % 16, target / 16, target));
        QVERIFY(CellShowsGlyph(*f_, canvas, 1, 4, 65));
        QVERIFY(PixelAt(canvas, 112, 112) != kRed);
    }

    // The right and bottom borders lie outside the grid: a press there
    // names no glyph and must not carry one into the drop.
    void pressOutsideGridStartsNoDrag() {
        Canvas& canvas = f_->charsetCanvas();
        const GlyphTable before = f_->state.doc.glyphs;
        // 257 / 16 is column 16, which unchecked would give 4 * 16 + 16 = 80, a glyph of the next
        // row. The press after it lands in row 16, and 16 * 16 + 4 = 260 lies past the last code,
        // 255.
        Press(canvas, Qt::LeftButton, QPoint(257, 72));
        QVERIFY(!f_->state.drag.dragging);
        Press(canvas, Qt::LeftButton, QPoint(72, 256));
        QVERIFY(!f_->state.drag.dragging);
        // With no drag under way the release just selects its cell, 4 * 16 + 2 = 66.
        Release(canvas, Qt::LeftButton, CellCentre(2, 4));
        QCOMPARE(f_->state.doc.glyphs, before);
        QCOMPARE(f_->state.cursor.code, 66);
    }

    void dropLoadsFontAtCurrentCode() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("font.fnt"));
        // 768 bytes are 96 glyphs of 8 bytes. Loaded at code 32 they fill codes 32 to 127, or
        // bytes 256 to 1023 of the table.
        QVERIFY(WriteBytes(path, QByteArray(768, '\x81')));
        Click(f_->charsetCanvas(), CellCentre(0, 2));
        const GlyphTable before = f_->state.doc.glyphs;
        SendDrop(f_->charsetCanvas(), {QUrl::fromLocalFile(path)});
        // The load runs after the drop event, so this keeps processing events until the bytes
        // arrive or the wait times out.
        QTRY_VERIFY(std::all_of(f_->state.doc.glyphs.begin() + 256, f_->state.doc.glyphs.begin() + 1024,
                                [](std::uint8_t b) { return b == 0x81; }));
        QVERIFY(f_->dialogs.messages.isEmpty());
        QVERIFY(std::equal(before.begin(), before.begin() + 256, f_->state.doc.glyphs.begin()));
        QVERIFY(std::equal(before.begin() + 1024, before.end(), f_->state.doc.glyphs.begin() + 1024));
        QVERIFY(CellShowsGlyph(*f_, f_->charsetCanvas(), 15, 7, 127));
        // 0x81 sets the first and last pixel of a row, so the corner of code 127 is ink.
        QCOMPARE(PixelAt(f_->charsetCanvas(), 16 * 15, 16 * 7), ToRgb(f_->state.doc.colors.ink));
    }

    void dropOfTwoFilesNamesNoFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString a = dir.filePath(QStringLiteral("a.fnt"));
        const QString b = dir.filePath(QStringLiteral("b.fnt"));
        QVERIFY(WriteBytes(a, QByteArray(8, '\xff')));
        QVERIFY(WriteBytes(b, QByteArray(8, '\xff')));
        const GlyphTable before = f_->state.doc.glyphs;
        SendDrop(f_->charsetCanvas(), {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        // The drop event has returned before any message box opens.
        QVERIFY(f_->dialogs.messages.isEmpty());
        QTRY_COMPARE(f_->dialogs.messages,
                     (QList<ScriptedDialogs::Message>{{QStringLiteral("No file"), a + QLatin1Char('\n') + b}}));
        QCOMPARE(f_->state.doc.glyphs, before);
    }

    // A canvas without a picture cannot be drawn on; the overview says so
    // and the other views still render.
    void missingPictureIsReported() {
        f_->charsetCanvas().picture() = QImage();
        f_->views().overviewImage = QImage();
        f_->choose(CommandId::Invert);
        QCOMPARE(f_->dialogs.messages,
                 (QList<ScriptedDialogs::Message>{{QStringLiteral("tilbex"), QStringLiteral("draw image char error!")},
                                                  {QStringLiteral("tilbex"), QStringLiteral("draw cursor error!")}}));
        // The first square of the editor is in ink, so Invert changed the glyph even though its
        // overview could not be drawn.
        QCOMPARE(PixelAt(f_->glyphCanvas(), 1, 1), ToRgb(f_->state.doc.colors.ink));
        Move(f_->charsetCanvas(), QPoint(10, 10));
        // Hovering over a canvas without a picture must not add a third message.
        QCOMPARE(f_->dialogs.messages.size(), 2);
    }
};

QTEST_MAIN(CharsetViewTest)
#include "test_charset_view.moc"
