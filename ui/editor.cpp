#include "editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include "canvas.h"
#include "char_map_view.h"
#include "charset_view.h"
#include "draw_tools.h"
#include "file_commands.h"
#include "font_file.h"
#include "glyph_editor_view.h"
#include "last_directory.h"
#include "main_window.h"
#include "map_colours_menu.h"
#include "map_size.h"
#include "map_window.h"
#include "menu_table.h"
#include "project_file.h"
#include "recent_files.h"
#include "redraw.h"
#include "shell.h"
#include "tile_commands.h"
#include "tiles_window.h"
#include "usage_commands.h"

namespace tilbex {

namespace {

void CentreOnScreen(QWidget& window) {
    const QRect screen = window.screen()->availableGeometry();
    window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen).topLeft());
}

// Each command's keys from the command table. Main window keys act on
// key-down and on every auto-repeat while the main window is active,
// whichever of its controls has the focus, and never while the map window
// is; the map window's keys while it is active; the menu items' keys act
// from their window or from both.
void BindShortcuts(AppState& state, Views& views) {
    const QMenuBar& bar = *views.mainWindow->menuBar();
    for (const Command& command : EditorCommands()) {
        const QList<QKeySequence> keys = ShortcutKeys(command.shortcut);
        switch (command.shortcut.reach) {
            case Shortcut::Reach::None:
                break;
            case Shortcut::Reach::MainWindow:
            case Shortcut::Reach::MapWindow:
            case Shortcut::Reach::BothWindowsKey: {
                const bool map = command.shortcut.reach == Shortcut::Reach::MapWindow;
                const bool both = command.shortcut.reach == Shortcut::Reach::BothWindowsKey;
                auto* shortcut = new QShortcut(map ? static_cast<QWidget*>(views.mapWindow) : views.mainWindow);
                shortcut->setKeys(keys);
                shortcut->setContext(both ? Qt::ApplicationShortcut : Qt::WindowShortcut);
                shortcut->setAutoRepeat(!map);
                QObject::connect(shortcut, &QShortcut::activated, shortcut,
                                 [&state, &views, id = command.id] { RunCommand(state, views, id); });
                break;
            }
            case Shortcut::Reach::MainWindowItem:
            case Shortcut::Reach::BothWindows: {
                QAction* item = FindMenuAction(bar, command.id);
                item->setShortcuts(keys);
                item->setShortcutContext(command.shortcut.reach == Shortcut::Reach::BothWindows
                                             ? Qt::ApplicationShortcut
                                             : Qt::WindowShortcut);
                break;
            }
        }
    }
}

// Which window the user worked in last: a click or a key in the map window
// makes the Edit menu act on map cells, one in the main window (its menu bar
// and menus aside, which are how the Edit menu itself is reached) on glyphs.
// A key's shortcut is looked up before the key arrives, so the look-up
// counts as the key.
class LastWorkedWindow : public QObject {
public:
    LastWorkedWindow(QObject* parent, Views& views) : QObject(parent), views_(views) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || qobject_cast<QMenuBar*>(widget) || qobject_cast<QMenu*>(widget)) return false;
        const QWidget* window = widget->window();
        if (window == views_.mapWindow) views_.mapWorkedLast = true;
        if (window == views_.mainWindow) views_.mapWorkedLast = false;
        return false;
    }

private:
    Views& views_;
};

