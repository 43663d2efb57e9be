#include "tile_layer.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "cell_colours.h"
#include "charset_presets.h"
#include "document.h"

namespace tilbex {

namespace {

// The machine's space, which fills the part of a block beyond the map.
CharCode BlankCode(const Document& document) { return MachineSpaceCode(document).value_or(kBlankCellCode); }

std::size_t TileIndex(const TileLayer& tiles, int tile, int cell) {
    return std::size_t(tile) * std::size_t(TileCells(tiles)) + std::size_t(cell);
}

// The tile cell that shows cell (x, y) of the map.
std::size_t TileIndexOfCell(const TileLayer& tiles, int x, int y) {
    return TileIndex(tiles, BlockTile(tiles, x / tiles.width, y / tiles.height),
                     (y % tiles.height) * tiles.width + x % tiles.width);
}

// What a cell's colour is in the colour exports: its machine's byte, the
// default's for a cell without a colour of its own; 0 without a palette.
struct ColourKey {
    const MachinePalette* palette;
    std::uint8_t defaultByte;

    explicit ColourKey(const Document& document)
        : palette(ShownPalette(document)),
          defaultByte(palette ? ColourByte(*palette, DefaultCellColour(*palette, document.background)) : 0) {}

    std::uint8_t operator()(std::uint8_t colours, std::uint8_t flags) const {
        if (!palette || !(flags & kCellPainted)) return defaultByte;
        return ColourByte(*palette, UnpackColour(colours, flags));
    }
};

// A tile's cells as the blocks compare: each cell's code, then each cell's
// colour byte.
void TileKey(const TileLayer& tiles, int tile, const ColourKey& colourKey, std::span<std::uint8_t> key) {
    const int cells = TileCells(tiles);
    for (int i = 0; i < cells; ++i) {
        const std::size_t at = TileIndex(tiles, tile, i);
        key[std::size_t(i)] = tiles.codes[at];
        key[std::size_t(cells + i)] = colourKey(tiles.colours[at], tiles.flags[at]);
    }
}

// The same of block (column, row) of the map, the blank beyond its edges:
// a row of cells at a time, as a world of a million cells is cut into
// tiles a block after another.
void BlockKey(const CharMapGrid& map, const TileLayer& tiles, int column, int row, const ColourKey& colourKey,
              CharCode blank, std::span<std::uint8_t> key) {
    const int width = tiles.width;
    const int x0 = column * width;
    const int inside = std::clamp(map.cols - x0, 0, width);
    std::uint8_t* codes = key.data();
    std::uint8_t* colours = key.data() + TileCells(tiles);
    for (int dy = 0; dy < tiles.height; ++dy, codes += width, colours += width) {
        const int y = row * tiles.height + dy;
        const int shown = y < map.rows ? inside : 0;
        std::fill(codes + shown, codes + width, blank);
        std::fill(colours + shown, colours + width, colourKey.defaultByte);
        if (shown == 0) continue;
        const std::size_t at = CellIndex(map, x0, y);
        const std::uint8_t* cellCodes = map.codes.data() + at;
        const std::uint8_t* flags = map.flags.data() + at;
        const std::uint8_t* painted = map.colours.data() + at;
        // A loop, not memcpy: a row of a tile is a few bytes.
        for (int dx = 0; dx < shown; ++dx) {
            codes[dx] = cellCodes[dx];
            colours[dx] = colourKey(painted[dx], flags[dx]);
        }
    }
}

// The distinct keys met so far, numbered in the order they came: an open
// addressing table over the keys kept back to back, which a world of
// hundreds of thousands of blocks passes through at memory speed.
class KeyNumbers {
public:
    explicit KeyNumbers(std::size_t keyBytes) : keyBytes_(keyBytes), slots_(1024, -1) {}

    int count() const { return int(keys_.size() / keyBytes_); }

    // The key's number, and whether it is new (numbered count() - 1 now).
    std::pair<int, bool> insert(std::span<const std::uint8_t> key) {
        std::size_t slot = find(key);
        if (slots_[slot] >= 0) return {slots_[slot], false};
        const int number = count();
        keys_.insert(keys_.end(), key.begin(), key.end());
        slots_[slot] = number;
        if (2 * std::size_t(count()) > slots_.size()) grow();
        return {number, true};
    }

private:
    // Eight bytes at a time, multiplied and folded: keys are a few dozen
    // bytes, where a general string hash spends more on its setup.
    static std::size_t hash(std::span<const std::uint8_t> key) {
        std::uint64_t h = key.size();
        std::size_t i = 0;
        const auto mix = [&h](std::uint64_t word) {
            h = (h ^ word) * 0x9E3779B97F4A7C15u;
            h ^= h >> 29;
        };
        for (; i + 8 <= key.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, key.data() + i, 8);
            mix(word);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, key.data() + i, key.size() - i);
        mix(tail);
        return std::size_t(h);
    }

