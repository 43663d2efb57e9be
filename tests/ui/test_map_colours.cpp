#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "charset_presets.h"
#include "editor_fixture.h"
#include "renderers.h"

Q_DECLARE_METATYPE(CellColour)

namespace {

QPoint CellPos(int x, int y, int zoom = 1) { return {8 * zoom * x + 3, 8 * zoom * y + 3}; }

void Key(MapWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QTest::simulateEvent(window.windowHandle(), true, key, modifiers, text, false);
    QTest::simulateEvent(window.windowHandle(), false, key, modifiers, text, false);
}

void Type(MapWindow& window, const QString& text) {
    for (const QChar c : text) Key(window, Qt::Key(c.toUpper().unicode()), {}, QString(c));
}

QAction& Item(EditorFixture& f, CommandId command) { return *FindMenuAction(*f.mainWindow().menuBar(), command); }

}  // namespace

class MapColoursTest : public QObject {
    Q_OBJECT
private slots:
    void init() { f_ = std::make_unique<EditorFixture>(); }
    void cleanup() { f_.reset(); }

    // The colour items name the machine's palette and are greyed out for a
    // machine with one colour pair; no item changes before a machine is chosen.
    void menusFollowTheMachine_data() {
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("inks");
        QTest::addColumn<int>("papers");
        QTest::addColumn<QString>("ink2");
        QTest::addColumn<bool>("bright");
        QTest::newRow("C64") << int(CommandId::CharsetC64Caps) << 16 << 16 << "2 red" << false;
        QTest::newRow("Spectrum") << int(CommandId::CharsetZxSpectrum) << 8 << 8 << "2 red" << true;
        QTest::newRow("PC") << int(CommandId::CharsetIbmPcCga) << 16 << 8 << "2 green" << false;
        QTest::newRow("ZX80") << int(CommandId::CharsetZx80) << 0 << 0 << "" << false;
        QTest::newRow("Atari") << int(CommandId::CharsetAtariXl) << 0 << 0 << "" << false;
    }
    void menusFollowTheMachine() {
        QFETCH(int, charset);
        QFETCH(int, inks);
        QFETCH(int, papers);
        QFETCH(QString, ink2);
        QFETCH(bool, bright);
        QVERIFY(!f_->views().inkMenu->isEnabled());
        f_->choose(CommandId(charset));
        QCOMPARE(f_->views().inkMenu->isEnabled(), inks > 0);
        QCOMPARE(f_->views().paperMenu->isEnabled(), papers > 0);
        QCOMPARE(Item(*f_, CommandId::PaintColourOnly).isEnabled(), inks > 0);
        QCOMPARE(Item(*f_, CommandId::BrightColour).isEnabled(), bright);
        int shownInks = 0;
        int shownPapers = 0;
        for (int i = 0; i < 16; ++i) {
            shownInks += Item(*f_, CommandId(int(CommandId::InkColour0) + i)).isVisible();
            shownPapers += Item(*f_, CommandId(int(CommandId::PaperColour0) + i)).isVisible();
        }
        QCOMPARE(shownInks, inks);
        QCOMPARE(shownPapers, papers);
        if (inks) QCOMPARE(Item(*f_, CommandId::InkColour2).text(), ink2);
    }

