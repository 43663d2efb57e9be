#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// The Tiles menu and the File > Export items of tiles.

// "Tiles...": asks for the tile size and cuts the visible map into tiles,
// one step; says how many tiles it made, or why it made none.
void CutIntoTilesCommand(AppState& state, Views& views);

// "Show tiles": the Tiles window, with the current tile framed.
void ShowTilesCommand(AppState& state, Views& views);

// "Paint tiles": the map's left button places the current tile, and the
// middle button picks the tile under the pointer. No edit.
void PaintTilesCommand(AppState& state, Views& views);

// "Copy tile": the current tile copied to the next number, which becomes
// current.
void CopyTileCommand(AppState& state, Views& views);

// "Tiles off": the cells stay as the tiles show them.
void TilesOffCommand(AppState& state, Views& views);

// "Compact tiles": unused tiles dropped, equal ones merged, numbered in
// first use.
void CompactTilesCommand(AppState& state, Views& views);

// The current tile becomes the one given (a click in the Tiles window, a
// middle click in the map); not an edit.
void ChooseTile(AppState& state, Views& views, int tile);

// File > Export > "Tile set...", "Tile colours...", "Tile map...": a file
// of raw bytes, C or assembler, in the order the filter chosen names.
void ExportTileSetCommand(AppState& state, Views& views);
void ExportTileColoursCommand(AppState& state, Views& views);
void ExportTileMapCommand(AppState& state, Views& views);

// Connects the Tiles window's clicks.
void ConnectTilesWindow(AppState& state, Views& views);

}  // namespace tilbex
