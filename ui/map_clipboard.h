#pragma once

#include <QString>
#include <optional>

#include "app_state.h"
#include "cell_block.h"

class QMimeData;

namespace tilbex {

struct Views;

// The clipboard type that carries map cells between tilbex windows and
// instances: the cells as a project writes a map's (WriteCellBlock in
// project_format.h), rows of hex digits with the colours in their machine's
// own bytes.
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