    // C64: ink 2 from the menu, Ctrl+4 (cyan, 3) from the keys; painting and
    // typing write the current ink with the code, the rest stays default;
    // every change is one undo step.
    void paintingAndTypingWriteTheInk() {
        f_->choose(CommandId::CharsetC64Caps);
        f_->choose(CommandId::MapC64Screen);
        QCOMPARE(QSize(f_->state.doc.map.cols, f_->state.doc.map.rows), QSize(40, 25));
        MapWindow& window = f_->mapWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        f_->choose(CommandId::InkColour2);
        QVERIFY(Item(*f_, CommandId::InkColour2).isChecked());
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(1, 1));
        QCOMPARE(CellColourAt(f_->state.doc.map, 1, 1).ink, 2);
        QVERIFY(CellPainted(f_->state.doc.map, 1, 1));
        QCOMPARE(f_->mapCanvas().picture().pixelColor(8, 8).rgb() & 0xffffff, 0x2E2C9Bu);  // the background
        Key(window, Qt::Key_4, Qt::ControlModifier);
        QVERIFY(Item(*f_, CommandId::InkColour3).isChecked());
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(0, 3));
        Type(window, "HI");
        QCOMPARE(CellAt(f_->state.doc.map, 0, 3), 8);
        QCOMPARE(CellColourAt(f_->state.doc.map, 1, 3).ink, 3);
        QVERIFY(!CellPainted(f_->state.doc.map, 2, 3));
        // Alt+1 to Alt+8 give inks 8 to 15.
        Key(window, Qt::Key_7, Qt::AltModifier);
        QVERIFY(Item(*f_, CommandId::InkColour14).isChecked());
        QCOMPARE(f_->state.history.steps.size(), std::size_t(3));  // two clicks and the typing
        f_->choose(CommandId::Undo);
        QVERIFY(!CellPainted(f_->state.doc.map, 1, 3));
        f_->choose(CommandId::Undo);
        QVERIFY(!CellPainted(f_->state.doc.map, 0, 3));
        QVERIFY(CellPainted(f_->state.doc.map, 1, 1));
    }

    // "Paint colour only" changes colours and keeps the codes; the middle
    // button picks a cell's code and colours.
    void colourOnlyAndPicking() {
        f_->choose(CommandId::CharsetZxSpectrum);
        f_->choose(CommandId::MapZx);
        f_->choose(CommandId::InkColour2);
        f_->choose(CommandId::PaperColour6);
        Item(*f_, CommandId::BrightColour).trigger();  // checks it
        Item(*f_, CommandId::PaintColourOnly).trigger();
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(4, 2));
        QCOMPARE(CellAt(f_->state.doc.map, 4, 2), 6);
        QCOMPARE(CellColourAt(f_->state.doc.map, 4, 2), (CellColour{2, 6, true, false}));
        QCOMPARE(f_->mapCanvas().picture().pixel(4 * 8, 2 * 8 + 7), qRgb(255, 255, 0));  // bright yellow paper
        f_->choose(CommandId::InkColour0);
        QTest::mouseClick(&f_->mapCanvas(), Qt::MiddleButton, {}, CellPos(4, 2));
        QCOMPARE(int(f_->state.cursor.code), 6);
        QCOMPARE(*f_->state.paintColour, (CellColour{2, 6, true, false}));
        QVERIFY(Item(*f_, CommandId::InkColour2).isChecked());
        // A default cell picks the default back.
        QTest::mouseClick(&f_->mapCanvas(), Qt::MiddleButton, {}, CellPos(5, 2));
        QVERIFY(!f_->state.paintColour);
    }

    // The C64's paper is its screen's background, one undo step for the
    // whole screen; default cells show it too.
    void c64PaperIsTheBackground() {
        f_->choose(CommandId::CharsetC64Caps);
        f_->choose(CommandId::MapAtariC64);
        f_->choose(CommandId::PaperColour0);
        QCOMPARE(f_->state.doc.background, 0);
        QCOMPARE(f_->mapCanvas().picture().pixel(0, 7), qRgb(0, 0, 0));
        f_->choose(CommandId::Undo);
        QCOMPARE(f_->state.doc.background, kDefaultBackground);
        QCOMPARE(f_->mapCanvas().picture().pixel(0, 7), qRgb(0x2E, 0x2C, 0x9B));
    }

    // Switching machines converts the painted cells, and undo takes the
    // switch back with the colours.
    void switchingMachinesConvertsAndUndoes() {
        f_->choose(CommandId::CharsetC64Caps);
        f_->choose(CommandId::MapAtariC64);
        f_->choose(CommandId::InkColour2);
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(0, 0));
        f_->choose(CommandId::CharsetZxSpectrum);
        QCOMPARE(CellColourAt(f_->state.doc.map, 0, 0), (CellColour{2, 1, false, false}));
        QCOMPARE(f_->state.paintColour->ink, 2);
        QCOMPARE(Item(*f_, CommandId::InkColour2).text(), QStringLiteral("2 red"));
        f_->choose(CommandId::Undo);
        QCOMPARE(f_->state.doc.machine, FindPresetByName("c64-caps"));
        QCOMPARE(CellColourAt(f_->state.doc.map, 0, 0).ink, 2);
        QCOMPARE(Item(*f_, CommandId::InkColour4).text(), QStringLiteral("4 purple"));
    }

    // "Size..." takes 1 to 1024 each way; the grid keeps cells outside the
    // visible size, and a map larger than the screen scrolls with the text
    // cursor in view.
    void anySizeScrollsAndKeepsCells() {
        f_->dialogs.mapSizes.enqueue(QSize(200, 100));
        f_->choose(CommandId::MapZoom2x);
        f_->choose(CommandId::MapSizeAsked);
        QCOMPARE(f_->dialogs.mapSizeRequests, QList<QSize>{QSize(40, 24)});
        QCOMPARE(QSize(f_->state.doc.map.cols, f_->state.doc.map.rows), QSize(200, 100));
        MapWindow& window = f_->mapWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QSize screen = window.screen()->availableGeometry().size();
        QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
        QCOMPARE(f_->mapCanvas().size(), QSize(3200, 1600));
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(2, 2, 2));
        Key(window, Qt::Key_End);
        Type(window, "AB");  // wraps to the next row's start
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(1, 3));
        Key(window, Qt::Key_Up);
        Key(window, Qt::Key_End);
        QVERIFY(window.scrollArea->horizontalScrollBar()->value() > 0);
        const QRect cursorCell(199 * 16, 2 * 16, 16, 16);
        QVERIFY(window.visibleArea().contains(cursorCell));
        QVERIFY(f_->mapCanvas().pictureArea().contains(cursorCell));
        // The far cell drawn where the window shows it.
        QCOMPARE(CellAt(f_->state.doc.map, 199, 2), int('A'));
        f_->dialogs.mapSizes.enqueue(QSize(5000, 0));
        f_->choose(CommandId::MapSizeAsked);
        QCOMPARE(QSize(f_->state.doc.map.cols, f_->state.doc.map.rows), QSize(1024, 1));
        f_->choose(CommandId::MapZx);
        f_->dialogs.mapSizes.enqueue(QSize(200, 100));
        f_->choose(CommandId::MapSizeAsked);
        QCOMPARE(CellAt(f_->state.doc.map, 199, 2), int('A'));
        f_->choose(CommandId::MapSizeAsked);  // cancelled: nothing changes
        QCOMPARE(QSize(f_->state.doc.map.cols, f_->state.doc.map.rows), QSize(200, 100));
    }

private:
    std::unique_ptr<EditorFixture> f_;
};

QTEST_MAIN(MapColoursTest)
#include "test_map_colours.moc"
