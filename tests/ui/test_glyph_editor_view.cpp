/*
 * Tests the glyph editor's canvas, the row values beside it, the range sliders and the transforms
 * by sending mouse and key events to a real window. A test changes a glyph through a click, a drag
 * or a command, then compares its eight row bytes and the pixels shown in the editor, the overview
 * and the map. In a row byte the leftmost pixel is the highest bit, which the expected numbers
 * rest on. A new fixture for each data row means that tests start with empty glyphs and code 0
 * current.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>

#include "editor_fixture.h"

using namespace tilbex;

namespace {

// Pixel (x, y) of the current glyph as the editor shows it, away from the
// dotted grid lines.
QRgb EditorPixel(Canvas& canvas, int x, int y) { return PixelAt(canvas, 16 * x + 8, 16 * y + 8); }

// A glyph pixel covers 16 x 16 canvas pixels, so (3, 0) is hit at (56, 8). The middle keeps clear
// of the block's edges.
QPoint PixelCentre(int x, int y) { return {16 * x + 8, 16 * y + 8}; }

}  // namespace

class GlyphEditorViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;

    // The field's text as shown: eight decimal numbers, top row first, separated by commas.
    QString RowValues() { return f_->mainWindow().rowValuesField->toPlainText(); }

private slots:
    void init() { f_ = std::make_unique<EditorFixture>(); }
    void cleanup() { f_.reset(); }

    void emptyGlyphShowsPaperGridAndZeros() {
        Canvas& canvas = f_->glyphCanvas();
        QCOMPARE(RowValues(), QStringLiteral("0,0,0,0,0,0,0,0"));
        // Grid lines lie at the multiples of 16 in both directions and alternate between white at
        // even and black at odd positions. Where two lines cross both coordinates are even, so the
        // two directions agree on white.
        for (int a = 0; a < 128; a += 16)
            for (int k = 0; k < 128; k += 2) {
                QCOMPARE(PixelAt(canvas, a, k), kWhite);
                QCOMPARE(PixelAt(canvas, a, k + 1), kBlack);
                QCOMPARE(PixelAt(canvas, k, a), kWhite);
                QCOMPARE(PixelAt(canvas, k + 1, a), kBlack);
            }
        QCOMPARE(EditorPixel(canvas, 3, 3), kBlack);
        // There is no closing line at the right and bottom edges; the last line is at 112.
        QCOMPARE(PixelAt(canvas, 127, 127), kBlack);
    }

    void rowValuesFollowTheGlyph() {
        f_->choose(CharsetItem("zx-spectrum"));
        // Column 1 of row 4 is code 4 * 16 + 1 = 65, the letter A.
        Click(f_->charsetCanvas(), CellCentre(1, 4));
        QCOMPARE(RowValues(), QStringLiteral("0,60,66,66,126,66,66,0"));
        // Row 2 is 66, binary 01000010: pixel 1 is ink and pixel 0 is paper.
        QCOMPARE(EditorPixel(f_->glyphCanvas(), 1, 2), qRgb(0, 0, 0));  // ink of the ZX set
        QCOMPARE(EditorPixel(f_->glyphCanvas(), 0, 2), qRgb(203, 203, 203));
        f_->choose(CommandId::ClearCharacter);
        f_->choose(CommandId::Invert);
        QCOMPARE(RowValues(), QStringLiteral("255,255,255,255,255,255,255,255"));
        // Even the longest text shows whole, without scrolling.
        QTRY_VERIFY(!f_->mainWindow().rowValuesField->verticalScrollBar()->isVisible());
        // Typing into the field changes nothing and is replaced next time.
        QTest::keyClicks(f_->mainWindow().rowValuesField, QStringLiteral("9"));
        // The typed digit must not reach the glyph. The next command then writes the field anew,
        // which removes the digit.
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 65), (GlyphRows{255, 255, 255, 255, 255, 255, 255, 255}));
        f_->choose(CommandId::Invert);
        QCOMPARE(RowValues(), QStringLiteral("0,0,0,0,0,0,0,0"));
    }

    // Each reported position paints the pixel under it, and nothing in
    // between; positions off the canvas paint nothing, however close.
    void leftDragPaintsAndStopsAtTheEdges() {
        Canvas& canvas = f_->glyphCanvas();
        Press(canvas, Qt::LeftButton, PixelCentre(0, 0));
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), (GlyphRows{128, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(RowValues(), QStringLiteral("128,0,0,0,0,0,0,0"));
        QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(3, 0)));
        QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(7, 7)));
        // The row was 128 for pixel 0; pixel 3 adds 128 >> 3 = 16 and makes 144. The jump from (3,
        // 0) to (7, 7) sets the end point alone, without a line between them.
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), (GlyphRows{144, 0, 0, 0, 0, 0, 0, 1}));
        // Positions just outside matter most: -1 / 16 and -15 / 16 both give 0 in C++, so dividing
        // without a check for the edges would paint column 0 or row 0.
        for (const QPoint outside : {QPoint(-1, 40), QPoint(-15, 40), QPoint(40, -1), QPoint(40, -15), QPoint(128, 40),
                                     QPoint(143, 40), QPoint(40, 128), QPoint(300, 300), QPoint(-200, -5)})
            QTest::mouseMove(&canvas, WidgetPos(canvas, outside));
        Release(canvas, Qt::LeftButton, QPoint(-5, 40));
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), (GlyphRows{144, 0, 0, 0, 0, 0, 0, 1}));
        // Row 8 of glyph 0 would be the first byte of glyph 1, so a move below the canvas must not
        // have reached it.
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 1), GlyphRows{});
        const QRgb ink = kWhite;
        QCOMPARE(EditorPixel(canvas, 0, 0), ink);
        QCOMPARE(EditorPixel(canvas, 3, 0), ink);
        QCOMPARE(EditorPixel(canvas, 1, 0), kBlack);
        QCOMPARE(EditorPixel(canvas, 7, 7), ink);
        QCOMPARE(EditorPixel(canvas, 0, 2), kBlack);
        // The overview cell and the map cells of code 0 show the edit at once.
        QCOMPARE(PixelAt(f_->charsetCanvas(), 6, 0), ink);  // 2 x 2 block of pixel (3, 0)
        QCOMPARE(PixelAt(f_->charsetCanvas(), 14, 14), ink);
        // The map shows glyphs at their own size, one canvas pixel for each glyph pixel, and its
        // first cell holds code 0.
        QCOMPARE(PixelAt(f_->mapCanvas(), 3, 0), ink);
        QCOMPARE(PixelAt(f_->mapCanvas(), 7, 7), ink);
        QCOMPARE(PixelAt(f_->mapCanvas(), 1, 0), kBlack);
    }

    void rightDragErasesAndBothButtonsPaint() {
        Canvas& canvas = f_->glyphCanvas();
        f_->choose(CommandId::Invert);
        Press(canvas, Qt::RightButton, PixelCentre(0, 0));
        QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(1, 0)));
        QTest::mouseMove(&canvas, WidgetPos(canvas, QPoint(-3, 20)));
        // Pixels 0 and 1 are erased: 255 - 128 - 64 = 63. The move to (-3, 20) lies left of the
        // canvas, so row 1 stays 255.
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), (GlyphRows{63, 255, 255, 255, 255, 255, 255, 255}));
        QCOMPARE(EditorPixel(canvas, 0, 0), kBlack);
        QCOMPARE(EditorPixel(canvas, 2, 0), kWhite);
        // With the right button still held the left one goes down: it paints,
        // and so do moves while both are held.
        Press(canvas, Qt::LeftButton, PixelCentre(0, 0));
        QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(1, 0)));
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), (GlyphRows{255, 255, 255, 255, 255, 255, 255, 255}));
        Release(canvas, Qt::LeftButton, PixelCentre(1, 0));
        QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(4, 4)));
        // The right button is still down after the left one is released, so moves erase again:
        // pixel 4 has the value 8, and 255 - 8 = 247.
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), (GlyphRows{255, 255, 255, 255, 247, 255, 255, 255}));
        Release(canvas, Qt::RightButton, PixelCentre(4, 4));
        // With both buttons up a move must leave the glyph alone.
        QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(5, 5)));
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), (GlyphRows{255, 255, 255, 255, 247, 255, 255, 255}));
    }

    void rangeLabelsFollowTheSliders() {
        MainWindow& window = f_->mainWindow();
        QCOMPARE(window.beginLabel->text(), QStringLiteral("Begin range:"));
        QCOMPARE(window.endLabel->text(), QStringLiteral("End range:"));
        for (int i = 0; i < 10; ++i) QTest::keyClick(window.endSlider, Qt::Key_Right);
        QCOMPARE(window.endLabel->text(), QStringLiteral("End range:10"));
        // Moving one slider fills in both labels, so the untouched one now shows its 0. Codes 0
        // and 10 are control characters, and the number stands without a character after it.
        QCOMPARE(window.beginLabel->text(), QStringLiteral("BeginRange:0"));
        QTest::keyClick(window.beginSlider, Qt::Key_End);
        QCOMPARE(window.beginLabel->text(), QStringLiteral("BeginRange:255:") + QChar(0xFF));
        for (int i = 0; i < 55; ++i) QTest::keyClick(window.beginSlider, Qt::Key_Left);
        QCOMPARE(window.beginLabel->text(), QStringLiteral("BeginRange:200:") + QChar(0xC8));
        // Holding the slider down imitates a drag. The label is compared before the release, so it
        // has to follow while the slider is still moving.
        window.endSlider->setSliderDown(true);
        window.endSlider->setSliderPosition(128);
        // Code 128 appears as the euro sign, as in Windows-1252, and not as the control character
        // U+0080.
        QCOMPARE(window.endLabel->text(), QStringLiteral("End range:128:") + QChar(0x20AC));
        window.endSlider->setSliderDown(false);
    }

    void setBeginAndEndRangeTakeTheCurrentCode() {
        MainWindow& window = f_->mainWindow();
        // The spy has to exist before the command runs. The value then changes to 65 with no
        // valueChanged signal, so the label cannot depend on that signal here.
        QSignalSpy beginMoves(window.beginSlider, &QSlider::valueChanged);
        Click(f_->charsetCanvas(), CellCentre(1, 4));
        f_->choose(CommandId::SetBeginRange);
        QCOMPARE(window.beginSlider->value(), 65);
        QCOMPARE(window.beginLabel->text(), QStringLiteral("BeginRange:65:A"));
        QCOMPARE(window.endLabel->text(), QStringLiteral("End range:0"));
        QCOMPARE(beginMoves.count(), 0);
        Click(f_->charsetCanvas(), CellCentre(7, 0));
        f_->choose(CommandId::SetEndRange);
        QCOMPARE(window.endSlider->value(), 7);
        QCOMPARE(window.endLabel->text(), QStringLiteral("End range:7"));
        QCOMPARE(window.beginLabel->text(), QStringLiteral("BeginRange:65:A"));
    }

    // The range decides which glyphs a transform touches: the sliders in
    // either order with the box checked, the current glyph alone without.
    void transformsApplyToTheRange_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("inverted range") << true << 65 << 60 << 60 << 65;
        QTest::newRow("forward range") << true << 60 << 65 << 60 << 65;
        QTest::newRow("one code") << true << 100 << 100 << 100 << 100;
        // With the box unchecked the sliders are ignored and the clicked glyph, code 3, is the
        // whole range.
        QTest::newRow("box unchecked") << false << 65 << 60 << 3 << 3;
    }
    void transformsApplyToTheRange() {
        QFETCH(bool, checked);
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, from);
        QFETCH(int, to);
        MainWindow& window = f_->mainWindow();
        window.beginSlider->setValue(begin);
        window.endSlider->setValue(end);
        if (checked) QTest::mouseClick(window.rangeCheckBox, Qt::LeftButton);
        QCOMPARE(window.rangeCheckBox->isChecked(), checked);
        // Code 3 lies outside the ranges of the checked rows, so there it has to stay unchanged
        // although it is current.
        Click(f_->charsetCanvas(), CellCentre(3, 0));
        f_->choose(CommandId::Invert);
        for (int code = 0; code < 256; ++code) {
            const bool inverted = code >= from && code <= to;
            QCOMPARE(GlyphBytes(f_->state.doc.glyphs, code)[0], inverted ? 255 : 0);
            // The top left pixel of the code's 16 x 16 cell in the overview; code 65 is at (16,
            // 64).
            QCOMPARE(PixelAt(f_->charsetCanvas(), 16 * (code % 16), 16 * (code / 16)), inverted ? kWhite : kBlack);
        }
        // The rotate buttons use the same range.
        QTest::mouseClick(window.rotateRightButton, Qt::LeftButton);
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, from)[0], 255);
        f_->choose(CommandId::ClearCharacter);
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, to), GlyphRows{});
    }

    void rotateButtonsShiftWithWrapAround_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<GlyphRows>("rows");
        // The glyph drawn in the test has the rows 129, 0, 0, 0, 0, 0, 0, 1. To the left, 10000001
        // becomes 00000011 = 3 and 1 becomes 2; to the right they become 192 and 128. Up moves the
        // 129 from the top to the bottom row, and down brings the 1 from the bottom to the top.
        QTest::newRow("<") << int(ControlId::RotateLeftButton) << GlyphRows{3, 0, 0, 0, 0, 0, 0, 2};
        QTest::newRow(">") << int(ControlId::RotateRightButton) << GlyphRows{192, 0, 0, 0, 0, 0, 0, 128};
        QTest::newRow("^") << int(ControlId::RotateUpButton) << GlyphRows{0, 0, 0, 0, 0, 0, 1, 129};
        QTest::newRow("v") << int(ControlId::RotateDownButton) << GlyphRows{1, 129, 0, 0, 0, 0, 0, 0};
    }
    void rotateButtonsShiftWithWrapAround() {
        QFETCH(int, control);
        QFETCH(GlyphRows, rows);
        Canvas& canvas = f_->glyphCanvas();
        Press(canvas, Qt::LeftButton, PixelCentre(0, 0));
        // A move sets the one pixel it reports, so the drag leaves three corners set and nothing
        // along the edges.
        QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(7, 0)));
        QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(7, 7)));
        Release(canvas, Qt::LeftButton, PixelCentre(7, 7));
        QTest::mouseClick(f_->mainWindow().control(ControlId(control)), Qt::LeftButton);
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 0), rows);
        QCOMPARE(RowValues().split(QLatin1Char(',')).first().toInt(), rows[0]);
    }
};

// As the class with Q_OBJECT is defined in this source file, its moc output has to be included
// below.
QTEST_MAIN(GlyphEditorViewTest)
#include "test_glyph_editor_view.moc"
