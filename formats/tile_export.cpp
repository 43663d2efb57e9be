/*
 * Exports a document's tile set codes, tile colours or tile map, either as plain bytes or as
 * program source. WriteTileData first builds the bytes, and without a format returns them as they
 * are. With one, LanguageOf picks the language, Groups describes how the bytes divide into
 * commented lines, and WriteGroupedSource turns both into text.
 */
#include "tile_export.h"

#include <optional>
#include <string>

#include "screen_layouts.h"
#include "source_formats.h"

namespace tilbex {

namespace {

// Both WritesTileSource and WriteTileData ask here, so they agree on which formats can hold tile
// source.
std::optional<SourceLanguage> LanguageOf(const FontFormat& format) {
    const std::string_view id = format.id;
    if (id == "c") return SourceLanguage::C;
    if (id == "ca65") return SourceLanguage::Ca65;
    if (id == "acme") return SourceLanguage::Acme;
    if (id == "z80") return SourceLanguage::Z80;
    return std::nullopt;
}

std::string_view OrderText(TileOrder order) {
    switch (order) {
        case TileOrder::Rows:
            return "each tile's cells row by row";
        case TileOrder::Columns:
            return "each tile's cells column by column";
        case TileOrder::Interleaved:
            return "cell 0 of every tile, then cell 1 of every tile, and so on (cell i: row i / width, column i mod "
                   "width)";
    }
    return {};
}

std::string TileSize(const TileLayer& tiles) {
    return std::to_string(TileCount(tiles)) + " tiles of " + std::to_string(tiles.width) + "x" +
           std::to_string(tiles.height) + " cells";
}

// What the source's lines group: a tile, a cell of every tile, a row of
// blocks.
SourceGroups Groups(const Document& document, TileData data, TileOrder order, std::span<const std::uint8_t> bytes) {
    const TileLayer& tiles = document.tiles;
    if (data == TileData::Map) {
        // The group size below counts values, not bytes: a wide map of 40 columns takes 80 bytes a
        // row. The flag has to match the width TileMapBytes packed, or the rows would be split
        // wrongly.
        const bool wide = WideTileMap(tiles);
        return {bytes,
                wide,
                std::size_t(tiles.columns),
                "row",
                "columns",
                "tilbex tile map: " + std::to_string(tiles.columns) + "x" + std::to_string(tiles.rows) + " blocks of " +
                    TileSize(tiles) + ", one tile number each" + (wide ? " (16 bits)" : "") + ", row by row"};
    }
    const std::string values =
        data == TileData::Set ? "one character code each" : std::string(ColourBytesName(document));
    const std::string description =
        "tilbex tile set: " + TileSize(tiles) + ", " + values + ", " + std::string(OrderText(order));
    // Interleaved data runs through all tiles before the next cell, so a group is one cell across
    // the tiles. With 20 tiles of 2x2 that makes 4 groups of 20 values instead of 20 groups of 4.
    if (order == TileOrder::Interleaved)
        return {bytes, false, std::size_t(TileCount(tiles)), "cell", "tiles", description};
    return {bytes, false, std::size_t(TileCells(tiles)), "tile", "cells", description};
}

}  // namespace

bool WritesTileSource(const FontFormat& format) { return LanguageOf(format).has_value(); }

std::vector<std::uint8_t> WriteTileData(const Document& document, TileData data, TileOrder order,
                                        const FontFormat* format, const WriteOptions& options) {
    const TileLayer& tiles = document.tiles;
    std::vector<std::uint8_t> bytes;
    switch (data) {
        case TileData::Set:
            bytes = TileSetCodes(tiles, order);
            break;
        case TileData::Colours:
            bytes = TileSetColourBytes(document, order);
            break;
        case TileData::Map:
            // The order plays no part for the map, which is written row by row.
            bytes = TileMapBytes(tiles);
            break;
    }
    // Leaving here on empty bytes means no source is written for an empty tile set or map.
    if (!format || bytes.empty()) return bytes;
    const std::optional<SourceLanguage> language = LanguageOf(*format);
    if (!language) return {};
    // Groups must get the same order the bytes were built with, or the comments would name the
    // wrong cells. It only refers to bytes, which therefore has to live until the text is written.
    return WriteGroupedSource(*language, Groups(document, data, order, bytes), options);
}

}  // namespace tilbex
