#pragma once

#include "app_state.h"
#include "charset_presets.h"

namespace tilbex {

// What painting, filling and typing write with the current character: the
// chosen colour while the machine shows colours, and only the colour when
// "paint colour only" is on.
CellPaint CurrentPaint(const AppState& state);

// The colour that painting writes, as indices of the machine's palette:
// the chosen one, or the machine's default before any was chosen.
CellColour PaintColourOrDefault(const AppState& state, const MachinePalette& palette);

// Choosing an ink, a cell paper or the brightness makes the whole colour
// the current one. Indices beyond the machine's inks or papers change
// nothing and give false.
bool ChooseInk(AppState& state, int ink);
bool ChooseCellPaper(AppState& state, int paper);
void ChooseBright(AppState& state, bool bright);
void ChooseFlash(AppState& state, bool flash);

// After a machine with another palette was chosen: the current colour as
// the nearest of the new palette's.
void ConvertPaintColour(AppState& state, const MachinePalette& from, const MachinePalette& to);

// The C64 keeps one paper, the screen's background, for every cell.
bool PaperIsBackground(const MachinePalette& palette);

}  // namespace tilbex
