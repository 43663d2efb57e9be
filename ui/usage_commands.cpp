/*
 * Runs the commands that mark glyph usage, compact the charset and compare it with a built-in one.
 * Compacting and reverting go through PerformEdit, while the usage and comparison settings are
 * written straight to the state. state.comparedSet links the last two: CompareCommand sets it,
 * ShowComparison derives the menu from it, and reverting copies from it.
 */
#include "usage_commands.h"

#include <QAction>
#include <QMenuBar>

#include "charset_compact.h"
#include "charset_presets.h"
#include "dialogs.h"
#include "edit_path.h"
#include "main_window.h"
#include "menu_table.h"
#include "redraw.h"
#include "views.h"

namespace tilbex {

namespace {

QAction* ItemOf(const Views& views, CommandId command) { return FindMenuAction(*views.mainWindow->menuBar(), command); }

QString RemainingText(int remaining) {
    return remaining == 1 ? QStringLiteral("1 glyph remains.") : QStringLiteral("%1 glyphs remain.").arg(remaining);
}

}  // namespace

void ToggleUsage(AppState& state, Views& views) {
    state.showUsage = !state.showUsage;
    // Set from the state, so mark and state agree however the command was issued.
    if (QAction* item = ItemOf(views, CommandId::ShowUsage)) item->setChecked(state.showUsage);
    RenderOverview(state, views);
    RenderCharMap(state, views);
}

void CompactCommand(AppState& state, Views& views) {
    int remaining = 0;
    PerformEdit(state, views, MenuStepName(CommandId::CompactCharset), EditReach::GlyphsAndColors,
                [&remaining](AppState& s) {
                    remaining = CompactCharset(s.doc);
                    return true;
                });
    // Shown after PerformEdit, because the edit's function fills remaining through its reference.
    views.dialogs->ShowMessage(QString::fromUtf8(MenuItemName(CommandId::CompactCharset)), RemainingText(remaining));
}

// Null ends the comparison. The pointer itself is stored, so the preset must live as long as it is
// compared.
void CompareCommand(AppState& state, Views& views, const CharsetPreset* compared) {
    state.comparedSet = compared;
    ShowComparison(state, views);
    RenderOverview(state, views);
}

void RevertToBuiltInCommand(AppState& state, Views& views) {
    // The edit dereferences comparedSet, so null must leave here, before a step is begun.
    if (!state.comparedSet) return;
    PerformEdit(state, views, MenuStepName(CommandId::RevertToBuiltIn), EditReach::GlyphsAndColors, [](AppState& s) {
        RevertToPreset(s.doc.glyphs, *s.comparedSet, CurrentGlyphRange(s.range, s.cursor));
        return true;
    });
}

void ShowComparison(const AppState& state, Views& views) {
    if (QAction* item = ItemOf(views, CommandId::CompareNothing)) item->setChecked(!state.comparedSet);
    // Presets are matched by address, not content: a copy of a built-in set would leave every
    // machine unmarked.
    for (const CharsetPreset& machine : AllPresets())
        if (QAction* item = ItemOf(views, MachineCommand(CommandId::CompareFirst, machine)))
            item->setChecked(&machine == state.comparedSet);
    if (QAction* revert = ItemOf(views, CommandId::RevertToBuiltIn)) revert->setEnabled(state.comparedSet != nullptr);
}

}  // namespace tilbex
