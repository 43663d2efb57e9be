/*
 * Drives the application through Qt Test and checks the document and the painted pixels together.
 * Tests act on an editor fixture by choosing commands, sending mouse and key events, or scripting
 * dialog answers, then read back the state and the three canvases. The menu bar is flattened to
 * text and compared with a full table, and that table, the command table and the help list are
 * checked against one another. Every test and data row starts from a new fixture, so only the
 * temporary directory carries anything from one to the next.
 */
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include "editor_fixture.h"
#include "file_fixtures.h"
#include "format_file.h"
#include "last_directory.h"
#include "redraw.h"
#include "shell.h"
#include "tilbex_version.h"

using namespace tilbex;

// QTest::addColumn and QFETCH carry values by their meta type, so Rgb has to be declared one
// before it can be a column. The macro specialises a Qt template and therefore stands outside
// every namespace.
Q_DECLARE_METATYPE(Rgb)

namespace {

// The menu as the user sees it: one line per shown entry, "—" for a
// separator, the command number after "#", and "[x]" or "[ ]" for a check
// mark.
void ListMenu(const QList<QAction*>& actions, const QString& path, QStringList& lines) {
    for (const QAction* action : actions) {
        // A hidden submenu disappears with all it contains, since the recursion below is never
        // reached for it.
        if (!action->isVisible()) continue;
        if (action->isSeparator()) {
            lines << path + QStringLiteral("—");
        } else if (action->menu()) {
            // The submenu's own line is written before its entries and does not depend on them, so
            // one that lists nothing still shows up, as "Char/Map/Ink/" does.
            lines << path + action->text() + QLatin1Char('/');
            ListMenu(action->menu()->actions(), path + action->text() + QLatin1Char('/'), lines);
        } else {
            // The action's data holds the command number. An action without data would read as
            // "#0", the number of Open, because an invalid QVariant converts to 0.
            QString line = path + action->text() + QStringLiteral(" #") + QString::number(action->data().toInt());
            if (action->isCheckable()) line += action->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
            lines << line;
        }
    }
}

// The empty starting path leaves top-level menus without a prefix. Each deeper level adds its
// caption and a slash, which gives lines such as "Char/Map/Size... #340".
QStringList MenuLines(const MainWindow& window) {
    QStringList lines;
    ListMenu(window.menuBar()->actions(), QString(), lines);
    return lines;
}

// The full menu of a new fixture, in order. QCOMPARE compares the lists entry by entry, so adding,
// moving, renaming or renumbering an item, or changing a default check mark, needs the same change
// here. The "\t" and the key hint belong to the action's text.
const QStringList kExpectedMenu{
    "File/",
    "File/Open...\tCtrl+O #0",
    "File/Save/",
    "File/Save/ZX 96 chars(768bytes) #2",
    "File/Save/Atari 128 chars(1024bytes) #3",
    "File/Save/IBM 256 chars(2048bytes) #4",
    "File/Save/—",
    "File/Save/Character_map #5",
    "File/Export/",
    "File/Export/PC Screen Font #120",
    "File/Export/BDF font #121",
    "File/Export/PNG sheet #122",
    "File/Export/C source #123",
    "File/Export/ca65 assembler #124",
    "File/Export/ACME assembler #125",
    "File/Export/Z80 assembler #126",
    "File/Export/—",
    "File/Export/Character map as PNG #127",
    "File/Export/Character map as C source #128",
    "File/Export/Character map as assembler #129",
    "File/Export/—",
    "File/Export/C64 font with load address #160",
    "File/Export/—",
    "File/Export/Map colours as raw bytes #360",
    "File/Export/Map colours as C source #361",
    "File/Export/Map colours as assembler #362",
    "File/Export/PC text memory #363",
    "File/Export/ZX Spectrum screen (.scr) #364",
    "File/Export/C64 program #365",
    "File/Export/—",
    "File/Export/TrueType font #161",
    "File/Export/Bitmap OpenType font #162",
    "File/Export/—",
    "File/Export/Tile set... #610",
    "File/Export/Tile colours... #611",
    "File/Export/Tile map... #612",
    "File/Save project\tCtrl+S #200",
    "File/Save project as...\tCtrl+Shift+S #201",
    "File/Open recent/",
    "File/Open recent/—",
    "File/Open recent/Clear list #202",
    "File/Import picture... #180",
    "File/Quit #1",
    "Edit/",
    "Edit/Undo\tCtrl+Z #100",
    "Edit/Redo\tCtrl+Shift+Z #101",
    "Edit/—",
    "Edit/Cut\tCtrl+X #102",
    "Edit/Copy\tCtrl+C #103",
    "Edit/Paste\tCtrl+V #104",
    "Char/",
    "Char/Map/",
    "Char/Map/ZX 32x24 #18",
    "Char/Map/Atari/C64 40x24 #19",
    "Char/Map/PC 80x50 #20",
    "Char/Map/USSR 64x30 #21",
    "Char/Map/—",
    "Char/Map/Fill map with current char #22",
    "Char/Map/—",
    "Char/Map/Zoom 1x #140 [x]",
    "Char/Map/Zoom 2x #141 [ ]",
    "Char/Map/Zoom 3x #142 [ ]",
    "Char/Map/Zoom 4x #143 [ ]",
    "Char/Map/—",
    "Char/Map/Size... #340",
    "Char/Map/C64 40x25 #341",
    "Char/Map/—",
    "Char/Map/Ink/",
    "Char/Map/Paper/",
    "Char/Map/Bright #332 [ ]",
    "Char/Map/Flash #333 [ ]",
    "Char/Map/Paint colour only #334 [ ]",
    "Char/Map/—",
    "Char/Map/C64 mode/",
    "Char/Map/C64 mode/Hires #380 [x]",
    "Char/Map/C64 mode/Multicolour #381 [ ]",
    "Char/Map/C64 mode/Extended background #382 [ ]",
    "Char/Map/$D021 Background/",
    "Char/Map/$D022 Multicolour 1/",
    "Char/Map/$D023 Multicolour 2/",
    "Char/Map/$D024 Background 3/",
    "Char/Map/Multicolour cell #383 [ ]",
    "Char/Map/Pen/",
    "Char/Map/Pen/Background (00) #384 [ ]",
    "Char/Map/Pen/Multicolour 1 (01) #385 [ ]",
    "Char/Map/Pen/Multicolour 2 (10) #386 [ ]",
    "Char/Map/Pen/Character colour (11) #387 [x]",
    "Char/Map/—",
    "Char/Map/Show map #440",
    "Char/Charset/",
    "Char/Charset/IBM PC CGA #23",
    "Char/Charset/IBM PC 866 #26",
    "Char/Charset/—",
    "Char/Charset/ZX Spectrum #27",
    "Char/Charset/ZX80 #28",
    "Char/Charset/Jupiter Ace #30",
    "Char/Charset/—",
    "Char/Charset/C64 CAPS #24",
    "Char/Charset/Atari XL #25",
    "Char/Charset/Microsha(USSR) #29",
    "Char/—",
    "Char/Drag mode:swap #16 [x]",
    "Char/Drag mode:copy #17 [ ]",
    "Char/—",
    "Char/Clear all charset #8",
    "Char/Clear character #9",
    "Char/Invert\tCtrl+I #6",
    "Char/Revert char #7",
    "Char/—",
    "Char/Set begin range #14",
    "Char/Set end range #15",
    "Char/—",
    "Char/Char shift left #10",
    "Char/Char shift right #11",
    "Char/Char shift up #12",
    "Char/Char shift down #13",
    "Char/—",
    "Char/Show usage #260 [ ]",
    "Char/Compact charset #261",
    "Char/Compare with/",
    "Char/Compare with/IBM PC CGA #264 [ ]",
    "Char/Compare with/IBM PC 866 #267 [ ]",
    "Char/Compare with/—",
    "Char/Compare with/ZX Spectrum #268 [ ]",
    "Char/Compare with/ZX80 #269 [ ]",
    "Char/Compare with/Jupiter Ace #271 [ ]",
    "Char/Compare with/—",
    "Char/Compare with/C64 CAPS #265 [ ]",
    "Char/Compare with/Atari XL #266 [ ]",
    "Char/Compare with/Microsha(USSR) #270 [ ]",
    "Char/Compare with/—",
    "Char/Compare with/Nothing #263 [x]",
    "Char/Revert to built-in #262",
    "Draw/",
    "Draw/Pencil\tCtrl+Shift+P #420 [x]",
    "Draw/Line\tCtrl+Shift+L #421 [ ]",
    "Draw/Rectangle\tCtrl+Shift+R #422 [ ]",
    "Draw/Filled rectangle\tCtrl+Shift+F #423 [ ]",
    "Draw/Ellipse\tCtrl+Shift+E #424 [ ]",
    "Draw/Flood fill\tCtrl+Shift+G #425 [ ]",
    "Draw/Stamp\tCtrl+Shift+B #426 [ ]",
    "Draw/—",
    "Draw/Use as brush\tCtrl+B #427",
    "Draw/Transparent space #428 [ ]",
    "Draw/—",
    "Draw/Flip horizontally #429",
    "Draw/Flip vertically #430",
    "Draw/Rotate 90° #431",
    "Draw/—",
    "Draw/Replace... #432",
    "Draw/—",
    "Draw/Reference picture... #433",
    "Draw/Reference opacity... #434",
    "Draw/Hide reference #435 [ ]",
    "Tiles/",
    "Tiles/Tiles... #600",
    "Tiles/Show tiles #601",
    "Tiles/Paint tiles #602 [ ]",
    "Tiles/Copy tile #603",
    "Tiles/Tiles off #604",
    "Tiles/Compact tiles #605",
    "Help/",
    "Help/Keys and mouse #443",
    "Help/About tilbex #444",
};

// Searches a single level for an exact caption and returns the first match, or null. Entries
// without a submenu are passed over even when their text matches.
QMenu* SubMenu(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions)
        if (action->menu() && action->text() == text) return action->menu();
    return nullptr;
}

