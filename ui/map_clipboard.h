#pragma once

#include <QString>
#include <optional>

#include "app_state.h"
#include "cell_block.h"

class QMimeData;

namespace tilbex {

struct Views;

// The clipboard type that carries map cells between tilbex windows and
// instances: JSON {"columns": c, "rows": r, "codes": [c * r codes, row by
// row]}, each side 1..1024. Cells copied from a document with a colour
// machine add "colourMachine": its name (e.g. "c64-caps"), whose palette
// the colours index; "background": the C64 screen background behind them,
// left out for the machine's own; and "colours": [c * r entries, row by
// row], each null for a cell holding the machine's default or {"ink": 0..15,
// "paper": 0..15} with "bright": true and "flash": true where they are set.
inline const QString kCellsMimeType = QStringLiteral("application/x-tilbex-cells");

// Cells for the clipboard in three forms: the cells; their rows as UTF-8
// text through the machine's mapping; and a PNG-ready picture of them as
// the map draws them, one image pixel per glyph pixel.
QMimeData* CellsMimeData(const CellBlock& block, const Document& document);

// The cells of clipboard content in the tilbex form as the document takes
// them: painted colours as the nearest of its palette when they were copied
// in another, and codes alone when it has no colour machine or they came
// without colours. Nothing when the content holds no cells, or cells that
// no map could hold.
std::optional<CellBlock> CellsFromMimeData(const QMimeData& data, const Document& document);

// Ctrl+C, Ctrl+X and Ctrl+V in the map window. Copy and cut take the
// selection (cut leaves the machine's space there, the colours as they
// are); paste writes at the text cursor: tilbex cells as they were, their
// colours too, else text typed line by line.
void CopyMapCells(const AppState& state);
void CutMapCells(AppState& state, Views& views);
void PasteMapCells(AppState& state, Views& views);

}  // namespace tilbex
