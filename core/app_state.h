#pragma once

#include <string>

#include "char_map_grid.h"
#include "edit_history.h"
#include "glyph_ops.h"
#include "glyph_table.h"
#include "map_text_cursor.h"
#include "text_codes.h"
#include "tilbex_version.h"

namespace tilbex {

// The range box and the two range sliders.
struct RangeSetting {
    bool enabled = false;
    int begin = 0;  // 0..255, in either order
    int end = 0;
};

// The map window shows each glyph pixel as a zoom x zoom square.
constexpr int kMinMapZoom = 1;
constexpr int kMaxMapZoom = 4;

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
    std::string titleBase = std::string("tilbex v2 ") + kTilbexVersion;
    CharMapGrid map;
    std::string lastDirectory;  // UTF-8; the folder every file dialog opens in
    DragState drag;
    DragMode dragMode = DragMode::Swap;
    RangeSetting range;
    bool mapAvailable = false;
    MapTextCursor mapCursor;
    int mapZoom = kMinMapZoom;
    TextMapping textMapping = kDefaultTextMapping;  // of the last built-in set chosen
    EditHistory history;
};

}  // namespace tilbex
