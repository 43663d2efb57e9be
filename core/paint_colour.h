#pragma once

#include <optional>

#include "charset_presets.h"
#include "document.h"

namespace tilbex {

// The colour painting and typing write into the map's cells, once one has
// been chosen; until then cells keep theirs.
struct PaintColour {
    std::optional<CellColour> chosen;
    // A cell holding the machine's default was picked: painting puts the
    // default back into cells, until a colour is chosen.
    bool defaultPicked = false;
    bool colourOnly = false;  // painting changes the cells' colours, not their codes
};

// What painting, filling and typing write with code: the chosen colour
// while the document's machine shows colours, and only the colour when
// "paint colour only" is on.
CellPaint CurrentPaint(const PaintColour& paint, const Document& document, CharCode code);

// The colour that painting writes, as indices of the machine's palette:
// the chosen one, or the machine's default before any was chosen.
CellColour PaintColourOrDefault(const PaintColour& paint, const Document& document, const MachinePalette& palette);

// Choosing an ink, a cell paper or the brightness makes the whole colour
// the chosen one. Indices beyond the machine's inks or papers, and any
// choice while the machine shows no colours, change nothing and give false.
bool ChooseInk(PaintColour& paint, const Document& document, int ink);
bool ChooseCellPaper(PaintColour& paint, const Document& document, int paper);
void ChooseBright(PaintColour& paint, const Document& document, bool bright);
void ChooseFlash(PaintColour& paint, const Document& document, bool flash);

// Before a machine with another palette takes over: the chosen colour as
// the nearest of the new palette's (background as the old palette has it).
void ConvertPaintColour(PaintColour& paint, int background, const MachinePalette& from, const MachinePalette& to);

// The C64 keeps one paper, the screen's background, for every cell.
bool PaperIsBackground(const MachinePalette& palette);

}  // namespace tilbex
