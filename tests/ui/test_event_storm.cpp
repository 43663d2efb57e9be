#include <QScreen>
// A seeded storm of random user events through the real windows: presses,
// moves and releases of all three buttons inside and far outside the three
// canvases, clicks, keys with and without auto-repeat, typing and cursor keys
// in the map window, slider steps, the range check box, the rotate buttons,
// the map window's close box, every menu command but Quit, the zooms
// included (the dialogs answer "cancel"), and the keys of the Edit menu.
// After every event the cursor, the map and its text cursor stay consistent
// and no glyph changes outside what the event may touch; after the whole
// storm, undoing every step gives back the starting glyphs, colours and map
// exactly, and redoing every step the final ones. A failure names the seed
// and the event index;
// TILBEX_STORM_SEED replays a seed, TILBEX_STORM_RANDOM_SEED gives the random
// one (the test script prints it), TILBEX_STORM_EVENTS sets the length.

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <random>

#include "editor_fixture.h"
#include "export_items.h"
#include "redraw.h"
#include "renderers.h"
#include "shell.h"

using namespace tilbex;

namespace {

constexpr int kDefaultEvents = 100000;
constexpr quint32 kFixedSeed = 20261222;

// Which glyphs an event is allowed to change.
// Pointer events reach whichever canvas holds the pointer grab, so they may
// paint the current glyph or, ending a drag, move one glyph onto another;
// one that a rotate button received (under the pointer beside a canvas, or
// through the button's grab after a press on it) may shift the range.
enum class Reach { None, Pointer, PointerOnButton, Range, FromCurrentCode, Anything };

struct Storm {
    EditorFixture& f;
    std::mt19937 random;
    QString last;  // the event just sent, for the failure message

    int Uniform(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }
    bool Chance(int percent) { return Uniform(1, 100) <= percent; }

    // Mostly inside the drawing area, sometimes just beyond an edge,
    // sometimes far away or negative.
    QPoint Position(const Canvas& canvas) {
        const QSize size = canvas.drawingSize();
        switch (Uniform(0, 9)) {
            case 0:
                return {Uniform(-40, size.width() + 40), Uniform(-40, size.height() + 40)};
            case 1:
                return {Uniform(-100000, 100000), Uniform(-100000, 100000)};
            case 2:
                return {Uniform(-16, -1), Uniform(0, size.height() - 1)};
            default:
                return {Uniform(0, size.width() - 1), Uniform(0, size.height() - 1)};
        }
    }

    Canvas& AnyCanvas() {
        const int pick = Uniform(0, f.mapWindow().isVisible() ? 2 : 1);
        return pick == 0 ? f.charsetCanvas() : pick == 1 ? f.glyphCanvas() : f.mapCanvas();
    }

    QString CanvasName(const Canvas& canvas) const {
        return &canvas == &f.charsetCanvas() ? "charset" : &canvas == &f.glyphCanvas() ? "glyph" : "map";
    }

    Reach PointerEvent() {
        Canvas& canvas = AnyCanvas();
        const QPoint pos = Position(canvas);
        const int buttonPick = Uniform(1, 100);
        const Qt::MouseButton button = buttonPick <= 60   ? Qt::LeftButton
                                       : buttonPick <= 85 ? Qt::RightButton
                                                          : Qt::MiddleButton;
        const int kind = Uniform(0, 4);
        last = QStringLiteral("%1 %2 button %3 at (%4, %5)")
                   .arg(QStringList{"press", "release", "click", "move", "move"}[kind], CanvasName(canvas))
                   .arg(int(button))
                   .arg(pos.x())
                   .arg(pos.y());
        switch (kind) {
            case 0:
                Press(canvas, button, pos);
                break;
            case 1:
                Release(canvas, button, pos);
                break;
            case 2:
                Click(canvas, pos);
                break;
            default:
                Move(canvas, pos);
                break;
        }
        return Reach::Pointer;
    }

