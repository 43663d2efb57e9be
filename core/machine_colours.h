#pragma once

#include <span>
#include <string_view>

#include "glyph_table.h"

namespace tilbex {

// How a machine's screen gives a character cell its two colours.
enum class CellColourRule {
    OnePair,   // one paper and one ink for the whole screen
    C64,       // one background for the screen, an ink (0..15) per cell
    Spectrum,  // ink and paper 0..7 per cell, both at normal or both at bright level
    Pc,        // foreground 0..15 and background 0..7 per cell
};

// A machine's palette, numbered as the machine numbers its colours.
struct MachineColours {
    std::string_view machine;  // the built-in set's name, as in the machine table
    CellColourRule rule;
    std::span<const Rgb> palette;  // the Spectrum's: 0..7 at normal level, then 8..15 bright
};

// The machines with a colour per cell; nullptr for a machine with one pair
// of colours for its screen (or an unknown name).
const MachineColours* FindMachineColours(std::string_view machine);

}  // namespace tilbex