    // The slot that holds the key, or the empty one where it goes.
    std::size_t find(std::span<const std::uint8_t> key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash(key) & mask;; slot = (slot + 1) & mask) {
            const int number = slots_[slot];
            if (number < 0 ||
                std::equal(key.begin(), key.end(), keys_.begin() + std::ptrdiff_t(std::size_t(number) * keyBytes_)))
                return slot;
        }
    }

    void grow() {
        slots_.assign(2 * slots_.size(), -1);
        for (int number = 0; number < count(); ++number)
            slots_[find(std::span(keys_).subspan(std::size_t(number) * keyBytes_, keyBytes_))] = number;
    }

    std::size_t keyBytes_;
    std::vector<std::uint8_t> keys_;
    std::vector<int> slots_;
};

void AppendTileFrom(TileLayer& to, const TileLayer& from, int tile) {
    const auto first = std::ptrdiff_t(TileIndex(from, tile, 0));
    const auto last = first + TileCells(from);
    to.codes.insert(to.codes.end(), from.codes.begin() + first, from.codes.begin() + last);
    to.colours.insert(to.colours.end(), from.colours.begin() + first, from.colours.begin() + last);
    to.flags.insert(to.flags.end(), from.flags.begin() + first, from.flags.begin() + last);
}

// The block (column, row) of the map as a one-tile layer: its cells, and
// the blank beyond the map.
void AppendBlock(TileLayer& tiles, const Document& document, int column, int row) {
    const CharMapGrid& map = document.map;
    const CharCode blank = BlankCode(document);
    for (int dy = 0; dy < tiles.height; ++dy)
        for (int dx = 0; dx < tiles.width; ++dx) {
            const int x = column * tiles.width + dx;
            const int y = row * tiles.height + dy;
            const bool inside = x < map.cols && y < map.rows;
            const std::size_t i = inside ? CellIndex(map, x, y) : 0;
            tiles.codes.push_back(inside ? map.codes[i] : blank);
            tiles.colours.push_back(inside ? map.colours[i] : 0);
            tiles.flags.push_back(inside ? map.flags[i] : 0);
        }
}

// Writes the cells of every block showing one of the marked tiles.
template <typename Shown>
void ShowBlocks(Document& document, const Shown& shown) {
    const TileLayer& tiles = document.tiles;
    CharMapGrid& map = document.map;
    for (int row = 0; row < tiles.rows; ++row)
        for (int column = 0; column < tiles.columns; ++column) {
            const int tile = BlockTile(tiles, column, row);
            if (!shown(tile)) continue;
            const int xEnd = std::min(map.cols, (column + 1) * tiles.width);
            const int yEnd = std::min(map.rows, (row + 1) * tiles.height);
            for (int y = row * tiles.height; y < yEnd; ++y)
                for (int x = column * tiles.width; x < xEnd; ++x) {
                    const std::size_t from = TileIndexOfCell(tiles, x, y);
                    const std::size_t to = CellIndex(map, x, y);
                    map.codes[to] = tiles.codes[from];
                    map.colours[to] = tiles.colours[from];
                    map.flags[to] = tiles.flags[from];
                }
        }
}

// The number of the tile that is the machine's space all over in its
// default colours, added when there is none.
int BlankTile(Document& document) {
    TileLayer& tiles = document.tiles;
    const CharCode blank = BlankCode(document);
    const int cells = TileCells(tiles);
    for (int tile = 0; tile < TileCount(tiles); ++tile) {
        bool isBlank = true;
        for (int i = 0; i < cells && isBlank; ++i) {
            const std::size_t at = TileIndex(tiles, tile, i);
            isBlank = tiles.codes[at] == blank && !(tiles.flags[at] & kCellPainted);
        }
        if (isBlank) return tile;
    }
    tiles.codes.insert(tiles.codes.end(), std::size_t(cells), blank);
    tiles.colours.insert(tiles.colours.end(), std::size_t(cells), 0);
    tiles.flags.insert(tiles.flags.end(), std::size_t(cells), 0);
    return TileCount(tiles) - 1;
}

