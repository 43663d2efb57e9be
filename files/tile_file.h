#pragma once

#include "app_state.h"
#include "dialogs.h"
#include "tile_export.h"

namespace tilbex {

// File > Export of tiles: asks for a file name in the remembered folder
// with one filter per form (raw bytes, C, ca65, ACME, Z80) and, for the tile
// set and its colours, per order; the chosen filter's extension is added
// unless the name has it. A map not in tile mode, or colours of a machine
// without colours per cell, shows a message instead and asks nothing.
void ExportTiles(AppState& state, Dialogs& dialogs, TileData data);

}  // namespace tilbex
