#pragma once

#include <cstdint>
#include <vector>

#include "document.h"
#include "font_format.h"

namespace tilbex {

// The tiles of a document as a game reads them: the tile set's codes or
// colour bytes, one byte a cell in one of the three orders, and the tile
// map, a byte a block with at most 256 tiles, else 16 bits, the low byte
// first.

enum class TileData { Set, Colours, Map };

// Raw bytes for no format, else the format's C or assembler source. Empty
// when the format writes no source, or the machine keeps no colours per
// cell (Colours).
std::vector<std::uint8_t> WriteTileData(const Document& document, TileData data, TileOrder order,
                                        const FontFormat* format, const WriteOptions& options);

// Whether the format writes tile data as source: C and the assemblers.
bool WritesTileSource(const FontFormat& format);

}  // namespace tilbex
