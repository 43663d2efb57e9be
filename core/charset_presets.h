#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "glyph_table.h"

namespace tilbex {

struct CharsetPreset {
    int id;                                   // command number of the Charset menu item
    std::string_view name;                    // short machine name, e.g. "c64-caps"
    std::span<const std::uint8_t> glyphData;  // N bytes, starting at code 0
    bool inverseFill;                         // the next N bytes get the inverse-video copy
    Rgb paper;
    Rgb ink;
};

constexpr int kFirstPresetId = 23;
constexpr int kLastPresetId = 30;

// The eight sets in command-number order of the menu table's ids 23..30.
std::span<const CharsetPreset> AllPresets();

// nullptr for an id outside 23..30, or a name that is none of the sets'.
const CharsetPreset* FindPreset(int id);
const CharsetPreset* FindPresetByName(std::string_view name);

// Replaces the start of the table with a machine's character set and switches
// the views to its colours and typed text to its machine's codes; bytes past
// the set keep their contents.
void LoadPreset(AppState& state, int id);

}  // namespace tilbex