    Reach KeyEvent() {
        static constexpr int kKeys[] = {Qt::Key_Left,   Qt::Key_Up,    Qt::Key_Right, Qt::Key_Down,   Qt::Key_Insert,
                                        Qt::Key_Delete, Qt::Key_A,     Qt::Key_Space, Qt::Key_Escape, Qt::Key_Tab,
                                        Qt::Key_Home,   Qt::Key_Enter, Qt::Key_I,     Qt::Key_Z};
        const int key = kKeys[Uniform(0, int(std::size(kKeys)) - 1)];
        if (key == Qt::Key_I) {
            last = "Ctrl+I";
            QTest::keyClick(&f.mainWindow(), Qt::Key_I, Qt::ControlModifier);
            return Reach::Range;
        }
        if (key == Qt::Key_Z) return EditKey();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f.charsetCanvas();
        const QEvent::Type type = Chance(50) ? QEvent::KeyPress : QEvent::KeyRelease;
        const bool autoRepeat = Chance(30);
        last = QStringLiteral("key %1 %2%3 to %4")
                   .arg(type == QEvent::KeyPress ? "down" : "up")
                   .arg(key, 0, 16)
                   .arg(autoRepeat ? " (repeat)" : "")
                   .arg(target->metaObject()->className());
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(target, &event);
        return (key == Qt::Key_Insert || key == Qt::Key_Delete) ? Reach::FromCurrentCode : Reach::None;
    }

    // What a user types into the map window: characters every set has, some
    // sets have and none has, and the keys that move the text cursor.
    Reach MapKeyEvent() {
        static const std::pair<Qt::Key, QString> kKeys[] = {
            {Qt::Key_A, "A"},         {Qt::Key_A, "a"},          {Qt::Key_4, "4"},       {Qt::Key_Space, " "},
            {Qt::Key_BraceLeft, "{"}, {Qt::Key_Eacute, "é"},     {Qt::Key_unknown, "Ж"}, {Qt::Key_sterling, "£"},
            {Qt::Key_unknown, "😀"},   {Qt::Key_Left, {}},        {Qt::Key_Right, {}},    {Qt::Key_Up, {}},
            {Qt::Key_Down, {}},       {Qt::Key_Home, {}},        {Qt::Key_End, {}},      {Qt::Key_Return, "\r"},
            {Qt::Key_Enter, "\r"},    {Qt::Key_Backspace, "\b"}, {Qt::Key_Tab, "\t"}};
        const auto& [key, text] = kKeys[Uniform(0, int(std::size(kKeys)) - 1)];
        const bool autoRepeat = Chance(20);
        last = QStringLiteral("map key %1 '%2'%3").arg(key, 0, 16).arg(text, autoRepeat ? " (repeat)" : "");
        QTest::simulateEvent(f.mapWindow().windowHandle(), true, key, {}, text, autoRepeat);
        if (!autoRepeat) QTest::simulateEvent(f.mapWindow().windowHandle(), false, key, {}, text, false);
        return Reach::None;
    }

    // The Edit menu's keys, sent to whichever control has the focus: in the
    // row values field Cut, Copy and Paste act on its text.
    Reach EditKey() {
        struct EditKeyReach {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            Reach reach;
        };
        static constexpr EditKeyReach kEditKeys[] = {
            {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, Reach::Anything},
            {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, Reach::Anything},
            {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, Reach::Anything},
            {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, Reach::Range},
            {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, Reach::None},
            {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, Reach::FromCurrentCode},
        };
        const EditKeyReach& key = kEditKeys[Uniform(0, int(std::size(kEditKeys)) - 1)];
        last = key.name;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f.mainWindow();
        QTest::keyClick(target, key.key, key.modifiers);
        return key.reach;
    }

