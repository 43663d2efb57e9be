#pragma once

#include <cstdint>
#include <span>

#include "glyph_table.h"

struct CharsetPreset {
    int id;                                   // command number of the Charset menu item
    std::span<const std::uint8_t> glyphData;  // N bytes, starting at code 0
    bool inverseFill;                         // the next N bytes get the inverse-video copy
    Rgb paper;
    Rgb ink;
};

constexpr int kFirstPresetId = 23;
constexpr int kLastPresetId = 30;

// nullptr for an id outside 23..30.
const CharsetPreset* FindPreset(int id);

// Replaces the start of the table with a machine's character set and switches
// the views to its colours; bytes past the set keep their contents.
void LoadPreset(AppState& state, int id);
