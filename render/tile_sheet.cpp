/*
 * Lays a document's tiles out as a picture, row by row in tile order, and maps a point in that
 * picture back to a tile number. Drawing and hit test share the same box size and tiles-per-row
 * count, so both must change together. The tile cells are copied into a scratch map, one sheet row
 * at a time, and painted from there.
 */
#include "tile_sheet.h"

#include <QPainter>
#include <algorithm>

#include "app_state.h"
#include "renderers.h"

namespace tilbex {

namespace {

constexpr QRgb kSheetBackground = qRgb(128, 128, 128);
constexpr QRgb kCurrentFrame = qRgb(255, 0, 0);

QSize TileBox(const TileLayer& tiles) { return {8 * tiles.width + kTileGap, 8 * tiles.height + kTileGap}; }

// A map of one row of the sheet's tiles, side by side, in the document's
// glyphs and colours.
void PutTileRow(Document& sheet, const TileLayer& tiles, int firstTile, int count) {
    CharMapGrid& map = sheet.map;
    for (int i = 0; i < count; ++i)
        for (int cell = 0; cell < TileCells(tiles); ++cell) {
            // Tiles lie one after another, each row by row: with 2 x 2 tiles, cell 3 of tile 1 is
            // read from index 7 and lands at column 3, row 1.
            const std::size_t from = std::size_t(firstTile + i) * std::size_t(TileCells(tiles)) + std::size_t(cell);
            const std::size_t to = CellIndex(map, i * tiles.width + cell % tiles.width, cell / tiles.width);
            map.codes[to] = tiles.codes[from];
            map.colours[to] = tiles.colours[from];
            map.flags[to] = tiles.flags[from];
        }
}

}  // namespace

// Width 3 gives 10 tiles; widths above 32 still give one, so callers can divide by the result.
int SheetTilesPerRow(const TileLayer& tiles) { return std::max(1, 32 / std::max(1, tiles.width)); }

QImage DrawTileSheet(const Document& document, int current) {
    const TileLayer& tiles = document.tiles;
    const int count = TileCount(tiles);
    const int perRow = SheetTilesPerRow(tiles);
    const QSize box = TileBox(tiles);
    const int rows = (count + perRow - 1) / perRow;
    QImage sheet(box.width() * std::min(count, perRow), box.height() * rows, QImage::Format_RGB32);
    sheet.fill(kSheetBackground);
    // Without tiles the image has no size, and a painter could not open on it.
    if (count == 0) return sheet;
    // The tiles are drawn by the map's own renderer, a row of them at a time.
    AppState shown;
    shown.doc.glyphs = document.glyphs;
    shown.doc.colors = document.colors;
    shown.doc.machine = document.machine;
    shown.doc.colourMachine = document.colourMachine;
    shown.doc.background = document.background;
    SetVisibleSize(shown.doc.map, perRow * tiles.width, tiles.height);
    QImage row(8 * shown.doc.map.cols, 8 * shown.doc.map.rows, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (int first = 0; first < count; first += perRow) {
        // A short last row leaves the previous row's tiles in the map's remaining cells, so only
        // inRow tiles are copied out.
        const int inRow = std::min(perRow, count - first);
        PutTileRow(shown.doc, tiles, first, inRow);
        DrawCharMap(shown, row);
        for (int i = 0; i < inRow; ++i)
            painter.drawImage(QPoint(i * box.width() + kTileGap / 2, first / perRow * box.height() + kTileGap / 2), row,
                              QRect(i * 8 * tiles.width, 0, 8 * tiles.width, 8 * tiles.height));
    }
    if (current >= 0 && current < count) {
        painter.setPen(QColor(kCurrentFrame));
        painter.drawRect(current % perRow * box.width() + 1, current / perRow * box.height() + 1, box.width() - 3,
                         box.height() - 3);
    }
    return sheet;
}

std::optional<int> TileAtSheetPoint(const TileLayer& tiles, QPoint point) {
    // Negatives are refused first because division truncates toward zero, which would put -5 in
    // column 0.
    if (!TileModeOn(tiles) || point.x() < 0 || point.y() < 0) return std::nullopt;
    const QSize box = TileBox(tiles);
    const int column = point.x() / box.width();
    const int perRow = SheetTilesPerRow(tiles);
    // Otherwise a point right of the sheet would count as a tile of the next row.
    if (column >= perRow) return std::nullopt;
    const int tile = point.y() / box.height() * perRow + column;
    if (tile >= TileCount(tiles)) return std::nullopt;
    return tile;
}

}  // namespace tilbex
