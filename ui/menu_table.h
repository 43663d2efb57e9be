#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "charset_presets.h"
#include "command_ids.h"
#include "edit_history.h"

class QAction;
class QMenu;
class QMenuBar;

namespace tilbex {

// One line of the menu outline. depth says where it sits: 0 on the menu
// bar, 1 in a menu, 2 in a sub-menu; an entry belongs to the nearest menu
// above it that is one level shallower. Adding a menu or an item is adding
// a line; the Export items come from the format table (export_items.h),
// with a separator between the glyph and the map items, and the machines'
// items from the machine table, with a separator between menu groups.
struct MenuEntry {
    enum class Kind { Menu, Item, Separator, ExportItems, MachineItems };
    enum class Check { None, Unchecked, Checked };

    Kind kind;
    int depth;
    const char* text;                  // "\t" starts a shortcut hint, which binds no key by itself
    std::optional<CommandId> command;  // items only; the first command of machine items
    Check check = Check::None;
    // Export items of formats: those numbered from firstNumber up to
    // endNumber (not included), in the order of their numbers.
    int firstNumber = 0;
    int endNumber = 0;
};

// The whole menu of the main window in display order.
std::span<const MenuEntry> MenuTable();

// Fills the menu bar from the table, with an item per machine of machines.
// Each item keeps its command number in data(), the Export items too (whose
// formats their number finds); choosing it calls run with that number.
void BuildMenu(QMenuBar& bar, const std::function<void(CommandId)>& run,
               std::span<const CharsetPreset> machines = AllPresets());

// The text of the item that issues command, without its shortcut hint
// ("Invert"); empty for a command with no item.
std::string_view MenuItemName(CommandId command);

// The same text as the name of the undo step the item makes.
StepName MenuStepName(CommandId command);

// The command of a machine's item in a block of machine items (first is
// CharsetFirst or CompareFirst): first plus the machine's place in machines.
CommandId MachineCommand(CommandId first, const CharsetPreset& machine,
                         std::span<const CharsetPreset> machines = AllPresets());

// The built-in set of a Charset command, nullptr for any other.
const CharsetPreset* PresetForCommand(CommandId command, std::span<const CharsetPreset> machines = AllPresets());

// The built-in set of a Compare with command, nullptr for any other
// ("Nothing" included).
const CharsetPreset* ComparedPresetForCommand(CommandId command,
                                              std::span<const CharsetPreset> machines = AllPresets());

// The item of a built menu bar that issues command, or nullptr.
QAction* FindMenuAction(const QMenuBar& bar, CommandId command);

}  // namespace tilbex
