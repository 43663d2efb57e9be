#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "char_map_grid.h"

namespace tilbex {

struct Document;

// Tiles: blocks of W x H cells, with their codes and colours, that a level
// is built from. The tile map names one tile per block of the map; the
// map's cells are what the tiles show, so a change of one cell of a tile
// changes every block that shows it.

constexpr int kMaxTileSide = 16;
constexpr int kMaxTiles = 65536;  // a tile number is 16 bits

struct TileLayer {
    // 0 x 0 while tile mode is off.
    int width = 0;
    int height = 0;
    // The tile set in three planes like the grid's: cell i of tile t (row
    // i / width, column i % width) at t * width * height + i.
    std::vector<std::uint8_t> codes;
    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> flags;
    // The tile map, columns x rows blocks row by row, two bytes each, the
    // tile number's low byte first, as a raw 16-bit tile map file holds it.
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> blocks;
    friend bool operator==(const TileLayer&, const TileLayer&) = default;
};

inline bool TileModeOn(const TileLayer& tiles) { return tiles.width > 0; }
inline int TileCells(const TileLayer& tiles) { return tiles.width * tiles.height; }
inline int TileCount(const TileLayer& tiles) {
    return TileModeOn(tiles) ? int(tiles.codes.size() / std::size_t(TileCells(tiles))) : 0;
}

inline int BlockTile(const TileLayer& tiles, int column, int row) {
    const std::size_t i = 2 * (std::size_t(row) * std::size_t(tiles.columns) + std::size_t(column));
    return tiles.blocks[i] | tiles.blocks[i + 1] << 8;
}
void SetBlockTile(TileLayer& tiles, int column, int row, int tile);

// The blocks that cover cols x rows cells: a partial block at the right
// or bottom edge counts.
inline int BlocksFor(int cells, int side) { return (cells + side - 1) / side; }

// Cuts the visible map into width x height blocks, left to right, top to
// bottom, numbering the distinct blocks in that order (codes and colours
// compared as the colour exports write them), and turns tile mode on; the
// map's picture stays. Cells of a partial block beyond the map are the
// machine's space in its default colours. Returns the number of tiles, or
// nothing, with the document unchanged, when there would be more than
// kMaxTiles.
std::optional<int> CutIntoTiles(Document& document, int width, int height);

// After the map's cells were replaced wholesale (a picture, a map file) in
// tile mode: the new cells cut into tiles of the same size, or, when they
// would make more than kMaxTiles, tile mode ends. Returns whether the tiles
// remain; off tile mode nothing changes.
bool CutAgain(Document& document, const TileLayer& before);

// Writes every visible cell as its block's tile shows it.
void ShowTilesInCells(Document& document);

// After an edit of cells in tile mode: each visible cell that no longer
// shows what its tile holds there goes into the tile (where blocks of one
// tile were given different cells, the last one row by row wins), and every
// block of a changed tile shows it. A map whose size changed gets a tile
// map of its new size first, the new blocks showing the blank tile.
void KeepTilesWithCells(Document& document);

// The tile map laid out for the map's visible size, each block where it
// was; new blocks show the blank tile (the machine's space in its default
// colours), which is added when no tile is that.
void FitTilesToMap(Document& document);

// The tile of the block that holds cell (x, y), or nothing off the map.
std::optional<int> TileAtCell(const Document& document, int x, int y);

// The block holding cell (x, y) shows tile; false (no change) off the map
// or for a tile that does not exist.
bool PlaceTile(Document& document, int x, int y, int tile);

// Appends a copy of tile as the next number and returns it; nothing when
// the set is full.
std::optional<int> CopyTile(Document& document, int tile);

// Drops tiles no block shows, merges equal ones and numbers the rest in
// the order the blocks, row by row, first show them. Returns how many
// remain.
int CompactTiles(Document& document);

// Ends tile mode; the cells stay as the tiles showed them.
void TilesOff(Document& document);

// The code every cell of tile takes through codes (Compact charset).
void RemapTileCodes(TileLayer& tiles, const CodeMap& codes);

// One byte per cell of the tile set, tile after tile.
enum class TileOrder {
    Rows,         // each tile's cells row by row
    Columns,      // each tile's cells column by column
    Interleaved,  // cell 0 of every tile, then cell 1 of every tile, ...
};

// The tile set's codes, or its colour bytes as the colour exports write
// them (empty when the machine keeps no colour per cell), in order.
std::vector<std::uint8_t> TileSetCodes(const TileLayer& tiles, TileOrder order);
std::vector<std::uint8_t> TileSetColourBytes(const Document& document, TileOrder order);

// The tile map row by row: a byte per block with at most 256 tiles, else
// two, low byte first.
std::vector<std::uint8_t> TileMapBytes(const TileLayer& tiles);
inline bool WideTileMap(const TileLayer& tiles) { return TileCount(tiles) > 256; }

}  // namespace tilbex