// A text field claims the undo and redo keys for its own typing. The row
// values field's typing is never read, so the keys go on to the actions and
// undo the editor's steps; its Cut, Copy and Paste keys stay its own.
class HistoryKeysToWindow : public QObject {
public:
    HistoryKeysToWindow(QObject* parent, const QAction& undo, const QAction& redo)
        : QObject(parent), undo_(undo), redo_(redo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        if (undo_.shortcuts().contains(pressed) || redo_.shortcuts().contains(pressed)) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    const QAction& undo_;
    const QAction& redo_;
};

void BuildMenuAndShortcuts(AppState& state, Views& views) {
    QMenuBar& bar = *views.mainWindow->menuBar();
    BuildMenu(bar, [&state, &views](CommandId command) { RunCommand(state, views, command); });
    views.dragSwapItem = FindMenuAction(bar, CommandId::DragModeSwap);
    views.dragCopyItem = FindMenuAction(bar, CommandId::DragModeCopy);
    views.undoItem = FindMenuAction(bar, CommandId::Undo);
    views.redoItem = FindMenuAction(bar, CommandId::Redo);
    FindColourItems(views);
    FindDrawItems(state, views);
    ShowMachineColours(state, views);
    ShowHistory(state, views);
    ShowComparison(state, views);
    QPlainTextEdit* field = views.mainWindow->rowValuesField;
    field->installEventFilter(new HistoryKeysToWindow(field, *views.undoItem, *views.redoItem));
}

void ConnectRotateButtons(AppState& state, Views& views) {
    const MainWindow& window = *views.mainWindow;
    const std::pair<QPushButton*, GlyphOp> buttons[] = {
        {window.rotateLeftButton, GlyphOp::RotateLeft},
        {window.rotateRightButton, GlyphOp::RotateRight},
        {window.rotateUpButton, GlyphOp::RotateUp},
        {window.rotateDownButton, GlyphOp::RotateDown},
    };
    for (const auto& [button, op] : buttons)
        QObject::connect(button, &QPushButton::clicked, button,
                         [&state, &views, op] { TransformGlyphs(state, views, op); });
}

}  // namespace

Editor::Editor() = default;
Editor::~Editor() = default;

std::unique_ptr<Editor> StartEditor(AppState& state, Dialogs& dialogs, const QStringList& arguments) {
    auto editor = std::make_unique<Editor>();
    Views& views = editor->views;
    views.dialogs = &dialogs;
    InitLastDirectory(state);

    editor->mainWindow = std::make_unique<MainWindow>(QString::fromStdString(state.titleBase));
    views.mainWindow = editor->mainWindow.get();
    CentreOnScreen(*views.mainWindow);
    views.mainWindow->show();

    // A run starts from 256 empty glyphs, then the one font argument at code
    // 0; a project argument opens once the map window exists.
    ClearTable(state.doc.glyphs);
    const bool projectArgument = arguments.size() == 1 && IsProjectFile(arguments.front());
    if (arguments.size() == 1 && !projectArgument && LoadFontFile(state, dialogs, arguments.front())) {
        RememberRecentFile(arguments.front(), QString::fromLatin1(kRecentRawFont));
        state.lastFontPath = arguments.front().toStdString();
    }

    views.overviewImage = QImage(256, 256, QImage::Format_RGB32);
    RenderOverview(state, views);
    RenderGlyphEditor(state, views);

    BuildMenuAndShortcuts(state, views);
    views.mainWindow->charsetCanvas->acceptFileDrops();
    BuildMirrorTable(state.mirror);

    SetVisibleSize(state.doc.map, 40, 24);
    InitMapPattern(state.doc.map);

    // Hidden until a map size is chosen; first drawn by the next redraw.
    editor->mapWindow = std::make_unique<MapWindow>(views.mainWindow);
    views.mapWindow = editor->mapWindow.get();
    PlaceMapWindow(views);
    state.mapAvailable = true;
    BindShortcuts(state, views);

    ConnectCharsetView(state, views);
    ConnectGlyphEditor(state, views);
    ConnectCharMap(state, views);
    editor->tilesWindow = std::make_unique<TilesWindow>();
    views.tilesWindow = editor->tilesWindow.get();
    ConnectTilesWindow(state, views);
    ConnectRotateButtons(state, views);
    ConnectRecentFilesMenu(views);
    if (projectArgument) OpenProjectAtStart(state, views, arguments.front());

    views.mainWindow->mayClose = [&state, &views] { return MayDiscardProject(state, views); };
    qApp->installEventFilter(new LastWorkedWindow(views.mainWindow, views));
    views.mainWindow->charsetCanvas->setFocus();
    return editor;
}

}  // namespace tilbex
