#pragma once

#include <QImage>
#include <QPoint>
#include <optional>

#include "document.h"

namespace tilbex {

// The "Tiles" window's picture: every tile of the set in number order, left
// to right then top to bottom, each drawn as the map draws its cells, with
// a gap of grey around it; the current tile is framed in red.

constexpr int kTileGap = 4;  // pixels between two tiles

// Tiles in a row of the sheet: 32 cells' width of them, at least one.
int SheetTilesPerRow(const TileLayer& tiles);

QImage DrawTileSheet(const Document& document, int current);

// The tile under a point of the sheet, if there is one.
std::optional<int> TileAtSheetPoint(const TileLayer& tiles, QPoint point);

}  // namespace tilbex
