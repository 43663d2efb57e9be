#pragma once

#include <string>

#include "char_map_grid.h"
#include "glyph_table.h"

struct DragState {
    bool dragging = false;
    int source = 0;  // code of the cell where the left button went down
};

// Everything the editor knows, in one record that start-up creates and every
// operation receives by reference.
struct AppState {
    GlyphTable glyphs{};
    GlyphCursor cursor;
    ViewColors colors;
    MirrorTable mirror{};
    std::string titleBase = "tilbex v2 0.9";
    CharMapGrid map;
    std::string lastDirectory;  // UTF-8; the folder every file dialog opens in
    DragState drag;
    bool mapAvailable = false;
};
