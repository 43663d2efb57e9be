/*
 * Carries out choices of screen mode, register colour, multicolour bit and pen. Mode and register
 * choices change the document through PerformEdit, with a step name and the reach of the change;
 * the multicolour bit and the pen go into the state without it. The guarded functions make their
 * closing Show call outside the guard, so it runs even for a refused choice.
 */
#include "c64_mode_commands.h"

#include "c64_screen.h"
#include "edit_path.h"
#include "map_colours_menu.h"
#include "redraw.h"
#include "views.h"

namespace tilbex {

namespace {

// Indexed by reg, so the order must follow the register numbers 0 to 3.
constexpr std::array<StepName, 4> kRegisterSteps{"$D021 Background", "$D022 Multicolour 1", "$D023 Multicolour 2",
                                                 "$D024 Background 3"};

// In Multicolour mode the overview and glyph editor show the registers
// too; otherwise only the map does.
EditReach RegisterReach(const Document& document) {
    return ShownMode(document) == ScreenMode::Multicolour ? EditReach::GlyphsAndColors : EditReach::MapCells;
}

}  // namespace

void ChooseScreenMode(AppState& state, Views& views, ScreenMode mode) {
    if (HasScreenModes(state.doc)) {
        const StepName name = StepName::OfStaticText(state.doc.machine->modes[std::size_t(mode)].title);
        PerformEdit(state, views, name, EditReach::GlyphsAndColors, [mode](AppState& s) {
            s.doc.mode = mode;
            return true;
        });
    }
    ShowMachineColours(state, views);
}

// Tests neither machine nor mode itself; ChooseRegisterColour does that before passing register 0
// here.
void SetBackgroundColour(AppState& state, Views& views, StepName stepName, int colour) {
    PerformEdit(state, views, stepName, RegisterReach(state.doc), [colour](AppState& s) {
        s.doc.background = colour;
        return true;
    });
}

void ChooseRegisterColour(AppState& state, Views& views, int reg, int colour) {
    if (HasScreenModes(state.doc) && RegisterInUse(ShownMode(state.doc), reg)) {
        if (reg == 0)
            SetBackgroundColour(state, views, kRegisterSteps[0], colour);
        else
            PerformEdit(state, views, kRegisterSteps[std::size_t(reg)], RegisterReach(state.doc),
                        [reg, colour](AppState& s) {
                            // Register 0 went to the background above, so the index starts at 0:
                            // reg 2 writes sharedColours[1].
                            s.doc.sharedColours[std::size_t(reg - 1)] = std::uint8_t(colour);
                            return true;
                        });
    }
    ShowPaintColour(state, views);
}

void ChooseMulticolourCell(AppState& state, Views& views, bool on) {
    if (ShownMode(state.doc) == ScreenMode::Multicolour) {
        const int ink = PaintColourOrDefault(state.paint, state.doc, *ShownPalette(state.doc)).ink;
        // Only the multicolour bit changes; the ink's other bits stay as they were.
        ChooseInk(state.paint, state.doc, on ? ink | kMulticolourBit : ink & ~kMulticolourBit);
    }
    ShowPaintColourChange(state, views);
}

void ChoosePen(AppState& state, Views& views, int pen) {
    // The mask keeps the pen in 0 to 3: 5 becomes 1.
    state.pen = pen & 3;
    ShowPaintColour(state, views);
}

}  // namespace tilbex
