#pragma once

#include "char_map_grid.h"
#include "glyph_table.h"
#include "tile_layer.h"

namespace tilbex {

struct CharsetPreset;

// The user's work, whole: what undo steps change and what files are written
// from. Everything else in AppState (cursors, range, zoom, the history) is
// how the editor looks at it.
struct Document {
    GlyphTable glyphs{};
    ViewColors colors;
    CharMapGrid map;
    // The machine whose built-in set was chosen last, or none: typed text
    // goes in as its codes.
    const CharsetPreset* machine = nullptr;
    // The machine with a palette chosen last, whose palette the painted cell
    // colours and the background index: a machine with one colour pair
    // keeps them for the next machine with colours.
    const CharsetPreset* colourMachine = nullptr;
    int background = kDefaultBackground;  // an index into colourMachine's palette
    // Tile mode's tile set and tile map; off at start.
    TileLayer tiles;
    friend bool operator==(const Document&, const Document&) = default;
};

}  // namespace tilbex
