#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "charset_presets.h"
#include "editor_fixture.h"
#include "export_items.h"
#include "file_fixtures.h"
#include "format_file.h"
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

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program in folder; its exit code, -1 when it did not run.
int Run(const QString& folder, const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return -1;
    return process.exitCode();
}

// A ZX Spectrum screen file read as the machine shows it, from its memory
// map: bitmap address 0x4000 + (010 Y7 Y6 Y2 Y1 Y0 | Y5 Y4 Y3 X4 X3 X2 X1 X0),
// then one attribute per cell, FLASH BRIGHT PAPER(3) INK(3), from 0x5800.
struct SpectrumPicture {
    std::array<std::array<std::uint8_t, 32>, 192> lines{};  // pixel line, byte column
    std::array<std::uint8_t, 768> attributes{};
};

SpectrumPicture DecodeScr(const QByteArray& scr) {
    SpectrumPicture picture;
    for (int address = 0; address < 6144; ++address) {
        const int high = address >> 8;
        const int low = address & 255;
        const int y = (high & 0x18) << 3 | (low & 0xE0) >> 2 | (high & 0x07);
        picture.lines[std::size_t(y)][std::size_t(low & 31)] = std::uint8_t(scr[address]);
    }
    for (int i = 0; i < 768; ++i) picture.attributes[std::size_t(i)] = std::uint8_t(scr[6144 + i]);
    return picture;
}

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
        QTest::newRow("C64") << int(CharsetItem("c64-caps")) << 16 << 16 << "2 red" << false;
        QTest::newRow("Spectrum") << int(CharsetItem("zx-spectrum")) << 8 << 8 << "2 red" << true;
        QTest::newRow("PC") << int(CharsetItem("ibm-pc-cga")) << 16 << 8 << "2 green" << false;
        QTest::newRow("ZX80") << int(CharsetItem("zx80")) << 0 << 0 << "" << false;
        QTest::newRow("Atari") << int(CharsetItem("atari-xl")) << 0 << 0 << "" << false;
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
        f_->choose(CharsetItem("c64-caps"));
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
        f_->choose(CharsetItem("zx-spectrum"));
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
        QCOMPARE(*f_->state.paint.chosen, (CellColour{2, 6, true, false}));
        QVERIFY(Item(*f_, CommandId::InkColour2).isChecked());
        // A default cell picks the default back, which painting then puts
        // into a painted cell, its code too.
        QTest::mouseClick(&f_->mapCanvas(), Qt::MiddleButton, {}, CellPos(5, 2));
        QVERIFY(!f_->state.paint.chosen);
        const CharCode picked = CharCode(CellAt(f_->state.doc.map, 5, 2));
        Item(*f_, CommandId::PaintColourOnly).trigger();  // unchecks it
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(4, 2));
        QCOMPARE(CellAt(f_->state.doc.map, 4, 2), int(picked));
        QVERIFY(!CellPainted(f_->state.doc.map, 4, 2));
        QCOMPARE(f_->mapCanvas().picture().pixel(4 * 8, 2 * 8 + 7), ToRgb(f_->state.doc.colors.paper));
        // Choosing a colour ends it.
        f_->choose(CommandId::InkColour3);
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(6, 2));
        QVERIFY(CellPainted(f_->state.doc.map, 6, 2));
    }

    // The C64's paper is its screen's background, one undo step for the
    // whole screen; default cells show it too.
    void c64PaperIsTheBackground() {
        f_->choose(CharsetItem("c64-caps"));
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
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapAtariC64);
        f_->choose(CommandId::InkColour2);
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(0, 0));
        f_->choose(CharsetItem("zx-spectrum"));
        QCOMPARE(CellColourAt(f_->state.doc.map, 0, 0), (CellColour{2, 1, false, false}));
        QCOMPARE(f_->state.paint.chosen->ink, 2);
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
        // The window moved, as far as needed, to lie on the screen.
        QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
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

    // The colour RAM of a C64 screen as ca65 assembles it: 2 and 3 where red
    // and cyan were painted and typed, 14 (light blue, the default) elsewhere.
    void c64ColourRamAssembles() {
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapC64Screen);
        MapWindow& window = f_->mapWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        f_->choose(CommandId::InkColour2);
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(1, 1));
        Key(window, Qt::Key_4, Qt::ControlModifier);
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(5, 24));
        Type(window, "X");
        const QString source = dir_.filePath(QStringLiteral("colours.s"));
        f_->dialogs.AnswerWith(source, 0);  // ca65
        f_->choose(CommandId::ExportMapColoursAssembler);
        QVERIFY(ReadAll(source).contains("C64 colour RAM"));
        QCOMPARE(Run(dir_.path(), QStringLiteral("ca65"), {source, QStringLiteral("-o"), QStringLiteral("colours.o")}),
                 0);
        QCOMPARE(Run(dir_.path(), QStringLiteral("ld65"),
                     {QStringLiteral("-t"), QStringLiteral("none"), QStringLiteral("colours.o"), QStringLiteral("-o"),
                      QStringLiteral("colours.bin")}),
                 0);
        const QByteArray ram = ReadAll(dir_.filePath(QStringLiteral("colours.bin")));
        QCOMPARE(ram.size(), 1000);
        for (int i = 0; i < 1000; ++i) {
            const int expected = i == 41 ? 2 : i == 24 * 40 + 5 ? 3 : 14;
            QVERIFY2(ram[i] == expected, qPrintable(QStringLiteral("cell %1: %2").arg(i).arg(int(ram[i]))));
        }
        // The picture of the map shows the same colours.
        const QString png = dir_.filePath(QStringLiteral("screen.png"));
        f_->dialogs.AnswerWith(png, 0);
        f_->choose(MapExportItemOf("png")->command);
        const QImage image(png);
        QCOMPARE(image.size(), QSize(320, 200));
        const QImage& shown = f_->mapCanvas().picture();
        for (const QPoint p : {QPoint(8 + 1, 8 + 1), QPoint(40 + 2, 192 + 3), QPoint(100, 100)})
            QCOMPARE(image.pixel(p), shown.pixel(p));
        QCOMPARE(image.pixel(8, 15), qRgb(0x2E, 0x2C, 0x9B));
    }

    // Each machine's colour bytes: the painted cell's and the default's.
    void colourBytesOfEachMachine_data() {
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("dump");
        QTest::addColumn<CellColour>("painted");
        QTest::addColumn<QByteArray>("paintedBytes");
        QTest::addColumn<QByteArray>("defaultBytes");
        QTest::newRow("C64 colour RAM") << int(CharsetItem("c64-caps")) << int(ScreenDump::ColourBytes)
                                        << CellColour{2, 0, false, false} << QByteArray("\x02") << QByteArray("\x0e");
        QTest::newRow("Spectrum attributes FBPPPIII")
            << int(CharsetItem("zx-spectrum")) << int(ScreenDump::ColourBytes) << CellColour{2, 6, true, true}
            << QByteArray("\xf2") << QByteArray("\x38");
        QTest::newRow("PC attributes") << int(CharsetItem("ibm-pc-cga")) << int(ScreenDump::ColourBytes)
                                       << CellColour{14, 1, false, true} << QByteArray("\x9e") << QByteArray("\x0f");
        QTest::newRow("PC text memory") << int(CharsetItem("ibm-pc-866")) << int(ScreenDump::PcTextMemory)
                                        << CellColour{4, 7, false, false} << QByteArray("\x41\x74")
                                        << QByteArray("\x01\x0f");
    }
    void colourBytesOfEachMachine() {
        QFETCH(int, charset);
        QFETCH(int, dump);
        QFETCH(CellColour, painted);
        QFETCH(QByteArray, paintedBytes);
        QFETCH(QByteArray, defaultBytes);
        f_->choose(CommandId(charset));
        f_->choose(CommandId::MapZx);
        SetCell(f_->state.doc.map, 0, 0, 0x41);
        SetCell(f_->state.doc.map, 1, 0, 0x01);
        SetCellColour(f_->state.doc.map, 0, 0, painted);
        const QString path = dir_.filePath(QStringLiteral("screen"));
        f_->dialogs.AnswerWith(path);
        ExportScreenDump(f_->state, f_->dialogs, ScreenDump(dump));
        const QByteArray bytes = ReadAll(path + QStringLiteral(".bin"));
        const qsizetype cell = paintedBytes.size();
        QCOMPARE(bytes.size(), 32 * 24 * cell);
        QCOMPARE(bytes.left(cell), paintedBytes);
        QCOMPARE(bytes.mid(cell, cell), defaultBytes);
    }

    // A Spectrum screen file holds what the map shows, as the machine's
    // memory map lays it out; other machines and sizes ask nothing.
    void spectrumScreenFile() {
        f_->choose(CharsetItem("zx-spectrum"));
        f_->choose(CommandId::MapZx);
        f_->choose(CommandId::InkColour2);
        f_->choose(CommandId::PaperColour5);
        Item(*f_, CommandId::BrightColour).trigger();
        for (const QPoint cell : {QPoint(0, 0), QPoint(31, 7), QPoint(3, 8), QPoint(17, 23)})
            QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(cell.x(), cell.y()));
        const QString path = dir_.filePath(QStringLiteral("screen.scr"));
        f_->dialogs.AnswerWith(path);
        f_->choose(CommandId::ExportSpectrumScreen);
        const QByteArray scr = ReadAll(path);
        QCOMPARE(scr.size(), 6912);
        const SpectrumPicture picture = DecodeScr(scr);
        const CharMapGrid& map = f_->state.doc.map;
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 32; ++x)
                QCOMPARE(picture.lines[std::size_t(y)][std::size_t(x)],
                         GlyphRow(f_->state.doc.glyphs, CharCode(CellAt(map, x, y / 8)), y % 8));
        for (int row = 0; row < 24; ++row)
            for (int column = 0; column < 32; ++column) {
                const std::uint8_t attribute = picture.attributes[std::size_t(row * 32 + column)];
                const CellColour expected =
                    CellPainted(map, column, row) ? CellColour{2, 5, true, false} : CellColour{0, 7, false, false};
                QCOMPARE((CellColour{std::uint8_t(attribute & 7), std::uint8_t(attribute >> 3 & 7),
                                     bool(attribute & 64), bool(attribute & 128)}),
                         expected);
            }
        QCOMPARE(scr[6144 + 7 * 32 + 31], char(0x6A));  // bright, paper 5, ink 2
        f_->choose(CommandId::MapAtariC64);
        f_->choose(CommandId::ExportSpectrumScreen);
        QCOMPARE(f_->dialogs.messages.size(), 1);
        QCOMPARE(f_->dialogs.messages.front().title, QStringLiteral("Export"));
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<EditorFixture> f_;
};

QTEST_MAIN(MapColoursTest)
#include "test_map_colours.moc"
