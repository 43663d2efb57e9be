/*
 * Checks three things the editor does with a whole charset: marking the glyphs that the map uses,
 * compacting the set, and comparing it with a built-in one. The tests work by menu command and
 * mouse, then read the result from canvas pixels and from state.doc. The hatch is found by
 * comparing the charset canvas, which carries the marks, with views().overviewImage, which holds
 * the same cells without it. A test that writes to the cursor or document directly needs a refresh
 * or a redrawing command before it reads a picture.
 */
#include "editor_fixture.h"
#include "redraw.h"
#include "renderers.h"

using namespace tilbex;

namespace {

// The overview cell of code as the canvas shows it.
QImage OverviewCell(EditorFixture& f, int code) {
    return f.charsetCanvas().picture().copy(16 * (code % 16), 16 * (code / 16), 16, 16);
}

QImage OverviewImageCell(EditorFixture& f, int code) {
    return f.views().overviewImage.copy(16 * (code % 16), 16 * (code / 16), 16, 16);
}

// Three pixels of the top row decide it: the hatch inverts x = 0 and x = 4 but leaves x = 1 alone,
// so a cell inverted as a whole does not pass. The XOR flips red, green and blue and keeps alpha.
bool Hatched(EditorFixture& f, int code) {
    const QImage shown = OverviewCell(f, code);
    const QImage plain = OverviewImageCell(f, code);
    return shown.pixel(0, 0) == (plain.pixel(0, 0) ^ 0x00ffffffu) && shown.pixel(1, 0) == plain.pixel(1, 0) &&
           shown.pixel(4, 0) == (plain.pixel(4, 0) ^ 0x00ffffffu);
}

// All four edges must have the frame color, corners included. The cursor marker also puts pixels
// on the edge of its cell, so the frame has to cover it to be found there.
bool Framed(EditorFixture& f, int code) {
    const QImage shown = OverviewCell(f, code);
    for (int i = 0; i < 16; ++i)
        for (const QPoint p : {QPoint(i, 0), QPoint(i, 15), QPoint(0, i), QPoint(15, i)})
            if (shown.pixel(p) != kComparisonFrameColor) return false;
    return true;
}

QList<int> FramedCodes(EditorFixture& f) {
    QList<int> codes;
    for (int code = 0; code < kGlyphCount; ++code)
        if (Framed(f, code)) codes << code;
    return codes;
}

// Averages each channel with the tint, rounding down: 255 with 0 gives 127. MapCellShows compares
// exactly, so the rounding has to match the drawn color.
QRgb Tint(QRgb c) {
    return qRgb((qRed(c) + qRed(kUsageTint)) / 2, (qGreen(c) + qGreen(kUsageTint)) / 2,
                (qBlue(c) + qBlue(kUsageTint)) / 2);
}

// The map cell (x, y), 8 x 8 at zoom 1, tinted or not.
bool MapCellShows(EditorFixture& f, int x, int y, bool tinted) {
    const int code = CellAt(f.state.doc.map, x, y) & 255;
    QRgb paper = ToRgb(f.state.doc.colors.paper);
    QRgb ink = ToRgb(f.state.doc.colors.ink);
    if (tinted) {
        paper = Tint(paper);
        ink = Tint(ink);
    }
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px) {
            // Bit 7 is the leftmost pixel: for code 36, py = 2 and px = 3 this tests byte 290
            // against 16.
            const bool set = f.state.doc.glyphs[8 * code + py] & (128 >> px);
            if (PixelAt(f.mapCanvas(), 8 * x + px, 8 * y + py) != (set ? ink : paper)) return false;
        }
    return true;
}

// QImage compares by content, so two snapshots are equal when their pixels match, even if the
// views were redrawn in between.
struct Pictures {
    QImage overview;
    QImage editor;
    QImage map;
    friend bool operator==(const Pictures&, const Pictures&) = default;
};

Pictures Shown(EditorFixture& f) {
    return {f.charsetCanvas().picture(), f.glyphCanvas().picture(), f.mapCanvas().picture()};
}

}  // namespace

class CharsetUsageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> f_;