    Reach SliderEvent() {
        QSlider* slider = Chance(50) ? f.mainWindow().beginSlider : f.mainWindow().endSlider;
        static constexpr QAbstractSlider::SliderAction kActions[] = {
            QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
            QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
            QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
        last = "slider";
        if (Chance(30))
            slider->setSliderPosition(Uniform(0, 255));
        else
            slider->triggerAction(kActions[Uniform(0, int(std::size(kActions)) - 1)]);
        return Reach::None;
    }

    Reach RotateButton() {
        QPushButton* buttons[] = {f.mainWindow().rotateLeftButton, f.mainWindow().rotateUpButton,
                                  f.mainWindow().rotateDownButton, f.mainWindow().rotateRightButton};
        QPushButton* button = buttons[Uniform(0, 3)];
        last = "button " + button->text();
        QTest::mouseClick(button, Qt::LeftButton);
        return Reach::Range;
    }

    static Reach CommandReach(CommandId command) {
        if (FindExportItem(command)) return Reach::None;
        switch (command) {
            case CommandId::Invert:
            case CommandId::RevertChar:
            case CommandId::ClearCharacter:
            case CommandId::ShiftLeft:
            case CommandId::ShiftRight:
            case CommandId::ShiftUp:
            case CommandId::ShiftDown:
                return Reach::Range;
            case CommandId::ClearAllCharset:
            case CommandId::Undo:
            case CommandId::Redo:
                return Reach::Anything;
            case CommandId::MapZoom1x:
            case CommandId::MapZoom2x:
            case CommandId::MapZoom3x:
            case CommandId::MapZoom4x:
                return Reach::None;
            case CommandId::Cut:
                return Reach::Range;
            case CommandId::Paste:
                return Reach::FromCurrentCode;
            default:
                return int(command) >= 23 ? Reach::Anything : Reach::None;
        }
    }

    // Half the zoom choices go back to 1x, so that the storm spends most of
    // its events on pictures of the sizes users mostly see.
    CommandId AnyCommand() {
        static constexpr CommandId kZooms[] = {CommandId::MapZoom1x, CommandId::MapZoom1x, CommandId::MapZoom1x,
                                               CommandId::MapZoom2x, CommandId::MapZoom3x, CommandId::MapZoom4x};
        if (Chance(10)) return kZooms[Uniform(0, int(std::size(kZooms)) - 1)];
        // The exports ask for a file name, which the script cancels.
        if (Chance(5)) {
            const std::vector<ExportItem> items = ExportItems();
            return items[std::size_t(Uniform(0, int(items.size()) - 1))].command;
        }
        return Chance(80) ? static_cast<CommandId>(Uniform(0, 30)) : static_cast<CommandId>(Uniform(100, 104));
    }

    Reach MenuCommand() {
        CommandId command;
        do command = AnyCommand();
        while (command == CommandId::Quit);
        last = QStringLiteral("command %1").arg(int(command));
        f.choose(command);
        return CommandReach(command);
    }

    Reach Next() {
        const int kind = Uniform(0, 99);
        if (kind < 55) return PointerEvent();
        if (kind < 68) return KeyEvent();
        if (kind < 75) return f.mapWindow().isVisible() ? MapKeyEvent() : KeyEvent();
        if (kind < 83) return SliderEvent();
        if (kind < 86) {
            last = "range check box";
            QTest::mouseClick(f.mainWindow().rangeCheckBox, Qt::LeftButton);
            return Reach::None;
        }
        if (kind < 89) return RotateButton();
        if (kind < 98) return MenuCommand();
        if (kind < 99) {
            last = "close map window";
            f.mapWindow().close();
            return Reach::None;
        }
        last = "process events";
        QCoreApplication::processEvents();  // lets the canvases paint
        return Reach::None;
    }
};

struct Before {
    int code;
    GlyphRange range;
    DragState drag;
};

bool Allowed(Reach reach, const Before& before, const QList<int>& changed) {
    const auto count = changed.size();
    const auto within = [&](auto inside) { return std::all_of(changed.begin(), changed.end(), inside); };
    switch (reach) {
        case Reach::None:
            return count == 0;
        case Reach::Pointer:
            // Painting touches the current glyph; ending a drag swaps the
            // source with the target or copies it there.
            return within([&](int c) { return c == before.code; }) ||
                   (before.drag.dragging && count <= 2 && (count == 1 || changed.contains(before.drag.source)));
        case Reach::PointerOnButton:
            return Allowed(Reach::Pointer, before, changed) || Allowed(Reach::Range, before, changed);
        case Reach::Range:
            return within([&](int c) { return c >= before.range.from && c <= before.range.to; });
        case Reach::FromCurrentCode:
            return within([&](int c) { return c >= before.code; });
        case Reach::Anything:
            return true;
    }
    return false;
}

QList<int> ChangedGlyphs(const GlyphTable& before, const GlyphTable& after) {
    QList<int> changed;
    for (int c = 0; c < kGlyphCount; ++c)
        if (!std::equal(before.begin() + 8 * c, before.begin() + 8 * c + 8, after.begin() + 8 * c)) changed << c;
    return changed;
}

// The overview and the map, drawn only where they changed, must look
// exactly as drawn whole. A stale cell stays stale until a full redraw, so
// checking every few events finds it.
QString StalePicture(EditorFixture& f) {
    QImage overview(f.views().overviewImage.size(), QImage::Format_RGB32);
    DrawOverviewImage(f.state, overview);
    if (overview != f.views().overviewImage) return QStringLiteral("the overview differs from a full drawing");
    if (f.views().mapShown.picture.pictureKey == 0) return {};  // not drawn until the first redraw
    QImage map(f.mapCanvas().picture().size(), QImage::Format_RGB32);
    map.fill(Qt::white);
    const TextCursorFrame shown = f.state.mapInsertMode ? TextCursorFrame::Insert : TextCursorFrame::Shown;
    DrawCharMap(f.state, map, nullptr,
                f.views().textCursorShown && f.mapWindow().isActiveWindow() ? shown : TextCursorFrame::Hidden,
                MapSelection(f.state), f.mapCanvas().pictureArea().topLeft() / (8 * f.state.mapZoom));
    if (map != f.mapCanvas().picture()) return QStringLiteral("the map differs from a full drawing");
    return {};
}

// The part of the state that undo covers, for comparing whole documents.
using Document = Document;

// Chooses the menu item as long as it is enabled; returns how often.
std::size_t ChooseWhileEnabled(EditorFixture& f, CommandId command) {
    QAction& item = *FindMenuAction(*f.mainWindow().menuBar(), command);
    std::size_t count = 0;
    for (; item.isEnabled(); ++count) item.trigger();
    return count;
}

QString Invariant(EditorFixture& f) {
    const AppState& state = f.state;
    const GlyphCursor& cursor = state.cursor;
    if (cursor.column < 0 || cursor.column > 15 || cursor.row < 0 || cursor.row > 15)
        return QStringLiteral("cursor cell (%1, %2) left the grid").arg(cursor.column).arg(cursor.row);
    if (cursor.code != 16 * cursor.row + cursor.column)
        return QStringLiteral("code %1 is not cell (%2, %3)").arg(cursor.code).arg(cursor.column).arg(cursor.row);
    const bool presetSize = std::any_of(kMapPresets.begin(), kMapPresets.end(), [&](const MapPreset& p) {
        return p.cols == state.doc.map.cols && p.rows == state.doc.map.rows;
    });
    if (!presetSize) return QStringLiteral("map size %1 x %2").arg(state.doc.map.cols).arg(state.doc.map.rows);
    const MapTextCursor text = state.mapCursor;
    if (text.x < 0 || text.x >= state.doc.map.cols || text.y < 0 || text.y >= state.doc.map.rows)
        return QStringLiteral("text cursor (%1, %2) off the map").arg(text.x).arg(text.y);
    if (state.mapZoom < kMinMapZoom || state.mapZoom > kMaxMapZoom) return QStringLiteral("zoom %1").arg(state.mapZoom);
    // From the first size or zoom choice on, the window fits the zoomed map,
    // or scrolls it within the screen when it is larger.
    const QSize zoomed(8 * state.mapZoom * state.doc.map.cols, 8 * state.mapZoom * state.doc.map.rows);
    const QSize screen = f.mapWindow().screen()->availableGeometry().size();
    const QSize window = f.mapWindow().size();
    const bool larger = zoomed.width() > screen.width() || zoomed.height() > screen.height();
    const bool fitting = window == zoomed || (larger && window == window.boundedTo(screen));
    if (f.views().mapWindowPlaced && (f.mapCanvas().drawingSize() != zoomed || !fitting))
        return QStringLiteral("map window %1 x %2 at zoom %3")
            .arg(f.mapWindow().width())
            .arg(f.mapWindow().height())
            .arg(state.mapZoom);
    return {};
}

}  // namespace

class EventStormTest : public QObject {
    Q_OBJECT
private slots:
    void storm_data() {
        QTest::addColumn<quint32>("seed");
        const QByteArray replay = qgetenv("TILBEX_STORM_SEED");
        if (!replay.isEmpty()) {
            QTest::newRow("replay") << replay.toUInt();
            return;
        }
        const QByteArray given = qgetenv("TILBEX_STORM_RANDOM_SEED");
        const quint32 fresh = given.isEmpty() ? std::random_device{}() : given.toUInt();
        qInfo("event storm: fixed seed %u, random seed %u", kFixedSeed, fresh);
        QTest::addRow("seed %u", kFixedSeed) << kFixedSeed;
        QTest::addRow("seed %u", fresh) << fresh;
    }
    void storm() {
        QFETCH(quint32, seed);
        const int events = qEnvironmentVariableIsSet("TILBEX_STORM_EVENTS")
                               ? qEnvironmentVariableIntValue("TILBEX_STORM_EVENTS")
                               : kDefaultEvents;
        EditorFixture f;
        QVERIFY(WaitUntilActive(&f.mainWindow()));
        // A press beside a canvas can open a menu of the menu bar, which
        // would take the following clicks, or a widget's context menu, which
        // runs its own loop: both are dismissed, as a user would.
        const auto dismissPopups = [] {
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        };
        QTimer popupWatch;
        QObject::connect(&popupWatch, &QTimer::timeout, dismissPopups);
        popupWatch.start(20);
        // Which widget got a pointer event is known for sure only from the
        // widget itself.
        bool rotateButtonClicked = false;
        for (QPushButton* button : {f.mainWindow().rotateLeftButton, f.mainWindow().rotateUpButton,
                                    f.mainWindow().rotateDownButton, f.mainWindow().rotateRightButton})
            QObject::connect(button, &QPushButton::clicked, [&rotateButtonClicked] { rotateButtonClicked = true; });
        // The start of the history; an open stroke would not be one yet.
        Document start = f.state.doc;
        Storm storm{f, std::mt19937(seed), {}};
        for (int i = 0; i < events; ++i) {
            dismissPopups();
            const GlyphTable before = f.state.doc.glyphs;
            const Before context{f.state.cursor.code, CurrentGlyphRange(f.state.range, f.state.cursor), f.state.drag};
            rotateButtonClicked = false;
            Reach reach = storm.Next();
            if (reach == Reach::Pointer && rotateButtonClicked) reach = Reach::PointerOnButton;
            const QList<int> changed = ChangedGlyphs(before, f.state.doc.glyphs);
            QString fault = Invariant(f);
            if (fault.isEmpty() && i % 8 == 0) fault = StalePicture(f);
            if (fault.isEmpty() && !Allowed(reach, context, changed))
                fault = QStringLiteral("%1 glyphs from %2 changed, beyond what it may touch (code %3, range %4-%5)")
                            .arg(changed.size())
                            .arg(changed.front())
                            .arg(context.code)
                            .arg(context.range.from)
                            .arg(context.range.to);
            if (!fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1, event %2 (%3): %4").arg(seed).arg(i).arg(storm.last, fault)));
        }
        dismissPopups();
        // A stroke still held at the end is closed by the first undo.
        const Document end = f.state.doc;
        // The storm's own undo keys may leave steps to redo beyond the end,
        // unless an edit still open has changed the document: closing it
        // makes them unreachable.
        const EditHistory& history = f.state.history;
        const bool openChange = history.open && history.before != f.state.doc;
        const std::size_t beyondEnd = openChange ? 0 : history.steps.size() - history.done;
        const std::size_t undone = ChooseWhileEnabled(f, CommandId::Undo);
        // The size commands are no steps: undo leaves the size the storm chose last.
        start.map.cols = end.map.cols;
        start.map.rows = end.map.rows;
        QVERIFY2(f.state.doc == start, qPrintable(QStringLiteral("seed %1: undoing all %2 steps does not give "
                                                                 "back the start")
                                                      .arg(seed)
                                                      .arg(undone)));
        QAction& redo = *FindMenuAction(*f.mainWindow().menuBar(), CommandId::Redo);
        std::size_t redone = 0;
        for (; redone < undone && redo.isEnabled(); ++redone) redo.trigger();
        QCOMPARE(redone, undone);
        QVERIFY2(f.state.doc == end, qPrintable(QStringLiteral("seed %1: redoing all %2 steps does not give "
                                                               "the end")
                                                    .arg(seed)
                                                    .arg(redone)));
        QCOMPARE(ChooseWhileEnabled(f, CommandId::Redo), beyondEnd);
        qInfo("seed %u: %zu steps undone and redone", seed, undone);
    }
};

QTEST_MAIN(EventStormTest)
#include "test_event_storm.moc"