// The position in an ordered export of cell i of tile t, of count tiles.
std::size_t OrderedIndex(const TileLayer& tiles, TileOrder order, int count, int tile, int cell) {
    const int n = TileCells(tiles);
    switch (order) {
        case TileOrder::Rows:
            break;
        case TileOrder::Columns:
            return std::size_t(tile) * std::size_t(n) +
                   std::size_t((cell % tiles.width) * tiles.height + cell / tiles.width);
        case TileOrder::Interleaved:
            return std::size_t(cell) * std::size_t(count) + std::size_t(tile);
    }
    return std::size_t(tile) * std::size_t(n) + std::size_t(cell);
}

template <typename CellByte>
std::vector<std::uint8_t> OrderedBytes(const TileLayer& tiles, TileOrder order, const CellByte& cellByte) {
    const int count = TileCount(tiles);
    const int n = TileCells(tiles);
    std::vector<std::uint8_t> bytes(std::size_t(count) * std::size_t(n));
    for (int tile = 0; tile < count; ++tile)
        for (int cell = 0; cell < n; ++cell)
            bytes[OrderedIndex(tiles, order, count, tile, cell)] = cellByte(TileIndex(tiles, tile, cell));
    return bytes;
}

}  // namespace

void SetBlockTile(TileLayer& tiles, int column, int row, int tile) {
    const std::size_t i = 2 * (std::size_t(row) * std::size_t(tiles.columns) + std::size_t(column));
    tiles.blocks[i] = std::uint8_t(tile);
    tiles.blocks[i + 1] = std::uint8_t(tile >> 8);
}

std::optional<int> CutIntoTiles(Document& document, int width, int height) {
    TileLayer tiles;
    tiles.width = width;
    tiles.height = height;
    tiles.columns = BlocksFor(document.map.cols, width);
    tiles.rows = BlocksFor(document.map.rows, height);
    tiles.blocks.resize(2 * std::size_t(tiles.columns) * std::size_t(tiles.rows));
    const ColourKey colourKey(document);
    const CharCode blank = BlankCode(document);
    std::vector<std::uint8_t> key(2 * std::size_t(TileCells(tiles)));
    KeyNumbers numbers(key.size());
    for (int row = 0; row < tiles.rows; ++row)
        for (int column = 0; column < tiles.columns; ++column) {
            BlockKey(document.map, tiles, column, row, colourKey, blank, key);
            const auto [number, added] = numbers.insert(key);
            if (added && number >= kMaxTiles) return std::nullopt;
            if (added) AppendBlock(tiles, document, column, row);
            SetBlockTile(tiles, column, row, number);
        }
    document.tiles = std::move(tiles);
    return TileCount(document.tiles);
}

bool CutAgain(Document& document, const TileLayer& before) {
    if (!TileModeOn(before)) return false;
    if (CutIntoTiles(document, before.width, before.height)) return true;
    TilesOff(document);
    return false;
}

void ShowTilesInCells(Document& document) {
    if (TileModeOn(document.tiles)) ShowBlocks(document, [](int) { return true; });
}

void FitTilesToMap(Document& document) {
    TileLayer& tiles = document.tiles;
    const int columns = BlocksFor(document.map.cols, tiles.width);
    const int rows = BlocksFor(document.map.rows, tiles.height);
    if (!TileModeOn(tiles) || (columns == tiles.columns && rows == tiles.rows)) return;
    const bool grows = columns > tiles.columns || rows > tiles.rows;
    const int blank = grows ? BlankTile(document) : 0;
    TileLayer fitted = tiles;
    fitted.columns = columns;
    fitted.rows = rows;
    fitted.blocks.assign(2 * std::size_t(columns) * std::size_t(rows), 0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            SetBlockTile(fitted, column, row,
                         column < tiles.columns && row < tiles.rows ? BlockTile(tiles, column, row) : blank);
    tiles = std::move(fitted);
}

void KeepTilesWithCells(Document& document) {
    TileLayer& tiles = document.tiles;
    if (!TileModeOn(tiles)) return;
    if (BlocksFor(document.map.cols, tiles.width) != tiles.columns ||
        BlocksFor(document.map.rows, tiles.height) != tiles.rows) {
        FitTilesToMap(document);
        ShowTilesInCells(document);
        return;
    }
    // Compared with the tiles as they were, so that blocks the edit did not
    // touch do not write their old cells back.
    struct Change {
        std::size_t at;
        std::uint8_t code, colours, flags;
    };
    std::vector<Change> changes;
    const CharMapGrid& map = document.map;
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) {
            const std::size_t cell = CellIndex(map, x, y);
            const std::size_t at = TileIndexOfCell(tiles, x, y);
            if (map.codes[cell] != tiles.codes[at] || map.colours[cell] != tiles.colours[at] ||
                map.flags[cell] != tiles.flags[at])
                changes.push_back({at, map.codes[cell], map.colours[cell], map.flags[cell]});
        }
    if (changes.empty()) return;
    std::vector<bool> changed(std::size_t(TileCount(tiles)), false);
    for (const Change& c : changes) {
        tiles.codes[c.at] = c.code;
        tiles.colours[c.at] = c.colours;
        tiles.flags[c.at] = c.flags;
        changed[c.at / std::size_t(TileCells(tiles))] = true;
    }
    ShowBlocks(document, [&changed](int tile) { return changed[std::size_t(tile)]; });
}

