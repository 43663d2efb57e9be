/*
 * Turns one constant outline of entries into the menus of a QMenuBar and looks things up in it
 * afterwards. BuildMenu walks the outline from top to bottom with a stack of the menus now open,
 * and makes its items through AddItem, either directly or by way of AddExportItems and
 * AddMachineItems, which expand one entry into a run of items. AddItem stores the command number
 * in the action, where FindMenuAction finds it later, and passes it to run when the action is
 * triggered. Machine commands are numbered by place in the machine list, so building and looking
 * up have to use the same list.
 */
#include "menu_table.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <array>
#include <vector>

#include "charset_presets.h"
#include "export_items.h"

namespace tilbex {

namespace {

using Kind = MenuEntry::Kind;
using Check = MenuEntry::Check;

// The entry keeps the bare pointer, so text has to be a string that outlives the table; the
// literals below do. A menu has no command, and an empty optional is unequal to every CommandId,
// so MenuItemName passes over it.
constexpr MenuEntry Menu(int depth, const char* text) { return {Kind::Menu, depth, text, std::nullopt}; }
// The text goes to the menu with its tab and hint, while MenuItemName cuts it at the tab. An item
// left with Check::None cannot be ticked; Unchecked has to be given for one that starts without
// its tick but may get it later.
constexpr MenuEntry Item(int depth, const char* text, CommandId command, Check check = Check::None) {
    return {Kind::Item, depth, text, command, check};
}
// The depth is that of the items around the line, because BuildMenu puts the separator into the
// menu open one level above it. Depth 0 is not possible here: there is no parent menu for it.
constexpr MenuEntry Separator(int depth) { return {Kind::Separator, depth, "", std::nullopt}; }
// One entry stands for as many items as ExportItems() has with firstNumber <= number < endNumber,
// which is none if the range holds no format. Having no command of its own, it is skipped by
// MenuItemName.
constexpr MenuEntry ExportItemsFromFormats(int depth, int firstNumber, int endNumber) {
    return {Kind::ExportItems, depth, "", std::nullopt, Check::None, firstNumber, endNumber};
}
// Here command is the base of a block rather than the number of one item: the machine at place n
// of the list gets first + n. The check state is given to the items of the whole block alike.
constexpr MenuEntry MachineItems(int depth, CommandId first, Check check = Check::None) {
    return {Kind::MachineItems, depth, "", first, check};
}

// The Export items of the formats that came after the screen exports, from
// the desktop fonts' on, follow those, so that every item before them keeps
// its place.
constexpr int kFirstExportItem = 120;
// End of the first range and start of the second, so the two Export runs meet without a gap or an
// overlap: command 160 goes into the first run and 161 into the second.
constexpr int kFirstLaterExportItem = 161;
// End of the second range, not included: 359 is the last number it can take. A format numbered 360
// or higher would get no item from either Export entry.
constexpr int kScreenExportItems = 360;

// The indentation shows the nesting.
// clang-format off
constexpr auto kMenuTable = std::to_array<MenuEntry>({
    Menu(0, "File"),
        Item(1, "Open...\tCtrl+O", CommandId::Open),
        Menu(1, "Save"),
            Item(2, "ZX 96 chars(768bytes)", CommandId::SaveZx96),
            Item(2, "Atari 128 chars(1024bytes)", CommandId::SaveAtari128),
            Item(2, "IBM 256 chars(2048bytes)", CommandId::SaveIbm256),
            Separator(2),
            Item(2, "Character_map", CommandId::SaveCharacterMap),
        Menu(1, "Export"),
            ExportItemsFromFormats(2, kFirstExportItem, kFirstLaterExportItem),
            Separator(2),
            Item(2, "Map colours as raw bytes", CommandId::ExportMapColoursRaw),
            Item(2, "Map colours as C source", CommandId::ExportMapColoursC),
            Item(2, "Map colours as assembler", CommandId::ExportMapColoursAssembler),
            Item(2, "PC text memory", CommandId::ExportPcTextMemory),
            Item(2, "ZX Spectrum screen (.scr)", CommandId::ExportSpectrumScreen),
            Item(2, "C64 program", CommandId::ExportC64Program),
            Separator(2),
            ExportItemsFromFormats(2, kFirstLaterExportItem, kScreenExportItems),
            Separator(2),
            Item(2, "Tile set...", CommandId::ExportTileSet),
            Item(2, "Tile colours...", CommandId::ExportTileColours),
            Item(2, "Tile map...", CommandId::ExportTileMap),
        Item(1, "Save project\tCtrl+S", CommandId::SaveProject),
        Item(1, "Save project as...\tCtrl+Shift+S", CommandId::SaveProjectAs),
        // The entries take the files' names when the list is shown; those
        // beyond the list's length are hidden.
        Menu(1, "Open recent"),
            Item(2, "", CommandId::RecentFile1),
            Item(2, "", CommandId::RecentFile2),
            Item(2, "", CommandId::RecentFile3),
            Item(2, "", CommandId::RecentFile4),
            Item(2, "", CommandId::RecentFile5),
            Item(2, "", CommandId::RecentFile6),
            Item(2, "", CommandId::RecentFile7),
            Item(2, "", CommandId::RecentFile8),
            Item(2, "", CommandId::RecentFile9),
            Item(2, "", CommandId::RecentFile10),
            Separator(2),
            Item(2, "Clear list", CommandId::ClearRecentFiles),
        Item(1, "Import picture...", CommandId::ImportPicture),
        Item(1, "Quit", CommandId::Quit),
    Menu(0, "Edit"),
        Item(1, "Undo\tCtrl+Z", CommandId::Undo),
        Item(1, "Redo\tCtrl+Shift+Z", CommandId::Redo),
        Separator(1),
        Item(1, "Cut\tCtrl+X", CommandId::Cut),
        Item(1, "Copy\tCtrl+C", CommandId::Copy),
        Item(1, "Paste\tCtrl+V", CommandId::Paste),
    Menu(0, "Char"),
        Menu(1, "Map"),
            Item(2, "ZX 32x24", CommandId::MapZx),
            Item(2, "Atari/C64 40x24", CommandId::MapAtariC64),
            Item(2, "PC 80x50", CommandId::MapPc),
            Item(2, "USSR 64x30", CommandId::MapUssr),
            Separator(2),
            Item(2, "Fill map with current char", CommandId::FillMap),
            Separator(2),
            Item(2, "Zoom 1x", CommandId::MapZoom1x, Check::RadioChosen),
            Item(2, "Zoom 2x", CommandId::MapZoom2x, Check::Radio),
            Item(2, "Zoom 3x", CommandId::MapZoom3x, Check::Radio),
            Item(2, "Zoom 4x", CommandId::MapZoom4x, Check::Radio),
            Separator(2),
            Item(2, "Size...", CommandId::MapSizeAsked),
            Item(2, "C64 40x25", CommandId::MapC64Screen),
            Separator(2),
            // The machine's palette names the colours (ColourMenus).
            Menu(2, "Ink"),
                Item(3, "", CommandId::InkColour0, Check::Unchecked),
                Item(3, "", CommandId::InkColour1, Check::Unchecked),
                Item(3, "", CommandId::InkColour2, Check::Unchecked),
                Item(3, "", CommandId::InkColour3, Check::Unchecked),
                Item(3, "", CommandId::InkColour4, Check::Unchecked),
                Item(3, "", CommandId::InkColour5, Check::Unchecked),
                Item(3, "", CommandId::InkColour6, Check::Unchecked),
                Item(3, "", CommandId::InkColour7, Check::Unchecked),
                Item(3, "", CommandId::InkColour8, Check::Unchecked),
                Item(3, "", CommandId::InkColour9, Check::Unchecked),
                Item(3, "", CommandId::InkColour10, Check::Unchecked),
                Item(3, "", CommandId::InkColour11, Check::Unchecked),
                Item(3, "", CommandId::InkColour12, Check::Unchecked),
                Item(3, "", CommandId::InkColour13, Check::Unchecked),
                Item(3, "", CommandId::InkColour14, Check::Unchecked),
                Item(3, "", CommandId::InkColour15, Check::Unchecked),
            Menu(2, "Paper"),
                Item(3, "", CommandId::PaperColour0, Check::Unchecked),
                Item(3, "", CommandId::PaperColour1, Check::Unchecked),
                Item(3, "", CommandId::PaperColour2, Check::Unchecked),
                Item(3, "", CommandId::PaperColour3, Check::Unchecked),
                Item(3, "", CommandId::PaperColour4, Check::Unchecked),
                Item(3, "", CommandId::PaperColour5, Check::Unchecked),
                Item(3, "", CommandId::PaperColour6, Check::Unchecked),
                Item(3, "", CommandId::PaperColour7, Check::Unchecked),
                Item(3, "", CommandId::PaperColour8, Check::Unchecked),
                Item(3, "", CommandId::PaperColour9, Check::Unchecked),
                Item(3, "", CommandId::PaperColour10, Check::Unchecked),
                Item(3, "", CommandId::PaperColour11, Check::Unchecked),
                Item(3, "", CommandId::PaperColour12, Check::Unchecked),
                Item(3, "", CommandId::PaperColour13, Check::Unchecked),
                Item(3, "", CommandId::PaperColour14, Check::Unchecked),
                Item(3, "", CommandId::PaperColour15, Check::Unchecked),
            Item(2, "Bright", CommandId::BrightColour, Check::Unchecked),
            Item(2, "Flash", CommandId::FlashColour, Check::Unchecked),
            Item(2, "Paint colour only", CommandId::PaintColourOnly, Check::Unchecked),
            Separator(2),
            Menu(2, "C64 mode"),
                Item(3, "Hires", CommandId::C64ModeHires, Check::Checked),
                Item(3, "Multicolour", CommandId::C64ModeMulticolour, Check::Unchecked),
                Item(3, "Extended background", CommandId::C64ModeExtended, Check::Unchecked),
            // Named by the mode and the palette (ColourMenus).
            Menu(2, "$D021 Background"),
                Item(3, "", RegisterColour(0, 0), Check::Unchecked),
                Item(3, "", RegisterColour(0, 1), Check::Unchecked),
                Item(3, "", RegisterColour(0, 2), Check::Unchecked),
                Item(3, "", RegisterColour(0, 3), Check::Unchecked),
                Item(3, "", RegisterColour(0, 4), Check::Unchecked),
                Item(3, "", RegisterColour(0, 5), Check::Unchecked),
                Item(3, "", RegisterColour(0, 6), Check::Unchecked),
                Item(3, "", RegisterColour(0, 7), Check::Unchecked),
                Item(3, "", RegisterColour(0, 8), Check::Unchecked),
                Item(3, "", RegisterColour(0, 9), Check::Unchecked),
                Item(3, "", RegisterColour(0, 10), Check::Unchecked),
                Item(3, "", RegisterColour(0, 11), Check::Unchecked),
                Item(3, "", RegisterColour(0, 12), Check::Unchecked),
                Item(3, "", RegisterColour(0, 13), Check::Unchecked),
                Item(3, "", RegisterColour(0, 14), Check::Unchecked),
                Item(3, "", RegisterColour(0, 15), Check::Unchecked),
            Menu(2, "$D022 Multicolour 1"),
                Item(3, "", RegisterColour(1, 0), Check::Unchecked),
                Item(3, "", RegisterColour(1, 1), Check::Unchecked),
                Item(3, "", RegisterColour(1, 2), Check::Unchecked),
                Item(3, "", RegisterColour(1, 3), Check::Unchecked),
                Item(3, "", RegisterColour(1, 4), Check::Unchecked),
                Item(3, "", RegisterColour(1, 5), Check::Unchecked),
                Item(3, "", RegisterColour(1, 6), Check::Unchecked),
                Item(3, "", RegisterColour(1, 7), Check::Unchecked),
                Item(3, "", RegisterColour(1, 8), Check::Unchecked),
                Item(3, "", RegisterColour(1, 9), Check::Unchecked),
                Item(3, "", RegisterColour(1, 10), Check::Unchecked),
                Item(3, "", RegisterColour(1, 11), Check::Unchecked),
                Item(3, "", RegisterColour(1, 12), Check::Unchecked),
                Item(3, "", RegisterColour(1, 13), Check::Unchecked),
                Item(3, "", RegisterColour(1, 14), Check::Unchecked),
                Item(3, "", RegisterColour(1, 15), Check::Unchecked),
            Menu(2, "$D023 Multicolour 2"),
                Item(3, "", RegisterColour(2, 0), Check::Unchecked),
                Item(3, "", RegisterColour(2, 1), Check::Unchecked),
                Item(3, "", RegisterColour(2, 2), Check::Unchecked),
                Item(3, "", RegisterColour(2, 3), Check::Unchecked),
                Item(3, "", RegisterColour(2, 4), Check::Unchecked),
                Item(3, "", RegisterColour(2, 5), Check::Unchecked),
                Item(3, "", RegisterColour(2, 6), Check::Unchecked),
                Item(3, "", RegisterColour(2, 7), Check::Unchecked),
                Item(3, "", RegisterColour(2, 8), Check::Unchecked),
                Item(3, "", RegisterColour(2, 9), Check::Unchecked),
                Item(3, "", RegisterColour(2, 10), Check::Unchecked),
                Item(3, "", RegisterColour(2, 11), Check::Unchecked),
                Item(3, "", RegisterColour(2, 12), Check::Unchecked),
                Item(3, "", RegisterColour(2, 13), Check::Unchecked),
                Item(3, "", RegisterColour(2, 14), Check::Unchecked),
                Item(3, "", RegisterColour(2, 15), Check::Unchecked),
            Menu(2, "$D024 Background 3"),
                Item(3, "", RegisterColour(3, 0), Check::Unchecked),
                Item(3, "", RegisterColour(3, 1), Check::Unchecked),
                Item(3, "", RegisterColour(3, 2), Check::Unchecked),
                Item(3, "", RegisterColour(3, 3), Check::Unchecked),
                Item(3, "", RegisterColour(3, 4), Check::Unchecked),
                Item(3, "", RegisterColour(3, 5), Check::Unchecked),
                Item(3, "", RegisterColour(3, 6), Check::Unchecked),
                Item(3, "", RegisterColour(3, 7), Check::Unchecked),
                Item(3, "", RegisterColour(3, 8), Check::Unchecked),
                Item(3, "", RegisterColour(3, 9), Check::Unchecked),
                Item(3, "", RegisterColour(3, 10), Check::Unchecked),
                Item(3, "", RegisterColour(3, 11), Check::Unchecked),
                Item(3, "", RegisterColour(3, 12), Check::Unchecked),
                Item(3, "", RegisterColour(3, 13), Check::Unchecked),
                Item(3, "", RegisterColour(3, 14), Check::Unchecked),
                Item(3, "", RegisterColour(3, 15), Check::Unchecked),
            Item(2, "Multicolour cell", CommandId::MulticolourCell, Check::Unchecked),
            Menu(2, "Pen"),
                Item(3, "Background (00)", CommandId::PenBackground, Check::Unchecked),
                Item(3, "Multicolour 1 (01)", CommandId::PenMulticolour1, Check::Unchecked),
                Item(3, "Multicolour 2 (10)", CommandId::PenMulticolour2, Check::Unchecked),
                Item(3, "Character colour (11)", CommandId::PenCharacterColour, Check::Checked),
            Separator(2),
            Item(2, "Show map", CommandId::ShowMap),
        Menu(1, "Charset"),
            MachineItems(2, CommandId::CharsetFirst),
        Separator(1),
        Item(1, "Drag mode:swap", CommandId::DragModeSwap, Check::Checked),
        Item(1, "Drag mode:copy", CommandId::DragModeCopy, Check::Unchecked),
        Separator(1),
        Item(1, "Clear all charset", CommandId::ClearAllCharset),
        Item(1, "Clear character", CommandId::ClearCharacter),
        Item(1, "Invert\tCtrl+I", CommandId::Invert),
        Item(1, "Revert char", CommandId::RevertChar),
        Separator(1),
        Item(1, "Set begin range", CommandId::SetBeginRange),
        Item(1, "Set end range", CommandId::SetEndRange),
        Separator(1),
        Item(1, "Char shift left", CommandId::ShiftLeft),
        Item(1, "Char shift right", CommandId::ShiftRight),
        Item(1, "Char shift up", CommandId::ShiftUp),
        Item(1, "Char shift down", CommandId::ShiftDown),
        Separator(1),
        Item(1, "Show usage", CommandId::ShowUsage, Check::Unchecked),
        Item(1, "Compact charset", CommandId::CompactCharset),
        Menu(1, "Compare with"),
            MachineItems(2, CommandId::CompareFirst, Check::Unchecked),
            Separator(2),
            Item(2, "Nothing", CommandId::CompareNothing, Check::Checked),
        Item(1, "Revert to built-in", CommandId::RevertToBuiltIn),
    // The tools' keys act in the map window (draw_tools.h); the tools are
    // one radio group.
    Menu(0, "Draw"),
        Item(1, "Pencil\tCtrl+Shift+P", CommandId::ToolPencil, Check::Checked),
        Item(1, "Line\tCtrl+Shift+L", CommandId::ToolLine, Check::Unchecked),
        Item(1, "Rectangle\tCtrl+Shift+R", CommandId::ToolRectangle, Check::Unchecked),
        Item(1, "Filled rectangle\tCtrl+Shift+F", CommandId::ToolFilledRectangle, Check::Unchecked),
        Item(1, "Ellipse\tCtrl+Shift+E", CommandId::ToolEllipse, Check::Unchecked),
        Item(1, "Flood fill\tCtrl+Shift+G", CommandId::ToolFloodFill, Check::Unchecked),
        Item(1, "Stamp\tCtrl+Shift+B", CommandId::ToolStamp, Check::Unchecked),
        Separator(1),
        Item(1, "Use as brush\tCtrl+B", CommandId::UseAsBrush),
        Item(1, "Transparent space", CommandId::TransparentSpace, Check::Unchecked),
        Separator(1),
        Item(1, "Flip horizontally", CommandId::FlipHorizontally),
        Item(1, "Flip vertically", CommandId::FlipVertically),
        Item(1, "Rotate 90°", CommandId::Rotate90),
        Separator(1),
        Item(1, "Replace...", CommandId::Replace),
        Separator(1),
        Item(1, "Reference picture...", CommandId::ChooseReferencePicture),
        Item(1, "Reference opacity...", CommandId::ReferenceOpacity),
        Item(1, "Hide reference", CommandId::HideReference, Check::Unchecked),
    Menu(0, "Tiles"),
        Item(1, "Tiles...", CommandId::CutIntoTiles),
        Item(1, "Show tiles", CommandId::ShowTiles),
        Item(1, "Paint tiles", CommandId::PaintTiles, Check::Unchecked),
        Item(1, "Copy tile", CommandId::CopyTile),
        Item(1, "Tiles off", CommandId::TilesOff),
        Item(1, "Compact tiles", CommandId::CompactTiles),
    Menu(0, "Help"),
        Item(1, "Keys and mouse", CommandId::KeysAndMouse),
        Item(1, "About tilbex", CommandId::AboutTilbex),
});
// clang-format on

// The text after a tab is drawn as the shortcut hint. The radio items of a
// menu are one group.
QAction* AddItem(QMenu& menu, const QString& text, CommandId command, const std::function<void(CommandId)>& run,
                 Check check = Check::None) {
    QAction* action = menu.addAction(text);
    // FindMenuAction knows the item by this number alone. The text would not do, since the recent
    // files and the colours start with an empty one.
    action->setData(static_cast<int>(command));
    // Unchecked and Checked both make a checkable action and differ just in the state it starts
    // with. This is done before the action joins a group and before triggered is connected, so
    // that building the menu runs no command.
    action->setCheckable(check != Check::None);
    action->setChecked(check == Check::Checked || check == Check::RadioChosen);
    if (check == Check::Radio || check == Check::RadioChosen) {
        // The first radio item of a menu finds no group and makes one, owned by the menu; the
        // later ones find that group and join it. With the zoom items, "Zoom 1x" creates the group
        // and 2x, 3x and 4x are added to it. Searching direct children only keeps a group of a
        // sub-menu from being taken for this menu's own. A second, independent set of radio items
        // in the same menu would therefore end up in the same group.
        auto* group = menu.findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
        (group ? group : new QActionGroup(&menu))->addAction(action);
    }
    // triggered comes when the user picks the item or its trigger() is called, not from
    // setChecked, so code may update a tick without running the command. The lambda holds its own
    // copy of run, so the caller's function object may go after BuildMenu, but whatever run refers
    // to has to last as long as the menu. With the menu as context, the connection ends when the
    // menu is destroyed.
    QObject::connect(action, &QAction::triggered, &menu, [run, command] { run(command); });
    return action;
}

// Takes the full list of export items, drops those outside the entry's range and adds the rest in
// the order they came. The menu shows no trace of the dropped ones.
void AddExportItems(QMenu& menu, const MenuEntry& entry, const std::function<void(CommandId)>& run) {
    std::vector<ExportItem> items = ExportItems();
    // Works on a local vector, so the other Export entry starts again from the full list. erase_if
    // keeps the order of what remains, which the separator test below relies on.
    std::erase_if(items, [&entry](const ExportItem& item) {
        return int(item.command) < entry.firstNumber || int(item.command) >= entry.endNumber;
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Neighbours are compared after the filtering, so i - 1 is the item really shown above
        // this one. Items with map false, false, true get one separator, before the third. The i >
        // 0 test avoids both a leading separator and an index before the start.
        if (i > 0 && items[i].map != items[i - 1].map) menu.addSeparator();
        AddItem(menu, items[i].text, items[i].command, run);
    }
}

// Adds one item per machine, in menu order, but with commands counted in the order of machines.
// The two orders are independent, so the menu can be rearranged without changing a command number.
void AddMachineItems(QMenu& menu, const MenuEntry& entry, std::span<const CharsetPreset> machines,
                     const std::function<void(CommandId)>& run) {
    // These pointers have to point into machines itself and not to copies, since MachineCommand
    // gets the number from the address.
    const std::vector<const CharsetPreset*> ordered = PresetsInMenuOrder(machines);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        // Just neighbours are compared, so a group stays in one block only if its machines stand
        // next to each other in the menu order. Groups 1, 1, 2 give one separator, before the
        // third item.
        if (i > 0 && ordered[i]->menuGroup != ordered[i - 1]->menuGroup) menu.addSeparator();
        // The title is a view with a length, which need not end in a zero byte, so the length is
        // passed along.
        const QString text = QString::fromUtf8(ordered[i]->title.data(), qsizetype(ordered[i]->title.size()));
        // The number comes from machines, not from i: if the item shown first is the machine at
        // place 2, its command is first + 2. The command of the entry is set here because
        // MachineItems fills it in.
        AddItem(menu, text, MachineCommand(*entry.command, *ordered[i], machines), run, entry.check);
    }
}

// The machine of the index-th command of a block of machine items, nullptr
// for a command outside the block.
const CharsetPreset* MachineInBlock(CommandId command, CommandId first, std::span<const CharsetPreset> machines) {
    // The reverse of MachineCommand. With three machines, first + 2 gives the third one, while
    // first + 3 and first - 1 give nullptr.
    const int index = static_cast<int>(command) - static_cast<int>(first);
    // The difference is signed, so a command below the block is seen as negative here, before the
    // cast to size_t would turn it into a huge index.
    if (index < 0 || index >= int(machines.size())) return nullptr;
    return &machines[std::size_t(index)];
}

}  // namespace

// The span refers to a constant with static storage, so callers may keep it, and the texts in it,
// for as long as the program runs.
std::span<const MenuEntry> MenuTable() { return kMenuTable; }

// Returns the text of the first entry that carries the command. The result is a view into existing
// text and allocates nothing. Items with an empty text in the table, such as the recent files and
// the colours, give an empty name here even after their actions were given one.
std::string_view MenuItemName(CommandId command) {
    for (const MenuEntry& entry : kMenuTable)
        if (entry.command == command) {
            const std::string_view text(entry.text);
            // find gives npos when there is no tab, and substr(0, npos) is then the whole text.
            // "Invert\tCtrl+I" has its tab at 6, which leaves "Invert"; "Quit" stays as it is.
            return text.substr(0, text.find('\t'));
        }
    if (const CharsetPreset* machine = PresetForCommand(command)) return machine->title;
    if (const CharsetPreset* machine = ComparedPresetForCommand(command)) return machine->title;
    return {};
}

// A single pass is enough, because an entry's parent menu stands above it in the table. The
// outline has to keep two rules: entries of depth 0 are menus, and an entry is at most one level
// deeper than the line before it, and deeper only right after a menu. The entries are added to
// what the bar already holds, so a second call would double the menus.
void BuildMenu(QMenuBar& bar, const std::function<void(CommandId)>& run, std::span<const CharsetPreset> machines) {
    // open[d] is the menu that entries of depth d + 1 go into.
    std::vector<QMenu*> open;
    for (const MenuEntry& entry : kMenuTable) {
        // Closes the menus that are as deep as this entry or deeper. After "Save" at depth 1 the
        // stack is File, Save, and its items at depth 2 leave it so; "Export" at depth 1 cuts it
        // to File and is then pushed in the place of Save. A jump of two levels would make the
        // stack grow by a null menu instead.
        open.resize(entry.depth);
        // After the resize the last open menu is the one a level above the entry. At depth 0 the
        // stack is empty and back() may not be called, so null stands for the menu bar.
        QMenu* parent = entry.depth == 0 ? nullptr : open.back();
        // The table holds UTF-8, as in "Rotate 90°", so the bytes are decoded as such.
        const QString text = QString::fromUtf8(entry.text);
        switch (entry.kind) {
            case Kind::Menu:
                // Pushed after the resize, so the new menu lands at index depth and becomes the
                // parent of the entries at depth + 1. The bar or the parent menu owns it; the
                // stack merely points to it.
                open.push_back(parent ? parent->addMenu(text) : bar.addMenu(text));
                break;
            case Kind::Separator:
                parent->addSeparator();
                break;
            case Kind::Item:
                // An entry of this kind needs its command, which Item gives it; reading an empty
                // optional here would be undefined.
                AddItem(*parent, text, *entry.command, run, entry.check);
                break;
            case Kind::ExportItems:
                AddExportItems(*parent, entry, run);
                break;
            case Kind::MachineItems:
                // Only this kind depends on machines; the rest of the menu is the same for any
                // list given to BuildMenu.
                AddMachineItems(*parent, entry, machines, run);
                break;
        }
    }
}

// The item texts in the table are string literals, so a view of one stays valid for as long as the
// undo step that bears the name.
StepName MenuStepName(CommandId command) { return StepName::OfStaticText(MenuItemName(command)); }

// The place is the distance of machine's address from the start of the list: the third element
// gives first + 2. So machine has to be a reference to an element of machines; a copy, or an
// element of another list, gives a meaningless number even when its contents are equal.
CommandId MachineCommand(CommandId first, const CharsetPreset& machine, std::span<const CharsetPreset> machines) {
    return CommandId(int(first) + int(&machine - machines.data()));
}

// Uses the same list for the bounds and for the result, so a menu built from another list than
// AllPresets() needs that list passed here too.
const CharsetPreset* PresetForCommand(CommandId command, std::span<const CharsetPreset> machines) {
    return MachineInBlock(command, CommandId::CharsetFirst, machines);
}

// The same lookup from the other base: the machine at place n has the commands CharsetFirst + n
// and CompareFirst + n, and this one answers for the second.
const CharsetPreset* ComparedPresetForCommand(CommandId command, std::span<const CharsetPreset> machines) {
    return MachineInBlock(command, CommandId::CompareFirst, machines);
}

// Searches the whole tree below the bar, sub-menus included, and returns the first match. The
// action belongs to its menu, so the pointer is good while that menu exists.
QAction* FindMenuAction(const QMenuBar& bar, CommandId command) {
    // Separators and the actions that open menus carry no data. toInt() would read that as 0, so
    // without the isValid test they would pass for the command numbered 0.
    for (QAction* action : bar.findChildren<QAction*>())
        if (action->data().isValid() && action->data().toInt() == static_cast<int>(command)) return action;
    return nullptr;
}

}  // namespace tilbex
