#include <QMenu>
#include <QMenuBar>

#include "charset_presets.h"
#include "editor_fixture.h"
#include "shell.h"

using namespace tilbex;

namespace {

// A machine only this test knows, added the way a new machine is: one row
// beside the others and the bytes of its set (its data file).
constexpr std::array<std::uint8_t, 16> kTestSet{0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x00, 0x00,
                                                0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};

std::vector<CharsetPreset> MachinesWithTestRow() {
    std::vector<CharsetPreset> machines(AllPresets().begin(), AllPresets().end());
    machines.push_back({.name = "test-machine",
                        .title = "Test Machine",
                        .menuGroup = 1,
                        .glyphData = kTestSet,
                        .inverseFill = true,
                        .paper = {1, 2, 3},
                        .ink = {4, 5, 6},
                        .mapping = TextMapping::ZxSpectrum,
                        .palette = &kSpectrumPalette});
    return machines;
}

QMenu* SubMenu(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->menu() && action->text() == text) return action->menu();
    return nullptr;
}

QMenu* CharMenu(const QMenuBar& bar) {
    for (QAction* action : bar.actions())
        if (action->menu() && action->text() == QStringLiteral("Char")) return action->menu();
    return nullptr;
}

// "—" for a separator, the command number after "#", "[ ]" for a check box.
QStringList Lines(const QMenu& menu) {
    QStringList lines;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("—");
            continue;
        }
        QString line = action->text() + QStringLiteral(" #") + QString::number(action->data().toInt());
        if (action->isCheckable()) line += action->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        lines << line;
    }
    return lines;
}

QAction* ItemNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

}  // namespace

class MachineTableTest : public QObject {
    Q_OBJECT
private slots:
    // The row alone puts the machine into the Charset and Compare with
    // menus, at the end of its group, numbered after the others.
    void aNewRowGetsItsMenuItems() {
        const std::vector<CharsetPreset> machines = MachinesWithTestRow();
        QMenuBar bar;
        BuildMenu(
            bar, [](CommandId) {}, machines);
        QMenu* charMenu = CharMenu(bar);
        QVERIFY(charMenu);
        QCOMPARE(Lines(*SubMenu(*charMenu, QStringLiteral("Charset"))),
                 (QStringList{"IBM PC CGA #23", "IBM PC 866 #26", "—", "ZX Spectrum #27", "ZX80 #28", "Jupiter Ace #30",
                              "Test Machine #31", "—", "C64 CAPS #24", "Atari XL #25", "Microsha(USSR) #29"}));
        QCOMPARE(
            Lines(*SubMenu(*charMenu, QStringLiteral("Compare with"))),
            (QStringList{"IBM PC CGA #264 [ ]", "IBM PC 866 #267 [ ]", "—", "ZX Spectrum #268 [ ]", "ZX80 #269 [ ]",
                         "Jupiter Ace #271 [ ]", "Test Machine #272 [ ]", "—", "C64 CAPS #265 [ ]", "Atari XL #266 [ ]",
                         "Microsha(USSR) #270 [ ]", "—", "Nothing #263 [x]"}));
        // The messages that name the machines with colours per cell.
        QCOMPARE(QString::fromStdString(TitleList(MachinesWithColours(machines), "or")),
                 QStringLiteral("C64 CAPS, ZX Spectrum, Test Machine, IBM PC CGA or IBM PC 866"));
        QCOMPARE(
            QString::fromStdString(TitleList(MachinesWithColours(machines, ColourLayout::SpectrumAttributes), "or")),
            QStringLiteral("ZX Spectrum or Test Machine"));
    }

    // Its items work through the command table: its set loads as one step
    // named after it, in its colours, and it can be compared with.
    void itsCommandsLoadAndCompareIt() {
        const std::vector<CharsetPreset> machines = MachinesWithTestRow();
        const CharsetPreset& added = machines.back();
        EditorFixture f;
        const std::vector<Command> commands = CommandTable(machines);
        QMenuBar bar;
        BuildMenu(
            bar,
            [&](CommandId id) {
                for (const Command& command : commands)
                    if (command.id == id) command.run(f.state, f.views());
            },
            machines);
        QMenu* charMenu = CharMenu(bar);
        ItemNamed(*SubMenu(*charMenu, QStringLiteral("Charset")), QStringLiteral("Test Machine"))->trigger();
        QCOMPARE(f.state.doc.machine, &added);
        QCOMPARE(GlyphBytes(f.state.doc.glyphs, 0), (GlyphRows{0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x00, 0x00}));
        // Code 2 is the inverse-video copy of code 0.
        QCOMPARE(GlyphBytes(f.state.doc.glyphs, 2), (GlyphRows{0xE7, 0xC3, 0x99, 0x81, 0x99, 0x99, 0xFF, 0xFF}));
        QVERIFY(f.state.doc.colors == (ViewColors{{1, 2, 3}, {4, 5, 6}}));
        QCOMPARE(f.views().undoItem->text(), QStringLiteral("Undo Test Machine\tCtrl+Z"));
        ItemNamed(*SubMenu(*charMenu, QStringLiteral("Compare with")), QStringLiteral("Test Machine"))->trigger();
        QCOMPARE(f.state.comparedSet, &added);
    }
};

QTEST_MAIN(MachineTableTest)
#include "test_machine_table.moc"
