#pragma once

#include <array>
#include <functional>

#include "command_ids.h"

class QAction;
class QMenuBar;

struct MenuEntry {
    enum class Kind { Menu, Item, Separator };
    enum class Check { None, Unchecked, Checked };

    Kind kind;
    const char* text;   // "\t" starts a shortcut hint, which binds no key by itself
    CommandId command;  // items only
    int parent;         // index of the enclosing Menu entry, -1 for the menu bar
    Check check = Check::None;
};

// The whole menu of the main window in display order.
extern const std::array<MenuEntry, 44> kMenuTable;

// Fills the menu bar from kMenuTable. Each item keeps its command number in
// data(); choosing it calls run with that number.
void BuildMenu(QMenuBar& bar, const std::function<void(CommandId)>& run);

// The item of a built menu bar that issues command, or nullptr.
QAction* FindMenuAction(const QMenuBar& bar, CommandId command);