// The text must match in full, including the tab and the key hint, as in "Invert\tCtrl+I". Returns
// null when nothing matches.
QAction* Item(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Sends a key-down to the window rather than to a widget, so Qt itself decides whether a shortcut
// or the focused control receives it. No release follows; a caller that needs one sends it
// separately.
void PressKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QTest::simulateEvent(window, true, key, modifiers, QString(), autoRepeat);
}

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in "_data" fills the table for
// the test of the same name, which then runs once per row, with init and cleanup around each run.
class ShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;
    // Lives as long as the test object, not the fixture, so files written by one test or row are
    // still there for the next.
    QTemporaryDir dir_;

    // Looks at the top row alone. That is enough because a new fixture's glyphs are blank:
    // inverting turns the row from 0 to 255, and inverting again brings back 0. It tells nothing
    // about a glyph whose top row was already filled.
    bool CurrentGlyphInverted() { return GlyphBytes(f_->state.doc.glyphs, f_->state.cursor.code)[0] == 255; }

private slots:
    void init() {
        // A failed check in init keeps the test body from running, so no test has to check the
        // directory itself.
        QVERIFY(dir_.isValid());
        f_ = std::make_unique<EditorFixture>();
    }
    // Takes the old windows down before init builds new ones. Left to the assignment in init, the
    // new fixture would be constructed while the old one was still alive.
    void cleanup() { f_.reset(); }

    void mainWindowIsFixedAndCentred() {
        MainWindow& window = f_->mainWindow();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("tilbex v2 0.9"));
        QCOMPARE(window.size(), QSize(640, 480));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        const QRect screen = window.screen()->availableGeometry();
        // Centred in the area left free by panels and task bars, not in the whole screen. With
        // 1920x1080 available from (0, 0), the corner is at ((1920 - 640) / 2, (1080 - 480) / 2) =
        // (640, 300).
        QCOMPARE(window.pos(), QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen).topLeft());
        // The window's own focusWidget() names the child that has, or will get, the focus when the
        // window is active, so this check needs no activation.
        QCOMPARE(window.focusWidget(), &f_->charsetCanvas());
    }

    // The rectangles are relative to the area below the menu bar, and the ids are ControlId
    // values. The caption column is compared for labels and buttons only; the other rows leave it
    // empty.
    void controlsSitAtTheirPlacesBelowTheMenuBar_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        // The 260 pixels are a 256-pixel drawing area, 16 glyphs of 16 pixels, with a 2-pixel
        // border on each side.
        QTest::newRow("0 charset canvas") << 0 << QByteArray("tilbex::Canvas") << QRect(0, 0, 260, 260) << ""
                                          << "";
        QTest::newRow("7 begin label") << 7 << QByteArray("QLabel") << QRect(20, 260, 255, 20) << "Begin range:"
                                       << "";
        QTest::newRow("5 begin slider") << 5 << QByteArray("QSlider") << QRect(20, 280, 255, 30) << ""
                                        << "";
        QTest::newRow("8 end label") << 8 << QByteArray("QLabel") << QRect(20, 310, 255, 20) << "End range:"
                                     << "";
        QTest::newRow("6 end slider") << 6 << QByteArray("QSlider") << QRect(20, 330, 255, 30) << ""
                                      << "";
        QTest::newRow("4 range box") << 4 << QByteArray("QCheckBox") << QRect(0, 310, 20, 20) << ""
                                     << "Enable range";
        // The four buttons are 32 wide and start at 262, 294, 326 and 358, so together they span
        // the 128 pixels of the glyph canvas above them and the text field below.
        QTest::newRow("9 <") << 9 << QByteArray("QPushButton") << QRect(262, 128, 32, 20) << "<"
                             << "shift left";
        QTest::newRow("11 ^") << 11 << QByteArray("QPushButton") << QRect(294, 128, 32, 20) << "^"
                              << "shift up";
        QTest::newRow("12 v") << 12 << QByteArray("QPushButton") << QRect(326, 128, 32, 20) << "v"
                              << "shift down";
        QTest::newRow("10 >") << 10 << QByteArray("QPushButton") << QRect(358, 128, 32, 20) << ">"
                              << "shift right";
        QTest::newRow("3 row values") << 3 << QByteArray("QPlainTextEdit") << QRect(262, 148, 128, 40) << ""
                                      << "Data for char";
        QTest::newRow("1 glyph canvas") << 1 << QByteArray("tilbex::Canvas") << QRect(262, 0, 128, 128) << ""
                                        << "";
    }
    void controlsSitAtTheirPlacesBelowTheMenuBar() {
        QFETCH(int, id);
        QFETCH(QByteArray, kind);
        QFETCH(QRect, rect);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        MainWindow& window = f_->mainWindow();
        QWidget* control = window.control(ControlId(id));
        QVERIFY(control);
        // The exact class name is compared, so a subclass that declares its own Q_OBJECT would
        // fail here even though it passed the casts below.
        QCOMPARE(QByteArray(control->metaObject()->className()), kind);
        QCOMPARE(control->geometry(), rect);
        QCOMPARE(control->toolTip(), toolTip);
        // geometry() is relative to the parent widget, while this maps to the window. With a menu
        // bar 22 pixels high, the glyph canvas at (262, 0) would have to appear at (262, 22).
        QCOMPARE(control->mapTo(&window, QPoint(0, 0)), rect.topLeft() + QPoint(0, window.menuBar()->height()));
        // The lowest control is the end slider, whose bottom edge is at 330 + 30 = 360. In a
        // window 480 high the menu bar may take at most 120 pixels before that slider is cut off.
        QVERIFY(window.menuBar()->height() + 360 <= window.height());
        // The casts pick the checks that suit the control's type. Canvases and the text field
        // match none of them and are done by this point.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->alignment(), Qt::AlignCenter);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
        } else if (auto* slider = qobject_cast<QSlider*>(control)) {
            QCOMPARE(slider->orientation(), Qt::Horizontal);
            QCOMPARE(slider->minimum(), 0);
            // The range 0 to 255 has one step for each character code.
            QCOMPARE(slider->maximum(), 255);
            QCOMPARE(slider->value(), 0);
            QVERIFY(slider->tickPosition() != QSlider::NoTicks);
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            QCOMPARE(box->text(), QString());
            QVERIFY(!box->isChecked());
        }
    }

    void canvasesHaveTheirDrawingAreas() {
        QCOMPARE(f_->charsetCanvas().drawingSize(), QSize(256, 256));
        // The contents start at (2, 2) because of the charset canvas's border. The glyph canvas
        // has none, so its contents start at the origin.
        QCOMPARE(f_->charsetCanvas().contentsRect(), QRect(2, 2, 256, 256));
        QCOMPARE(f_->glyphCanvas().drawingSize(), QSize(128, 128));
        QCOMPARE(f_->glyphCanvas().contentsRect(), QRect(0, 0, 128, 128));
        QVERIFY(f_->charsetCanvas().acceptDrops());
        // Only the charset canvas takes the focus, and only by a click. Drawing in the glyph or
        // map canvas leaves the focus where it was.
        QCOMPARE(f_->charsetCanvas().focusPolicy(), Qt::ClickFocus);
        QCOMPARE(f_->glyphCanvas().focusPolicy(), Qt::NoFocus);
        QCOMPARE(f_->mapCanvas().focusPolicy(), Qt::NoFocus);
    }

    void menuMatchesItsTable() {
        QCOMPARE(MenuLines(f_->mainWindow()), kExpectedMenu);
        // The hints after the tab bind no key: the window's shortcuts do,
        // but for the Edit menu's items, the project saves, Show map and
        // Zoom 1x, whose actions carry their keys.
        const QList<CommandId> edit{CommandId::Undo,          CommandId::Redo,    CommandId::Cut,
                                    CommandId::Copy,          CommandId::Paste,   CommandId::SaveProject,
                                    CommandId::SaveProjectAs, CommandId::ShowMap, CommandId::MapZoom1x};
        // findChildren searches recursively and so reaches the actions of nested menus. Submenu
        // titles and separators carry no data and must have no shortcut either.
        for (const QAction* action : f_->mainWindow().menuBar()->findChildren<QAction*>())
            if (!action->data().isValid() || !edit.contains(CommandId(action->data().toInt())))
                QVERIFY(action->shortcut().isEmpty());
    }

    // Every item runs a command of the table, and every command of the table
    // but a key of the windows is an item: a command without a row would do
    // nothing when chosen, one without an item could not be chosen.
    void everyItemHasItsCommand() {
        QSet<int> items;
        for (const QAction* action : f_->mainWindow().menuBar()->findChildren<QAction*>())
            if (action->data().isValid()) items << action->data().toInt();
        QSet<int> commands;
        for (const Command& command : EditorCommands()) {
            const int id = int(command.id);
            // Tested before the insertion, because a set would swallow the second row with the
            // same id without a trace.
            QVERIFY2(!commands.contains(id), qPrintable(QStringLiteral("two rows for %1").arg(id)));
            commands << id;
            const Shortcut::Reach reach = command.shortcut.reach;
            // A command may do without a menu item only if its reach is one of these two, since a
            // key can still run it. With any other reach it has to be in the menu.
            QVERIFY2(
                items.contains(id) || reach == Shortcut::Reach::MainWindow || reach == Shortcut::Reach::BothWindowsKey,
                qPrintable(QStringLiteral("no item for %1").arg(id)));
        }
        // The opposite direction: an item's number must be found among the rows collected above.
        for (const int id : items) QVERIFY2(commands.contains(id), qPrintable(QStringLiteral("no row for %1").arg(id)));
    }

    // Help > Keys and mouse lists the keys of the command table under the
    // windows they work in, the map window's own keys and the views'
    // buttons; About names the version, Qt, the machines and the formats.
    void helpListsEveryKeyAndMouseAction() {
        const std::vector<KeyLine> lines = KeysAndMouseLines(f_->views());
        // Splits a line's keys at ", " and compares whole entries, so a key counts when it is one
        // of several on its line, but not when it is merely part of a longer name.
        const auto has = [&lines](KeyWindow window, const QString& keys, const QString& action) {
            return std::any_of(lines.begin(), lines.end(), [&](const KeyLine& line) {
                return line.window == window && line.keys.split(QStringLiteral(", ")).contains(keys) &&
                       line.action == action;
            });
        };
        QVERIFY(has(KeyWindow::Main, QStringLiteral("Ctrl+O"), QStringLiteral("Open...")));
        QVERIFY(has(KeyWindow::Main, QStringLiteral("Ctrl+I"), QStringLiteral("Invert")));
        QVERIFY(has(KeyWindow::Main, QStringLiteral("Ctrl+C"), QStringLiteral("Copy")));
        QVERIFY(has(KeyWindow::Both, QStringLiteral("Ctrl+Y"), QStringLiteral("Redo")));
        QVERIFY(has(KeyWindow::Both, QStringLiteral("Ctrl+M"), QStringLiteral("Show map")));
        QVERIFY(has(KeyWindow::Both, QStringLiteral("Ctrl+Q"), QStringLiteral("Quit")));
        QVERIFY(has(KeyWindow::Both, QStringLiteral("Ctrl+-"), QStringLiteral("Zoom the map out")));
        // Ctrl+C is also listed for the main window, there as "Copy". Only the window tells the
        // two lines apart, which is why the helper compares it too.
        QVERIFY(has(KeyWindow::Map, QStringLiteral("Ctrl+C"), QStringLiteral("Copy cells")));
        QVERIFY(has(KeyWindow::Map, QStringLiteral("Middle button"),
                    QStringLiteral("Pick the cell's character and colours")));
        // Every command with keys is there, named.
        for (const Command& command : EditorCommands())
            if (command.shortcut.reach != Shortcut::Reach::None)
                QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const KeyLine& line) {
                    // Only the first key of each command is searched for, and as a substring.
                    // front() requires ShortcutKeys to return at least one key for every reach but
                    // None.
                    return !line.action.isEmpty() &&
                           line.keys.contains(
                               ShortcutKeys(command.shortcut).front().toString(QKeySequence::NativeText));
                }));
        // The windows follow each other in order, each once.
        for (std::size_t i = 1; i < lines.size(); ++i) QVERIFY(int(lines[i - 1].window) <= int(lines[i].window));

        f_->choose(CommandId::KeysAndMouse);
        QWidget* window = nullptr;
        // The window is found by its title among the visible top-level widgets. This works only
        // because choosing the command returns while the window is still open; a blocking dialog
        // would never let the test get here.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == QStringLiteral("Keys and mouse")) window = top;
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), &f_->mainWindow());
        window->close();

        const QString about = AboutText();
        // The newline is part of the comparison, so the version has to end the first line and a
        // longer version string that begins the same way does not pass.
        QVERIFY(about.startsWith(QStringLiteral("tilbex ") + QString::fromLatin1(kTilbexVersion) + QLatin1Char('\n')));
        for (const char* part : {"Qt 6.", "C64 CAPS", "Microsha(USSR)", "BDF font"})
            QVERIFY2(about.contains(QString::fromUtf8(part)), part);
    }

    void dragModeItemsMoveTheCheckMark() {
        QAction* swap = FindMenuAction(*f_->mainWindow().menuBar(), CommandId::DragModeSwap);
        QAction* copy = FindMenuAction(*f_->mainWindow().menuBar(), CommandId::DragModeCopy);
        // Each item is triggered twice in a row. The second time it is already checked and must
        // stay so: choosing the current mode again may not clear its mark or leave both items
        // unchecked.
        for (const auto& [chosen, swapChecked] :
             {std::pair{copy, false}, std::pair{copy, false}, std::pair{swap, true}, std::pair{swap, true}}) {
            chosen->trigger();
            QCOMPARE(swap->isChecked(), swapChecked);
            QCOMPARE(copy->isChecked(), !swapChecked);
        }
    }

    void menuItemsWorkByMouse() {
        QMenuBar& bar = *f_->mainWindow().menuBar();
        QMenu* charMenu = SubMenu(bar.actions(), QStringLiteral("Char"));
        QVERIFY(charMenu);
        // The click lands on the caption's rectangle in the bar, as a user's would, instead of
        // opening the menu by a call.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(charMenu->menuAction()).center());
        // QTRY_VERIFY keeps the event loop turning until the popup is shown, and does the same
        // below until it is hidden, so neither has to happen within the click itself.
        QTRY_VERIFY(charMenu->isVisible());
        QAction* invert = Item(*charMenu, QStringLiteral("Invert\tCtrl+I"));
        QTest::mouseClick(charMenu, Qt::LeftButton, {}, charMenu->actionGeometry(invert).center());
        QTRY_VERIFY(!charMenu->isVisible());
        QVERIFY(CurrentGlyphInverted());
        // A glyph pixel is 16 canvas pixels wide here, so (8, 8) is the middle of the top left
        // one.
        QCOMPARE(PixelAt(f_->glyphCanvas(), 8, 8), kWhite);
    }

    // The rows pick controls of different kinds, among them a text field and a slider that handle
    // keys of their own and could take the key before the shortcut does.
    void ctrlIInvertsWhicheverControlHasTheFocus_data() {
        QTest::addColumn<int>("focus");
        QTest::newRow("charset canvas") << int(ControlId::CharsetCanvas);
        QTest::newRow("row values field") << int(ControlId::RowValuesField);
        QTest::newRow("end slider") << int(ControlId::EndSlider);
        QTest::newRow("range box") << int(ControlId::RangeCheckBox);
    }
    void ctrlIInvertsWhicheverControlHasTheFocus() {
        QFETCH(int, focus);
        MainWindow& window = f_->mainWindow();
        // Without an active window, setFocus() only remembers the control and
        // QApplication::focusWidget() would not return it.
        window.activateWindow();
        QVERIFY(WaitUntilActive(&window));
        QWidget* control = window.control(ControlId(focus));
        control->setFocus();
        QCOMPARE(QApplication::focusWidget(), control);
        // On key-down, and again on every auto-repeat of the held key.
        PressKey(window.windowHandle(), Qt::Key_I, Qt::ControlModifier, false);
        QVERIFY(CurrentGlyphInverted());
        QCOMPARE(PixelAt(f_->glyphCanvas(), 8, 8), kWhite);
        // Each repeat inverts once more: the first press makes the glyph solid, the first repeat
        // blanks it and the second makes it solid again. The release that follows must change
        // nothing.
        PressKey(window.windowHandle(), Qt::Key_I, Qt::ControlModifier, true);
        QVERIFY(!CurrentGlyphInverted());
        PressKey(window.windowHandle(), Qt::Key_I, Qt::ControlModifier, true);
        QVERIFY(CurrentGlyphInverted());
        QTest::simulateEvent(window.windowHandle(), false, Qt::Key_I, Qt::ControlModifier, QString(), false);
        QVERIFY(CurrentGlyphInverted());
        // The field follows the glyph: eight full rows read as eight times 255, even in the run
        // where the field itself has the focus.
        QCOMPARE(window.rowValuesField->toPlainText(), QStringLiteral("255,255,255,255,255,255,255,255"));
        // The empty list makes the count below meaningful: exactly one request, caused by Ctrl+O,
        // which must work from the same control.
        QVERIFY(f_->dialogs.requests.isEmpty());
        QTest::keyClick(control, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f_->dialogs.requests.size(), 1);
    }

    void shortcutsSleepWhileTheMapWindowIsActive() {
        // Choosing a map size brings up the map window. The keys are sent only after it has become
        // active, as otherwise the main window's shortcuts could still respond.
        f_->choose(CommandId::MapZx);
        QVERIFY(WaitUntilActive(&f_->mapWindow()));
        QTest::keyClick(&f_->mapWindow(), Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(&f_->mapWindow(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!CurrentGlyphInverted());
        QVERIFY(f_->dialogs.requests.isEmpty());
    }

    void openAsksForFontOrMap() {
        f_->choose(CommandId::Open);
        // Filters are pairs of a caption and its patterns joined by "|", with ";" between
        // patterns. Their order matters: the chosen filter is reported by its position, with Font
        // at 0, Character map at 1 and All files last, at 9.
        const ScriptedDialogs::Request request{ScriptedDialogs::Kind::Open,
                                               QStringLiteral("Please choose file to load"), LastDirectory(f_->state),
                                               QStringLiteral("Font (*.fnt)|*.fnt|Character map (*.map)|*.map|"
                                                              "PC Screen Font (*.psf *.psfu *.psf.gz *.psfu.gz)|"
                                                              "*.psf;*.psfu;*.psf.gz;*.psfu.gz|"
                                                              "BDF font (*.bdf)|*.bdf|PNG sheet (*.png)|*.png|"
                                                              "C64 font with load address (*.64c *.prg)|*.64c;*.prg|"
                                                              "PCF font (*.pcf *.pcf.gz)|*.pcf;*.pcf.gz|"
                                                              "tilbex project (*.tilbex)|*.tilbex|"
                                                              "All files tilbex reads (*.fnt *.map *.psf *.psfu "
                                                              "*.psf.gz *.psfu.gz *.bdf *.png *.64c *.prg *.pcf "
                                                              "*.pcf.gz *.tilbex)|*.fnt;*.map;*.psf;*.psfu;*.psf.gz;"
                                                              "*.psfu.gz;*.bdf;*.png;*.64c;*.prg;*.pcf;*.pcf.gz;"
                                                              "*.tilbex|All files (*)|*"),
                                               0};
        // Comparing the whole list also proves that a single dialog was opened.
        QCOMPARE(f_->dialogs.requests, QList<ScriptedDialogs::Request>{request});
        // Before any file has been chosen, the folder offered is the working directory, with a
        // slash at its end.
        QCOMPARE(LastDirectory(f_->state), QDir::currentPath() + QLatin1Char('/'));
    }

    // The filter chosen, not the name, decides what a file is.
    void openLoadsByTheChosenFilter_data() {
        QTest::addColumn<int>("filter");
        QTest::newRow("map name, font filter") << 0;
        QTest::newRow("map name, map filter") << 1;
        // Font and map come first, then the entries of OpenFormats(), then the project filter and
        // the one for all files tilbex reads. With five formats the sum is 2 + 5 + 2 = 9, the
        // position of "All files". The sum moves along when a format is added.
        QTest::newRow("map name, all files") << 2 + int(OpenFormats().size()) + 2;
    }
    void openLoadsByTheChosenFilter() {
        QFETCH(int, filter);
        const QString path = dir_.filePath(QStringLiteral("screen.map"));
        // Sixteen bytes mean something under either reading. As a font they fill glyphs 0 and 1
        // with eight solid rows each; as a map they put code 255 into the first sixteen cells.
        QVERIFY(WriteBytes(path, QByteArray(16, '\xff')));
        // The map is 32 cells wide, so the sixteen cells all lie in its first row and cell 16 is
        // the first one a map file leaves alone.
        f_->choose(CommandId::MapZx);
        f_->dialogs.AnswerWith(path, filter);
        f_->choose(CommandId::Open);
        QVERIFY(f_->dialogs.messages.isEmpty());
        QCOMPARE(LastDirectory(f_->state), dir_.path() + QLatin1Char('/'));
        if (filter == 0) {
            QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 1), (GlyphRows{255, 255, 255, 255, 255, 255, 255, 255}));
            // Glyphs are 16 pixels wide on the charset canvas, so x = 16 is the left edge of glyph
            // 1.
            QCOMPARE(PixelAt(f_->charsetCanvas(), 16, 0), kWhite);
            QCOMPARE(PixelAt(f_->mapCanvas(), 8, 0), kWhite);  // map cell (1, 0) holds code 1
            // A font leaves the map alone: cell 15 still holds its own number from the initial
            // fill.
            QCOMPARE(CellAt(f_->state.doc.map, 15, 0), 15);
        } else {
            QCOMPARE(f_->state.doc.glyphs, GlyphTable{});
            QCOMPARE(CellAt(f_->state.doc.map, 15, 0), 255);
            // The short file ends at cell 15. The next cell keeps the code it had, so loading does
            // not clear the rest of the map.
            QCOMPARE(CellAt(f_->state.doc.map, 16, 0), 16);
            QCOMPARE(PixelAt(f_->mapCanvas(), 8 * 15, 0), kBlack);  // glyph 255 is empty
        }
        // Only one answer was scripted, so this second dialog gets none. Its request still shows
        // that it starts in the folder of the file just loaded.
        f_->choose(CommandId::Open);  // cancelled
        QCOMPARE(f_->dialogs.requests.last().folder, dir_.path() + QLatin1Char('/'));
    }

    void savesGoToTheFileOperations() {
        // Neither name has an extension. The saves add ".fnt" and ".map", as the reads below show.
        const QString font = dir_.filePath(QStringLiteral("font"));
        const QString map = dir_.filePath(QStringLiteral("screen"));
        f_->choose(CharsetItem("zx-spectrum"));
        f_->dialogs.AnswerWith(font);
        f_->choose(CommandId::SaveIbm256);
        QCOMPARE(ReadBytes(font + QStringLiteral(".fnt")), TableBytes(f_->state.doc.glyphs));
        f_->dialogs.AnswerWith(map);
        f_->choose(CommandId::SaveCharacterMap);
        // No map size was chosen, so this is the initial map of 40 by 24 cells at one byte each,
        // 960 bytes.
        QCOMPARE(ReadBytes(map + QStringLiteral(".map")).size(), 40 * 24);
        // Row 10, column 1 is code 10 * 16 + 1 = 161. Codes 161 to 255 are 95 characters, one
        // fewer than the 96 of the smaller save, and both saves are refused from here.
        Click(f_->charsetCanvas(), CellCentre(1, 10));  // code 161
        f_->choose(CommandId::SaveZx96);
        f_->choose(CommandId::SaveAtari128);
        QCOMPARE(f_->dialogs.messages,
                 (QList<ScriptedDialogs::Message>{{QStringLiteral("Save File"), QStringLiteral("out of size")},
                                                  {QStringLiteral("Save File"), QStringLiteral("out of size")}}));
    }

    void clearAllCharsetEmptiesEveryView() {
        f_->choose(CharsetItem("ibm-pc-cga"));
        f_->choose(CommandId::ClearAllCharset);
        QCOMPARE(f_->state.doc.glyphs, GlyphTable{});
        // Column 11 of row 13 is code 13 * 16 + 11 = 219, the full block in the IBM PC set. Its
        // corner is lit while the charset is loaded and black only once it has been cleared.
        QCOMPARE(PixelAt(f_->charsetCanvas(), 16 * 11, 16 * 13), kBlack);
        QCOMPARE(PixelAt(f_->mapCanvas(), 0, 0), kBlack);
    }

    // The ids are the command numbers of the Charset menu.
    void presetRepaintsAllThreeViewsInItsColours_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<Rgb>("paper");
        QTest::addColumn<Rgb>("ink");
        QTest::newRow("IBM PC CGA") << 23 << Rgb{0, 0, 0} << Rgb{255, 255, 255};
        QTest::newRow("C64 CAPS") << 24 << Rgb{46, 44, 155} << Rgb{112, 109, 235};
        QTest::newRow("Atari XL") << 25 << Rgb{1, 78, 157} << Rgb{97, 174, 253};
        QTest::newRow("IBM PC 866") << 26 << Rgb{0, 0, 0} << Rgb{255, 255, 255};
        QTest::newRow("ZX Spectrum") << 27 << Rgb{203, 203, 203} << Rgb{0, 0, 0};
        QTest::newRow("ZX80") << 28 << Rgb{255, 255, 255} << Rgb{0, 0, 0};
        QTest::newRow("Microsha(USSR)") << 29 << Rgb{0, 0, 0} << Rgb{255, 255, 255};
        QTest::newRow("Jupiter Ace") << 30 << Rgb{0, 0, 0} << Rgb{255, 255, 255};
    }
    void presetRepaintsAllThreeViewsInItsColours() {
        QFETCH(int, id);
        QFETCH(Rgb, paper);
        QFETCH(Rgb, ink);
        // A glyph with both ink and paper, current and filling the map.
        Click(f_->charsetCanvas(), CellCentre(1, 4));
        // Filled before the preset is chosen, so the map check shows that a preset repaints cells
        // already in place. The click chose code 4 * 16 + 1 = 65.
        f_->choose(CommandId::FillMap);
        f_->choose(CommandId(id));
        QCOMPARE(f_->state.doc.colors.paper, paper);
        QCOMPARE(f_->state.doc.colors.ink, ink);
        const GlyphRows glyph = GlyphBytes(f_->state.doc.glyphs, 65);
        int seen = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The leftmost pixel is the highest bit: x = 0 tests 128 and x = 7 tests 1.
                const QRgb expected = ToRgb(glyph[y] & (128 >> x) ? ink : paper);
                // Glyph 65 starts at (16, 64), and each of its pixels covers 2 by 2 on this
                // canvas.
                QCOMPARE(PixelAt(f_->charsetCanvas(), 16 + 2 * x, 64 + 2 * y), expected);
                // Each glyph pixel is a 16 by 16 square here, and adding 8 reads its middle, away
                // from the edges.
                QCOMPARE(PixelAt(f_->glyphCanvas(), 16 * x + 8, 16 * y + 8), expected);
                // At zoom 1x a cell is 8 pixels wide, so this reads cell (5, 3), which stands for
                // any cell since the whole map was filled.
                QCOMPARE(PixelAt(f_->mapCanvas(), 8 * 5 + x, 8 * 3 + y), expected);
                // Ink sets bit 1 and paper sets bit 2. The final 3 proves that both occurred,
                // since a glyph of a single colour would leave the other one unchecked.
                seen |= glyph[y] & (128 >> x) ? 1 : 2;
            }
        QCOMPARE(seen, 3);
    }

    void startUpLoadsTheOnlyArgument_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("one font") << 1 << true << true;
        QTest::newRow("two arguments") << 2 << true << false;
        QTest::newRow("missing font") << 1 << false << false;
    }
    void startUpLoadsTheOnlyArgument() {
        QFETCH(int, count);
        QFETCH(bool, exists);
        QFETCH(bool, loaded);
        const QString path = dir_.filePath(QStringLiteral("start.fnt"));
        // The directory is shared by the rows, so the file of an earlier row would otherwise still
        // be there when the row for a missing font runs.
        QFile::remove(path);
        if (exists) QVERIFY(WriteBytes(path, QByteArray(16, '\x0f')));
        // Destroys the fixture made by init first, so that two sets of windows never exist at
        // once.
        f_.reset();
        // This constructor repeats the path count times, so two arguments are the same file named
        // twice.
        f_ = std::make_unique<EditorFixture>(QStringList(count, path));
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 1)[7], loaded ? 0x0f : 0);
        // x = 24 is pixel 4 of glyph 1 and y = 14 is its row 7. In the byte 0x0f the right half is
        // set, and pixel 4 is the first one in it.
        QCOMPARE(PixelAt(f_->charsetCanvas(), 16 + 8, 14), loaded ? kWhite : kBlack);
        // Two arguments are ignored without a message; only a missing file is reported. That is
        // why this depends on exists and not on loaded.
        QCOMPARE(f_->dialogs.messages.isEmpty(), exists);
        if (!exists)
            QCOMPARE(f_->dialogs.messages.first(), (ScriptedDialogs::Message{QStringLiteral("No file"), path}));
        // Holds for every row: whatever became of the argument, the map starts at 40 by 24.
        QCOMPARE(f_->state.doc.map.cols, 40);
        QCOMPARE(f_->state.doc.map.rows, 24);
        QCOMPARE(f_->state.mirror[6], 96);
        QVERIFY(f_->state.mapAvailable);
    }

    void composeTitleShowsCodePageCharacter_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        // The title gives the code in decimal and as two hex digits. The rows for codes 0 and 7
        // have no quoted character after them, while those from 32 up do.
        QTest::newRow("0") << 0 << "tilbex v2 0.9 0($00)";
        QTest::newRow("7") << 7 << "tilbex v2 0.9 7($07)";
        QTest::newRow("32") << 32 << "tilbex v2 0.9 32($20)' '";
        QTest::newRow("65") << 65 << "tilbex v2 0.9 65($41)'A'";
        // Codes from 128 follow Windows code page 1252, where 128 is the euro sign and 159 is
        // U+0178. From 160 on, the code and the Unicode value are the same, as with 200.
        QTest::newRow("128") << 128 << QString("tilbex v2 0.9 128($80)'") + QChar(0x20AC) + "'";
        // Code page 1252 assigns nothing to 129, so the code itself serves as the character,
        // U+0081.
        QTest::newRow("129 unassigned") << 129 << QString("tilbex v2 0.9 129($81)'") + QChar(0x81) + "'";
        QTest::newRow("159") << 159 << QString("tilbex v2 0.9 159($9F)'") + QChar(0x178) + "'";
        QTest::newRow("200") << 200 << QString("tilbex v2 0.9 200($C8)'") + QChar(0xC8) + "'";
        QTest::newRow("255") << 255 << QString("tilbex v2 0.9 255($FF)'") + QChar(0xFF) + "'";
    }
    void composeTitleShowsCodePageCharacter() {
        QFETCH(int, code);
        QFETCH(QString, title);
        QCOMPARE(ComposeTitle(f_->state, CharCode(code)), title);
    }

    // Each canvas paints exactly its picture: asked for its drawing area only
    // (the way a new picture is shown) it skips its border, asked for the
    // whole widget it draws the border around the same picture.
    void paintedCanvasShowsItsPicture() {
        EditorFixture& f = *f_;
        // These steps give the pictures something to show: a coloured charset, a map, a drawn
        // glyph pixel and the pointer over a charset cell. Blank canvases could match even if
        // painting did nothing useful.
        f.choose(CharsetItem("c64-caps"));
        f.choose(CommandId::MapAtariC64);
        Press(f.glyphCanvas(), Qt::LeftButton, QPoint(5, 5));
        Release(f.glyphCanvas(), Qt::LeftButton, QPoint(5, 5));
        Move(f.charsetCanvas(), CellCentre(3, 3));
        for (Canvas* canvas : {&f.charsetCanvas(), &f.glyphCanvas(), &f.mapCanvas()}) {
            // QImage comparison takes the format into account as well as the pixels, so both grabs
            // are converted to one fixed format first.
            const QImage area = canvas->grab(canvas->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(area, canvas->picture());
            const QImage whole = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(whole.copy(canvas->contentsRect()), canvas->picture());
        }
    }

    // The windows' connections refer to the Views record, so it must
    // outlive them: whatever runs while the windows go down finds it whole.
    void windowsGoBeforeTheirViews() {
        // A fixture of its own, so that it can be destroyed in the middle of the test with the
        // outcome still observable afterwards.
        auto f = std::make_unique<EditorFixture>();
        int widthSeen = -1;
        Views& views = f->views();
        // destroyed is emitted while the canvas is going down. The handler reads the record
        // through a reference, which is valid only as long as the record outlives the canvas.
        QObject::connect(&f->charsetCanvas(), &QObject::destroyed,
                         [&views, &widthSeen] { widthSeen = views.overviewImage.width(); });
        f.reset();
        // The initial -1 would mean the handler never ran. 256 shows that it ran and found the
        // image still in place.
        QCOMPARE(widthSeen, 256);
    }

    void quitAndCloseEndTheEventLoop_data() {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("mapShown");
        QTest::newRow("Quit") << true << false;
        QTest::newRow("close box") << false << false;
        QTest::newRow("close box with map shown") << false << true;
    }
    void quitAndCloseEndTheEventLoop() {
        QFETCH(bool, quit);
        QFETCH(bool, mapShown);
        // Shows a second window. Qt's rule of quitting after the last window closes would not end
        // the loop while that one is open, so closing the main window has to be enough by itself.
        if (mapShown) f_->choose(CommandId::MapPc);
        // A Quit that fails to end the loop fails here at once instead of
        // leaving the suite waiting.
        QTimer failSafe;
        failSafe.setSingleShot(true);
        // The code 99 differs from the 0 expected of exec(), so a timeout makes that comparison
        // fail.
        QObject::connect(&failSafe, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        failSafe.start(5000);
        // A delay of 0 runs this as soon as the loop is turning. Called before exec(), a quit
        // would have no loop to end and would be lost.
        QTimer::singleShot(0, &f_->mainWindow(), [this, quit] {
            if (quit)
                f_->choose(CommandId::Quit);
            else
                f_->mainWindow().close();
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!f_->mainWindow().isVisible());
    }
};

// Provides main() with a QApplication, since the widgets module is in use, and runs the tests. The
// moc file is included after the class because a Q_OBJECT class defined in a source file needs its
// generated code in the same translation unit.
QTEST_MAIN(ShellTest)
#include "test_shell.moc"
