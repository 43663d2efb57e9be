#pragma once

#include <QKeySequence>
#include <QList>
#include <functional>
#include <span>
#include <vector>

#include "app_state.h"
#include "charset_presets.h"
#include "command_ids.h"
#include "glyph_ops.h"

namespace tilbex {

struct Views;

// The keys that issue a command, and where they do.
struct Shortcut {
    enum class Reach {
        None,
        MainWindow,      // a key of the main window, repeating while held, whatever has the focus there
        MainWindowItem,  // the menu item's key while the main window is active
        BothWindows,     // the menu item's key in the main window and the map window
        MapWindow,       // a key of the map window while it is active
    };
    Reach reach = Reach::None;
    // The platform's keys for the action, where Qt has one that means it.
    QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
    QList<QKeySequence> keys = {};  // besides the standard's
};

// The standard's keys, then the other keys it does not already have.
QList<QKeySequence> ShortcutKeys(const Shortcut& shortcut);

// One command of the menus and shortcuts: what it runs and its keys.
struct Command {
    CommandId id;
    std::function<void(AppState&, Views&)> run;
    Shortcut shortcut = {};
};

// Every command, one row each: the machines' Charset and Compare with items
// from machines, the Export items from the format table.
std::vector<Command> CommandTable(std::span<const CharsetPreset> machines = AllPresets());

// The table of the built-in machines, made once.
const std::vector<Command>& EditorCommands();

// File, Open: the filter chosen in the dialog, not the file's extension,
// decides between font, map and project.
void OpenCommand(AppState& state, Views& views);

// The transform on CurrentGlyphRange as one edit (menu items, Ctrl+I and
// the four rotate buttons).
void TransformGlyphs(AppState& state, Views& views, GlyphOp op);

// Every menu command and keyboard shortcut; nothing for a number that is no
// command's.
void RunCommand(AppState& state, Views& views, CommandId command);

}  // namespace tilbex
