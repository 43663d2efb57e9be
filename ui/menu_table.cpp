#include "menu_table.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

namespace {

using Kind = MenuEntry::Kind;
using Check = MenuEntry::Check;

constexpr MenuEntry Menu(const char* text, int parent) { return {Kind::Menu, text, CommandId::Open, parent}; }
constexpr MenuEntry Item(const char* text, CommandId command, int parent, Check check = Check::None) {
    return {Kind::Item, text, command, parent, check};
}
constexpr MenuEntry Separator(int parent) { return {Kind::Separator, "", CommandId::Open, parent}; }

// Indices of the menus that others refer to as parent.
constexpr int kFile = 0;
constexpr int kSave = 2;
constexpr int kChar = 9;
constexpr int kMap = 10;
constexpr int kCharset = 17;

}  // namespace

const std::array<MenuEntry, 44> kMenuTable{{
    Menu("File", -1),
    Item("Open...\tCtrl+O", CommandId::Open, kFile),
    Menu("Save", kFile),
    Item("ZX 96 chars(768bytes)", CommandId::SaveZx96, kSave),
    Item("Atari 128 chars(1024bytes)", CommandId::SaveAtari128, kSave),
    Item("IBM 256 chars(2048bytes)", CommandId::SaveIbm256, kSave),
    Separator(kSave),
    Item("Character_map", CommandId::SaveCharacterMap, kSave),
    Item("Quit", CommandId::Quit, kFile),
    Menu("Char", -1),
    Menu("Map", kChar),
    Item("ZX 32x24", CommandId::MapZx, kMap),
    Item("Atari/C64 40x24", CommandId::MapAtariC64, kMap),
    Item("PC 80x50", CommandId::MapPc, kMap),
    Item("USSR 64x30", CommandId::MapUssr, kMap),
    Separator(kMap),
    Item("Fill map with current char", CommandId::FillMap, kMap),
    Menu("Charset", kChar),
    Item("IBM PC CGA", CommandId::CharsetIbmPcCga, kCharset),
    Item("IBM PC 866", CommandId::CharsetIbmPc866, kCharset),
    Separator(kCharset),
    Item("ZX Spectrum", CommandId::CharsetZxSpectrum, kCharset),
    Item("ZX80", CommandId::CharsetZx80, kCharset),
    Item("Jupiter Ace", CommandId::CharsetJupiterAce, kCharset),
    Separator(kCharset),
    Item("C64 CAPS", CommandId::CharsetC64Caps, kCharset),
    Item("Atari XL", CommandId::CharsetAtariXl, kCharset),
    Item("Microsha(USSR)", CommandId::CharsetMicrosha, kCharset),
    Separator(kChar),
    Item("Drag mode:swap", CommandId::DragModeSwap, kChar, Check::Checked),
    Item("Drag mode:copy", CommandId::DragModeCopy, kChar, Check::Unchecked),
    Separator(kChar),
    Item("Clear all charset", CommandId::ClearAllCharset, kChar),
    Item("Clear character", CommandId::ClearCharacter, kChar),
    Item("Invert\tCtrl+I", CommandId::Invert, kChar),
    Item("Revert char", CommandId::RevertChar, kChar),
    Separator(kChar),
    Item("Set begin range", CommandId::SetBeginRange, kChar),
    Item("Set end range", CommandId::SetEndRange, kChar),
    Separator(kChar),
    Item("Char shift left", CommandId::ShiftLeft, kChar),
    Item("Char shift right", CommandId::ShiftRight, kChar),
    Item("Char shift up", CommandId::ShiftUp, kChar),
    Item("Char shift down", CommandId::ShiftDown, kChar),
}};

void BuildMenu(QMenuBar& bar, const std::function<void(CommandId)>& run) {
    // A parent always comes before its entries, so its menu exists by then.
    std::vector<QMenu*> menus(kMenuTable.size(), nullptr);
    for (std::size_t i = 0; i < kMenuTable.size(); ++i) {
        const MenuEntry& entry = kMenuTable[i];
        QMenu* parent = entry.parent < 0 ? nullptr : menus[entry.parent];
        const QString text = QString::fromUtf8(entry.text);
        switch (entry.kind) {
            case Kind::Menu:
                menus[i] = parent ? parent->addMenu(text) : bar.addMenu(text);
                break;
            case Kind::Separator:
                parent->addSeparator();
                break;
            case Kind::Item: {
                // The text after a tab is drawn as the shortcut hint.
                QAction* action = parent->addAction(text);
                action->setData(static_cast<int>(entry.command));
                action->setCheckable(entry.check != Check::None);
                action->setChecked(entry.check == Check::Checked);
                QObject::connect(action, &QAction::triggered, &bar, [run, command = entry.command] { run(command); });
                break;
            }
        }
    }
}

QAction* FindMenuAction(const QMenuBar& bar, CommandId command) {
    for (QAction* action : bar.findChildren<QAction*>())
        if (action->data().isValid() && action->data().toInt() == static_cast<int>(command)) return action;
    return nullptr;
}
