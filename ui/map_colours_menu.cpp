#include "map_colours_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include "charset_presets.h"
#include "main_window.h"
#include "menu_table.h"
#include "paint_colour.h"
#include "swatch.h"
#include "views.h"

namespace tilbex {

namespace {

CommandId Numbered(CommandId first, int i) { return CommandId(int(first) + i); }

QIcon Swatch(Rgb colour) {
    QPixmap pixmap(16, 16);
    QPainter painter(&pixmap);
    DrawSwatch(painter, pixmap.rect(), colour);
    return QIcon(pixmap);
}

// The map window's keys for the inks: Ctrl+1 ... Ctrl+8, then Alt+1 ...
// Alt+8, shown as the items' hints (they bind nothing here).
QString InkKeyHint(int ink) {
    return (ink < 8 ? QStringLiteral("\tCtrl+%1") : QStringLiteral("\tAlt+%1")).arg(ink % 8 + 1);
}

void NameColours(const std::array<QAction*, 16>& items, const MachinePalette* palette, int count, bool keys) {
    for (int i = 0; i < 16; ++i) {
        QAction& item = *items[std::size_t(i)];
        item.setVisible(palette && i < count);
        if (!palette || i >= count) continue;
        item.setText(QString::number(i) + QLatin1Char(' ') + QString::fromUtf8(palette->names[std::size_t(i)]) +
                     (keys ? InkKeyHint(i) : QString()));
        item.setIcon(Swatch(palette->colours[std::size_t(i)]));
    }
}

void CheckOne(const std::array<QAction*, 16>& items, int checked) {
    for (int i = 0; i < 16; ++i) items[std::size_t(i)]->setChecked(i == checked);
}

}  // namespace

void FindColourItems(Views& views) {
    const QMenuBar& bar = *views.mainWindow->menuBar();
    for (int i = 0; i < 16; ++i) {
        views.inkItems[std::size_t(i)] = FindMenuAction(bar, Numbered(CommandId::InkColour0, i));
        views.paperItems[std::size_t(i)] = FindMenuAction(bar, Numbered(CommandId::PaperColour0, i));
    }
    for (QMenu* menu : bar.findChildren<QMenu*>()) {
        if (menu->actions().contains(views.inkItems[0])) views.inkMenu = menu->menuAction();
        if (menu->actions().contains(views.paperItems[0])) views.paperMenu = menu->menuAction();
    }
    views.brightItem = FindMenuAction(bar, CommandId::BrightColour);
    views.flashItem = FindMenuAction(bar, CommandId::FlashColour);
    views.colourOnlyItem = FindMenuAction(bar, CommandId::PaintColourOnly);
}

void ShowMachineColours(const AppState& state, Views& views) {
    if (!views.inkMenu) return;
    const MachinePalette* palette = ShownPalette(state.doc);
    if (!views.colourItemsNamed || palette != views.namedPalette) {
        NameColours(views.inkItems, palette, palette ? palette->inks : 0, true);
        NameColours(views.paperItems, palette, palette ? palette->papers : 0, false);
        views.inkMenu->setEnabled(palette);
        views.paperMenu->setEnabled(palette);
        views.brightItem->setEnabled(palette && palette->layout == ColourLayout::SpectrumAttributes);
        views.flashItem->setEnabled(palette && palette->layout != ColourLayout::C64ColourRam);
        views.colourOnlyItem->setEnabled(palette);
        views.namedPalette = palette;
        views.colourItemsNamed = true;
    }
    ShowPaintColour(state, views);
}

void ShowPaintColour(const AppState& state, Views& views) {
    if (!views.inkMenu) return;
    views.colourOnlyItem->setChecked(state.paint.colourOnly);
    const MachinePalette* palette = ShownPalette(state.doc);
    if (!palette) return;
    const CellColour colour = PaintColourOrDefault(state.paint, state.doc, *palette);
    CheckOne(views.inkItems, colour.ink);
    CheckOne(views.paperItems, colour.paper);
    views.brightItem->setChecked(colour.bright);
    views.flashItem->setChecked(colour.flash);
}

}  // namespace tilbex