private slots:
    void init() {
        f_ = std::make_unique<EditorFixture>();
        f_->choose(CharsetItem("ibm-pc-cga"));
        f_->choose(CommandId::MapAtariC64);
        SelectCell(f_->state.cursor, 4, 2);  // code 36, which the start pattern shows
        RefreshAfterCursorMove(f_->state, f_->views());
    }
    void cleanup() { f_.reset(); }

    // Turning each new picture on and off again leaves every view as it was.
    void offAgainIsThePictureBefore() {
        const Pictures before = Shown(*f_);
        f_->choose(CommandId::ShowUsage);
        QVERIFY(!(Shown(*f_) == before));
        f_->choose(CommandId::ShowUsage);
        QVERIFY(Shown(*f_) == before);
        f_->choose(CompareItem("c64-caps"));
        QVERIFY(!(Shown(*f_) == before));
        f_->choose(CommandId::CompareNothing);
        QVERIFY(Shown(*f_) == before);
    }

    // The 40 x 24 start pattern shows codes 0 to 62.
    void usageHatchesUnusedGlyphsAndTintsTheCurrentCharacter() {
        QAction* item = FindMenuAction(*f_->mainWindow().menuBar(), CommandId::ShowUsage);
        QVERIFY(item->isCheckable() && !item->isChecked());
        f_->choose(CommandId::ShowUsage);
        QVERIFY(item->isChecked());
        // Cell (x, y) of the pattern shows code x + y, so the highest one on screen is 39 + 23 =
        // 62 and each code above it has to be hatched.
        for (int code = 0; code < kGlyphCount; ++code) QCOMPARE(Hatched(*f_, code), code > 62);
        // Code 36 is current, so just the diagonal x + y = 36 is tinted.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) QVERIFY(MapCellShows(*f_, x, y, x + y == 36));

        // The highlight follows the current character...
        Click(f_->charsetCanvas(), CellCentre(5, 2));
        QVERIFY(MapCellShows(*f_, 36, 0, false));
        QVERIFY(MapCellShows(*f_, 37, 0, true));
        // ...and the hatch what the map shows: painting 200 makes it used.
        SelectCell(f_->state.cursor, 8, 12);
        RefreshAfterCursorMove(f_->state, f_->views());
        // Map cells are 8 pixels wide, so (3, 3) falls in cell (0, 0), which takes the current
        // code 200.
        Press(f_->mapCanvas(), Qt::LeftButton, {3, 3});
        Release(f_->mapCanvas(), Qt::LeftButton, {3, 3});
        QVERIFY(!Hatched(*f_, 200));
        QVERIFY(Hatched(*f_, 0));  // code 0 was shown by that cell alone
        QVERIFY(MapCellShows(*f_, 0, 0, true));
        // A smaller screen uses fewer codes: 32 x 24 shows 0 to 54.
        f_->choose(CommandId::MapZx);
        QVERIFY(Hatched(*f_, 55) && !Hatched(*f_, 54));
    }

    void compactIsOneStepThatKeepsTheMapPicture() {
        f_->choose(CommandId::FillMap);  // every visible cell 36...
        // x runs 0, 3, 6 up to 39, and x % 7 takes each value from 0 to 6 on the way, so the row
        // uses all seven codes.
        for (int x = 0; x < 40; x += 3) SetCell(f_->state.doc.map, x, 5, 65 + x % 7);
        SetGlyphPixel(f_->state.doc.glyphs, 255, 3, 3, true);
        // Drops the fill step, then redraws, since the edits above went straight into the
        // document; otherwise the map picture saved below would be out of date.
        f_->state.history = {};
        RedrawAll(f_->state, f_->views());
        const QImage map = f_->mapCanvas().picture();
        const Document before = f_->state.doc;

        f_->choose(CommandId::CompactCharset);
        QCOMPARE(f_->dialogs.messages.size(), 1);
        QCOMPARE(f_->dialogs.messages.front().title, QStringLiteral("Compact charset"));
        QCOMPARE(f_->dialogs.messages.front().text, QStringLiteral("9 glyphs remain."));  // 36, 65..71, the blank
        QCOMPARE(f_->mapCanvas().picture(), map);
        QCOMPARE(CellAt(f_->state.doc.map, 0, 0), 0);
        QCOMPARE(CellAt(f_->state.doc.map, 0, 5), 1);
        QCOMPARE(f_->views().undoItem->text(), QStringLiteral("Undo Compact charset\tCtrl+Z"));

        f_->choose(CommandId::Undo);
        // One Undo has to restore glyphs and map together, as compacting changes both.
        QVERIFY(f_->state.doc == before);
        QCOMPARE(f_->mapCanvas().picture(), map);
    }

    // Three glyphs edited after C64 CAPS: exactly those framed; reverting
    // one, or a range, puts the set's glyph back as one step.
    void compareFramesTheEditedGlyphsAndRevertPutsThemBack() {
        QAction* revert = FindMenuAction(*f_->mainWindow().menuBar(), CommandId::RevertToBuiltIn);
        QVERIFY(!revert->isEnabled());
        f_->choose(CharsetItem("c64-caps"));
        for (const int code : {1, 66, 200}) {
            SelectCell(f_->state.cursor, code % 16, code / 16);
            f_->choose(CommandId::Invert);
        }
        f_->choose(CompareItem("c64-caps"));
        QVERIFY(revert->isEnabled());
        QVERIFY(FindMenuAction(*f_->mainWindow().menuBar(), CompareItem("c64-caps"))->isChecked());
        QVERIFY(!FindMenuAction(*f_->mainWindow().menuBar(), CommandId::CompareNothing)->isChecked());
        QCOMPARE(FramedCodes(*f_), (QList<int>{1, 66, 200}));

        SelectCell(f_->state.cursor, 66 % 16, 66 / 16);
        RefreshAfterCursorMove(f_->state, f_->views());
        f_->choose(CommandId::RevertToBuiltIn);
        QCOMPARE(FramedCodes(*f_), (QList<int>{1, 200}));
        QCOMPARE(f_->views().undoItem->text(), QStringLiteral("Undo Revert to built-in\tCtrl+Z"));

        // The range is given from high to low and still covers both remaining codes, 1 and 200.
        // One Undo below brings both frames back.
        f_->state.range = {true, 210, 0};
        f_->choose(CommandId::RevertToBuiltIn);
        QCOMPARE(FramedCodes(*f_), QList<int>{});
        f_->choose(CommandId::Undo);
        QCOMPARE(FramedCodes(*f_), (QList<int>{1, 200}));

        // Another set frames what differs from it; Nothing ends comparing.
        f_->choose(CompareItem("zx80"));
        QVERIFY(FramedCodes(*f_).size() > 3);
        f_->choose(CommandId::CompareNothing);
        QCOMPARE(FramedCodes(*f_), QList<int>{});
        QVERIFY(!revert->isEnabled());
        const GlyphTable glyphs = f_->state.doc.glyphs;
        // Glyphs 1 and 200 are still edited here, so a revert that took effect would show. The
        // command is sent although its menu item is disabled.
        f_->choose(CommandId::RevertToBuiltIn);
        QVERIFY(f_->state.doc.glyphs == glyphs);
    }
};

QTEST_MAIN(CharsetUsageTest)
#include "test_charset_usage.moc"