std::optional<int> TileAtCell(const Document& document, int x, int y) {
    const TileLayer& tiles = document.tiles;
    // The tile map may hold fewer blocks than the map shows until the next
    // edit fits it (an undo after a size change).
    if (!TileModeOn(tiles) || x < 0 || y < 0 || x >= document.map.cols || y >= document.map.rows ||
        x / tiles.width >= tiles.columns || y / tiles.height >= tiles.rows)
        return std::nullopt;
    return BlockTile(tiles, x / tiles.width, y / tiles.height);
}

bool PlaceTile(Document& document, int x, int y, int tile) {
    TileLayer& tiles = document.tiles;
    if (!TileAtCell(document, x, y) || tile < 0 || tile >= TileCount(tiles)) return false;
    const int column = x / tiles.width;
    const int row = y / tiles.height;
    SetBlockTile(tiles, column, row, tile);
    ShowBlocks(document, [tile](int shown) { return shown == tile; });
    return true;
}

std::optional<int> CopyTile(Document& document, int tile) {
    TileLayer& tiles = document.tiles;
    if (tile < 0 || tile >= TileCount(tiles) || TileCount(tiles) >= kMaxTiles) return std::nullopt;
    const TileLayer from = tiles;
    AppendTileFrom(tiles, from, tile);
    return TileCount(tiles) - 1;
}

int CompactTiles(Document& document) {
    TileLayer& tiles = document.tiles;
    if (!TileModeOn(tiles)) return 0;
    const ColourKey colourKey(document);
    TileLayer packed = tiles;
    packed.codes.clear();
    packed.colours.clear();
    packed.flags.clear();
    std::vector<int> renumbered(std::size_t(TileCount(tiles)), -1);
    std::vector<std::uint8_t> key(2 * std::size_t(TileCells(tiles)));
    KeyNumbers numbers(key.size());
    for (int row = 0; row < tiles.rows; ++row)
        for (int column = 0; column < tiles.columns; ++column) {
            const int tile = BlockTile(tiles, column, row);
            int& number = renumbered[std::size_t(tile)];
            if (number < 0) {
                TileKey(tiles, tile, colourKey, key);
                const auto [merged, added] = numbers.insert(key);
                if (added) AppendTileFrom(packed, tiles, tile);
                number = merged;
            }
            SetBlockTile(packed, column, row, number);
        }
    tiles = std::move(packed);
    ShowTilesInCells(document);
    return TileCount(tiles);
}

void TilesOff(Document& document) { document.tiles = TileLayer{}; }

void RemapTileCodes(TileLayer& tiles, const CodeMap& codes) {
    for (std::uint8_t& code : tiles.codes) code = codes[code];
}

std::vector<std::uint8_t> TileSetCodes(const TileLayer& tiles, TileOrder order) {
    return OrderedBytes(tiles, order, [&tiles](std::size_t at) { return tiles.codes[at]; });
}

std::vector<std::uint8_t> TileSetColourBytes(const Document& document, TileOrder order) {
    const ColourKey colourKey(document);
    if (!colourKey.palette) return {};
    const TileLayer& tiles = document.tiles;
    return OrderedBytes(tiles, order, [&](std::size_t at) { return colourKey(tiles.colours[at], tiles.flags[at]); });
}

std::vector<std::uint8_t> TileMapBytes(const TileLayer& tiles) {
    if (WideTileMap(tiles)) return tiles.blocks;
    std::vector<std::uint8_t> bytes(tiles.blocks.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = tiles.blocks[2 * i];
    return bytes;
}

}  // namespace tilbex
