/*
 * Keeps the colour, C64 mode, register and pen items of the menu bar in step with the document.
 * FindColourItems looks the items up once the menu bar is built and stores them in Views, which
 * the other functions share; until then the two Show functions return at once. ShowMachineColours
 * sets names, swatches and what is enabled, then ends in ShowPaintColour, which sets the check
 * marks. When only the paint colour changes, ShowPaintColour alone is enough.
 */
#include "map_colours_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include "c64_screen.h"
#include "charset_presets.h"
#include "main_window.h"
#include "menu_table.h"
#include "paint_colour.h"
#include "swatch.h"
#include "views.h"

namespace tilbex {

namespace {

// Relies on the command numbers of a series being consecutive: counting 5 from InkColour0 has to
// give the command of ink 5.
CommandId Numbered(CommandId first, int i) { return CommandId(int(first) + i); }

QIcon Swatch(Rgb colour) {
    QPixmap pixmap(16, 16);
    QPainter painter(&pixmap);
    DrawSwatch(painter, pixmap.rect(), colour);
    return QIcon(pixmap);
}

// In Multicolour mode inks 8..15 make multicolour cells, whose own colour
// is the ink's low three bits: "10 multicolour red".
void NameColours(const std::array<QAction*, 16>& items, const MachinePalette* palette, int count,
                 bool multicolourInks = false) {
    // Goes through all 16 items even when the palette is shorter, so that those left from a longer
    // one are hidden. With a count of 8, items 8 to 15 disappear; with no palette, all of them do.
    for (int i = 0; i < 16; ++i) {
        QAction& item = *items[std::size_t(i)];
        item.setVisible(palette && i < count);
        if (!palette || i >= count) continue;
        const bool multicolour = multicolourInks && (i & kMulticolourBit);
        // The item keeps its own number but borrows the name and swatch of the low three bits: ink
        // 10 is 8 + 2, so it reads "10 multicolour" followed by the name of colour 2.
        const std::size_t shown = std::size_t(multicolour ? i & 7 : i);
        item.setText(QString::number(i) + (multicolour ? QStringLiteral(" multicolour ") : QStringLiteral(" ")) +
                     QString::fromUtf8(palette->names[shown]));
        item.setIcon(Swatch(palette->colours[shown]));
    }
}

// The sub-menu that holds an item.
QAction* MenuOf(const QMenuBar& bar, const QAction* item) {
    // Menus at any depth are searched, but actions() lists only a menu's direct items, so the
    // result is the innermost sub-menu and not the one around it.
    for (QMenu* menu : bar.findChildren<QMenu*>())
        if (menu->actions().contains(item)) return menu->menuAction();
    return nullptr;
}

// Radio items: choosing one unchecks the others.
void MakeRadio(QMenuBar& bar, std::span<QAction* const> items) {
    // An action group is exclusive by default, which lets ShowPaintColour check one item without
    // unchecking the others. The menu bar owns the group.
    auto* group = new QActionGroup(&bar);
    for (QAction* item : items) group->addAction(item);
}

// What each register does in each mode, as its sub-menu's title says.
QString RegisterTitle(int reg, ScreenMode mode) {
    static constexpr std::array<const char*, 4> kMulticolour{"$D021 Background", "$D022 Multicolour 1",
                                                             "$D023 Multicolour 2", "$D024 Background 3"};
    static constexpr std::array<const char*, 4> kExtended{"$D021 Background", "$D022 Background 1",
                                                          "$D023 Background 2", "$D024 Background 3"};
    // Every mode other than ExtendedBackground takes the multicolour titles. Register 1 is $D022
    // either way, but reads "Multicolour 1" in one table and "Background 1" in the other.
    return QString::fromLatin1((mode == ScreenMode::ExtendedBackground ? kExtended : kMulticolour)[std::size_t(reg)]);
}

// The C64's mode and register items: greyed out for other machines, and
// the registers the mode does not use.
void ShowModeItems(const AppState& state, Views& views) {
    const bool c64 = HasScreenModes(state.doc);
    const ScreenMode mode = ShownMode(state.doc);
    views.modeMenu->setEnabled(c64);
    for (int reg = 0; reg < 4; ++reg) {
        QAction& menu = *views.registerMenus[std::size_t(reg)];
        menu.setText(RegisterTitle(reg, mode));
        menu.setEnabled(c64 && RegisterInUse(mode, reg));
    }
    views.multicolourCellItem->setEnabled(mode == ScreenMode::Multicolour);
}

// Ink, paper and register items are in no exclusive group here, so the old mark has to be cleared
// by hand. A number outside 0 to 15 would leave all 16 unchecked.
void CheckOne(const std::array<QAction*, 16>& items, int checked) {
    for (int i = 0; i < 16; ++i) items[std::size_t(i)]->setChecked(i == checked);
}

}  // namespace

void FindColourItems(Views& views) {
    const QMenuBar& bar = *views.mainWindow->menuBar();
    // The index in each array is the colour number itself, which NameColours and CheckOne depend
    // on.
    for (int i = 0; i < 16; ++i) {
        views.inkItems[std::size_t(i)] = FindMenuAction(bar, Numbered(CommandId::InkColour0, i));
        views.paperItems[std::size_t(i)] = FindMenuAction(bar, Numbered(CommandId::PaperColour0, i));
    }
    // The first ink and the first paper item identify their sub-menus. A non-null inkMenu also
    // tells the Show functions that the items have been found.
    for (QMenu* menu : bar.findChildren<QMenu*>()) {
        if (menu->actions().contains(views.inkItems[0])) views.inkMenu = menu->menuAction();
        if (menu->actions().contains(views.paperItems[0])) views.paperMenu = menu->menuAction();
    }
    views.brightItem = FindMenuAction(bar, CommandId::BrightColour);
    views.flashItem = FindMenuAction(bar, CommandId::FlashColour);
    views.colourOnlyItem = FindMenuAction(bar, CommandId::PaintColourOnly);
    // The same bar again without const, because MakeRadio makes it the parent of the groups.
    QMenuBar& items = *views.mainWindow->menuBar();
    // ShowPaintColour uses the document's mode as the index here, so the commands from
    // C64ModeHires on must follow the order of ScreenMode.
    for (int i = 0; i < 3; ++i)
        views.modeItems[std::size_t(i)] = FindMenuAction(bar, Numbered(CommandId::C64ModeHires, i));
    views.modeMenu = MenuOf(bar, views.modeItems[0]);
    MakeRadio(items, views.modeItems);
    for (int reg = 0; reg < 4; ++reg) {
        for (int i = 0; i < 16; ++i)
            views.registerItems[std::size_t(reg)][std::size_t(i)] = FindMenuAction(bar, RegisterColour(reg, i));
        views.registerMenus[std::size_t(reg)] = MenuOf(bar, views.registerItems[std::size_t(reg)][0]);
    }
    views.multicolourCellItem = FindMenuAction(bar, CommandId::MulticolourCell);
    for (int i = 0; i < 4; ++i)
        views.penItems[std::size_t(i)] = FindMenuAction(bar, Numbered(CommandId::PenBackground, i));
    views.penMenu = MenuOf(bar, views.penItems[0]);
    MakeRadio(items, views.penItems);
}

void ShowMachineColours(const AppState& state, Views& views) {
    if (!views.inkMenu) return;
    const MachinePalette* palette = ShownPalette(state.doc);
    const ScreenMode mode = ShownMode(state.doc);
    // Naming draws a swatch for each visible item, so it is skipped while palette and mode stay
    // the same. The mode counts because it changes the ink names. A null palette is a valid state,
    // so the colourItemsNamed flag is needed to tell it from the first call.
    if (!views.colourItemsNamed || palette != views.namedPalette || mode != views.namedMode) {
        NameColours(views.inkItems, palette, palette ? palette->inks : 0, mode == ScreenMode::Multicolour);
        NameColours(views.paperItems, palette, palette ? palette->papers : 0);
        const bool c64 = HasScreenModes(state.doc);
        // Machines without screen modes pass no palette, which hides all the register colours even
        // if the machine has colours of its own.
        for (const auto& items : views.registerItems) NameColours(items, c64 ? palette : nullptr, 16);
        views.inkMenu->setEnabled(palette);
        views.paperMenu->setEnabled(palette);
        // Bright needs the Spectrum's attribute layout, while flash is offered for each layout
        // except the C64's colour RAM.
        views.brightItem->setEnabled(palette && palette->layout == ColourLayout::SpectrumAttributes);
        views.flashItem->setEnabled(palette && palette->layout != ColourLayout::C64ColourRam);
        views.colourOnlyItem->setEnabled(palette);
        views.namedPalette = palette;
        views.namedMode = mode;
        views.colourItemsNamed = true;
    }
    // Stays outside the test above, so that the mode and register items are refreshed on every
    // call.
    ShowModeItems(state, views);
    ShowPaintColour(state, views);
}

void ShowPaintColour(const AppState& state, Views& views) {
    if (!views.inkMenu) return;
    views.colourOnlyItem->setChecked(state.paint.colourOnly);
    views.modeItems[std::size_t(state.doc.mode)]->setChecked(true);
    const C64Registers registers = RegistersOf(state.doc);
    for (std::size_t reg = 0; reg < registers.size(); ++reg) CheckOne(views.registerItems[reg], registers[reg]);
    // The mask keeps the index within the four pen items; a pen of 5 would mark item 1.
    views.penItems[std::size_t(state.pen & 3)]->setChecked(true);
    // Depends on the paint colour as well as the document, so it belongs here, where a new choice
    // of ink is shown, and not with the machine's other items.
    views.penMenu->setEnabled(EditsMulticolourGlyph(state.doc, state.paint));
    const MachinePalette* palette = ShownPalette(state.doc);
    // With no palette there is no colour to mark. The ink and paper marks stay as they were, in
    // sub-menus that ShowMachineColours has greyed out.
    if (!palette) return;
    const CellColour colour = PaintColourOrDefault(state.paint, state.doc, *palette);
    CheckOne(views.inkItems, colour.ink);
    CheckOne(views.paperItems, colour.paper);
    // In Multicolour mode ink 10 marks both its ink item and this one, while ink 2 leaves this one
    // clear. In other modes it is cleared whatever the ink.
    views.multicolourCellItem->setChecked(ShownMode(state.doc) == ScreenMode::Multicolour &&
                                          (colour.ink & kMulticolourBit));
    views.brightItem->setChecked(colour.bright);
    views.flashItem->setChecked(colour.flash);
}

}  // namespace tilbex
