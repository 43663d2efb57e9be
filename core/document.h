#pragma once

#include "char_map_grid.h"
#include "glyph_table.h"
#include "text_codes.h"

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
    // The characters the font read last names for its glyphs (a console
    // font's Unicode table), in FontCharacterBytes' layout; empty when
    // there is none. Until a built-in set is chosen it says what each code
    // shows, for typing and the exports, instead of the machine.
    std::vector<std::uint8_t> fontCharacters;
    friend bool operator==(const Document&, const Document&) = default;
};

}  // namespace tilbex
