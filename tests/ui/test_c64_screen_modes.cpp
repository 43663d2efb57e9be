// The C64's screen modes in the editor: the Char > Map items follow the
// machine and the mode, every change is one undo step, the glyph editor
// paints double-wide pixels with its pens, and the map window shows a
// mixed screen exactly as the machine's rules draw it.

#include <QTemporaryDir>

#include "../c64_screen_rules.h"
#include "c64_program.h"
#include "c64_screen.h"
#include "charset_presets.h"
#include "editor_fixture.h"

namespace {

QAction& Item(EditorFixture& f, CommandId command) { return *FindMenuAction(*f.mainWindow().menuBar(), command); }

QPoint CellPos(int x, int y) { return {8 * x + 3, 8 * y + 3}; }

// The middle of the glyph editor's square of pixel (x, y).
QPoint SquarePos(int x, int y) { return {16 * x + 8, 16 * y + 8}; }

QRgb C64Rgb(int colour) { return ToRgb(kC64Palette.colours[std::size_t(colour)]); }

}  // namespace

class C64ScreenModesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;
    Views& views() { return f_->views(); }

private slots:
    void init() { f_ = std::make_unique<EditorFixture>(); }
    void cleanup() { f_.reset(); }

    // Greyed out for other machines; in each mode the registers it uses
    // are enabled and named for what they do there.
    void itemsFollowMachineAndMode() {
        f_->choose(CharsetItem("zx-spectrum"));
        QVERIFY(!views().modeMenu->isEnabled());
        for (QAction* menu : views().registerMenus) QVERIFY(!menu->isEnabled());
        QVERIFY(!Item(*f_, CommandId::MulticolourCell).isEnabled());
        f_->choose(CharsetItem("c64-caps"));
        QVERIFY(views().modeMenu->isEnabled());
        struct Expected {
            CommandId mode;
            std::array<bool, 4> enabled;
            QString d022;
            QString ink10;
        };
        const Expected rows[] = {
            {CommandId::C64ModeHires, {true, false, false, false}, "$D022 Multicolour 1", "10 light red"},
            {CommandId::C64ModeMulticolour, {true, true, true, false}, "$D022 Multicolour 1", "10 multicolour red"},
            {CommandId::C64ModeExtended, {true, true, true, true}, "$D022 Background 1", "10 light red"},
        };
        for (const Expected& row : rows) {
            f_->choose(row.mode);
            QVERIFY(Item(*f_, row.mode).isChecked());
            for (std::size_t reg = 0; reg < 4; ++reg)
                QCOMPARE(views().registerMenus[reg]->isEnabled(), row.enabled[reg]);
            QCOMPARE(views().registerMenus[1]->text(), row.d022);
            QCOMPARE(Item(*f_, CommandId::InkColour10).text(), row.ink10);
            QCOMPARE(Item(*f_, CommandId::MulticolourCell).isEnabled(), row.mode == CommandId::C64ModeMulticolour);
        }
        QCOMPARE(views().registerMenus[2]->text(), QStringLiteral("$D023 Background 2"));
        // Extended mode leaves no item checked in the other group.
        QVERIFY(!Item(*f_, CommandId::C64ModeHires).isChecked());
    }

    // Mode, registers and Paper ($D021 on the C64) are one undo step each.
    void everyChangeIsOneStep() {
        f_->choose(CharsetItem("c64-caps"));
        const std::size_t before = f_->state.history.steps.size();
        f_->choose(CommandId::C64ModeMulticolour);
        f_->choose(RegisterColour(1, 5));
        f_->choose(RegisterColour(2, 7));
        f_->choose(RegisterColour(0, 0));
        f_->choose(CommandId::PaperColour11);
        QCOMPARE(f_->state.history.steps.size(), before + 5);
        QCOMPARE(RegistersOf(f_->state.doc), (C64Registers{11, 5, 7, 3}));
        QVERIFY(Item(*f_, RegisterColour(0, 11)).isChecked());
        // A register the mode does not use changes nothing.
        f_->choose(RegisterColour(3, 9));
        QCOMPARE(f_->state.history.steps.size(), before + 5);
        f_->choose(CommandId::Undo);
        f_->choose(CommandId::Undo);
        QCOMPARE(RegistersOf(f_->state.doc), (C64Registers{6, 5, 7, 3}));
        f_->choose(CommandId::Undo);
        f_->choose(CommandId::Undo);
        f_->choose(CommandId::Undo);
        QCOMPARE(f_->state.doc.mode, ScreenMode::Hires);
        QVERIFY(Item(*f_, CommandId::C64ModeHires).isChecked());
    }

    // With a multicolour ink the left button paints the pen's pair into a
    // double-wide pixel and the right one the background's; shifting moves
    // by a whole pair. Hires inks paint single pixels as ever.
    void glyphEditorPaintsWithPens() {
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::ClearCharacter);
        f_->choose(CommandId::C64ModeMulticolour);
        f_->choose(CommandId::InkColour2);
        QVERIFY(!views().penMenu->isEnabled());
        f_->choose(CommandId::MulticolourCell);
        QCOMPARE(f_->state.paint.chosen->ink, 10);
        QVERIFY(views().penMenu->isEnabled());
        const CharCode code = f_->state.cursor.code;
        const CommandId pens[] = {CommandId::PenBackground, CommandId::PenMulticolour1, CommandId::PenMulticolour2,
                                  CommandId::PenCharacterColour};
        for (int pen = 0; pen < 4; ++pen) {
            f_->choose(pens[pen]);
            Click(f_->glyphCanvas(), SquarePos(2 * pen + 1, pen));
        }
        f_->choose(RegisterColour(1, 5));
        f_->choose(RegisterColour(2, 7));
        const auto row = [&](int r) { return GlyphRow(f_->state.doc.glyphs, code, r); };
        QCOMPARE(row(1), std::uint8_t(0x10));  // 01 in the second pair
        QCOMPARE(row(2), std::uint8_t(0x08));  // 10 in the third
        QCOMPARE(row(3), std::uint8_t(0x03));  // 11 in the fourth
        // Both squares of a pair show its colour: $D022, $D023, the ink & 7.
        QCOMPARE(PixelAt(f_->glyphCanvas(), 16 * 2 + 8, 16 + 8), C64Rgb(5));
        QCOMPARE(PixelAt(f_->glyphCanvas(), 16 * 3 + 8, 16 + 8), C64Rgb(5));
        QCOMPARE(PixelAt(f_->glyphCanvas(), 16 * 5 + 8, 32 + 8), C64Rgb(7));
        QCOMPARE(PixelAt(f_->glyphCanvas(), 16 * 6 + 8, 48 + 8), C64Rgb(2));
        QCOMPARE(PixelAt(f_->glyphCanvas(), 8, 8), C64Rgb(6));
        // The overview shows the glyph the same way, 2 x 2 screen pixels each.
        const QPoint cell(16 * (code % 16), 16 * (code / 16));
        QCOMPARE(PixelAt(f_->charsetCanvas(), cell.x() + 2 * 2 + 1, cell.y() + 2 * 1 + 1), C64Rgb(5));
        QTest::mouseClick(&f_->glyphCanvas(), Qt::RightButton, {}, WidgetPos(f_->glyphCanvas(), SquarePos(7, 3)));
        QCOMPARE(row(3), std::uint8_t(0x00));
        f_->choose(CommandId::ShiftRight);
        QCOMPARE(row(1), std::uint8_t(0x04));
        QCOMPARE(row(2), std::uint8_t(0x02));
        f_->choose(CommandId::ShiftLeft);
        f_->choose(CommandId::ShiftLeft);
        QCOMPARE(row(2), std::uint8_t(0x20));
        // A hires ink paints one pixel.
        f_->choose(CommandId::MulticolourCell);
        QVERIFY(!views().penMenu->isEnabled());
        Click(f_->glyphCanvas(), SquarePos(0, 5));
        QCOMPARE(row(5), std::uint8_t(0x80));
    }

    // Cells typed in a multicolour ink and in a hires ink side by side, and
    // default cells, look on the map window as the machine draws them.
    void mapWindowShowsTheMachinesScreen_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("multicolour") << int(CommandId::C64ModeMulticolour);
        QTest::newRow("extended background") << int(CommandId::C64ModeExtended);
    }
    void mapWindowShowsTheMachinesScreen() {
        QFETCH(int, mode);
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapC64Screen);
        MapWindow& window = f_->mapWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        f_->choose(CommandId(mode));
        for (int reg = 0; reg < 4; ++reg) f_->choose(RegisterColour(reg, 9 + reg));
        f_->choose(CommandId::InkColour13);
        QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(0, 0));
        for (const QChar c : QStringLiteral("AB")) {
            QTest::keyClick(&window, Qt::Key(c.unicode()), {});
        }
        f_->choose(CommandId::InkColour1);
        for (const QChar c : QStringLiteral("CD")) QTest::keyClick(&window, Qt::Key(c.unicode()), {});
        // Codes with the top bits set choose the other backgrounds.
        const CharMapGrid& map = f_->state.doc.map;
        for (int code : {0x41 | 0x40, 0x42 | 0x80, 0x43 | 0xc0}) {
            f_->state.cursor.code = CharCode(code);
            QTest::mouseClick(&f_->mapCanvas(), Qt::LeftButton, {}, CellPos(code >> 6, 2));
        }
        std::vector<std::uint8_t> codes;
        std::vector<std::uint8_t> colours;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 40; ++x) {
                codes.push_back(std::uint8_t(CellAt(map, x, y)));
                colours.push_back(std::uint8_t(CellPainted(map, x, y) ? CellColourAt(map, x, y).ink : 14));
            }
        const c64rules::Screen screen{
            f_->state.doc.glyphs.data(),
            codes.data(),
            colours.data(),
            40,
            25,
            mode == int(CommandId::C64ModeMulticolour) ? c64rules::Mode::Multicolour : c64rules::Mode::Extended,
            {9, 10, 11, 12}};
        QCOMPARE(f_->mapCanvas().picture().copy(0, 0, 320, 200), c64rules::Picture(screen));
    }

    // File > Export > C64 program writes the screen's program; a screen of
    // another size or machine gets a message naming what it needs.
    void exportsTheC64Program() {
        QTemporaryDir dir;
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapAtariC64);
        f_->choose(CommandId::ExportC64Program);
        QCOMPARE(f_->dialogs.messages.size(), 1);
        QCOMPARE(f_->dialogs.messages[0].text,
                 QStringLiteral("The map is 40x24 cells; a C64 program shows a screen of 40x25 (C64 40x25)."));
        f_->choose(CommandId::MapC64Screen);
        f_->choose(CommandId::C64ModeMulticolour);
        const QString path = dir.filePath(QStringLiteral("screen"));
        f_->dialogs.AnswerWith(path);
        f_->choose(CommandId::ExportC64Program);
        QFile file(path + QStringLiteral(".prg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::vector<std::uint8_t> expected = C64Program(f_->state.doc.glyphs, *C64ScreenOf(f_->state.doc));
        QCOMPARE(file.readAll(), QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
        QCOMPARE(f_->dialogs.messages.size(), 1);
    }
};

QTEST_MAIN(C64ScreenModesTest)
#include "test_c64_screen_modes.moc"
