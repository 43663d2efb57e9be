#pragma once

#include <array>

#include "app_state.h"
#include "command_ids.h"

namespace tilbex {

struct Views;

// The map window's size and zoom: the Char > Map size and zoom commands,
// and the size a project, a picture or a map file brings.

// Puts the map window's outer corner 40 pixels right of and below the main
// window's.
void PlaceMapWindow(Views& views);

// The visible map at cols x rows: the window takes 8 pixels per cell at the
// current zoom, is redrawn and shown. The cells keep their codes; the text
// cursor stays on the map.
void SetMapSize(AppState& state, Views& views, int cols, int rows);

// "Size...": columns and rows, 1 to 1024 each.
void AskMapSize(AppState& state, Views& views);

// The Zoom 1x to 4x items in order.
constexpr std::array kZoomCommands{CommandId::MapZoom1x, CommandId::MapZoom2x, CommandId::MapZoom3x,
                                   CommandId::MapZoom4x};
static_assert(kZoomCommands.size() == kMaxMapZoom - kMinMapZoom + 1);

// Zoom 1x to 4x: the same, each glyph pixel a zoom x zoom square; the check
// mark moves to the zoom's item.
void SetMapZoom(AppState& state, Views& views, int zoom);

}  // namespace tilbex
