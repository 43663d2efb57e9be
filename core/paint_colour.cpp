#include "paint_colour.h"

namespace tilbex {

CellPaint CurrentPaint(const AppState& state) {
    if (!ShownPalette(state.doc)) return CellPaint(state.cursor.code);
    return CellPaint(state.cursor.code, state.paintColour, !state.paintColourOnly);
}

CellColour PaintColourOrDefault(const AppState& state, const MachinePalette& palette) {
    return state.paintColour.value_or(DefaultCellColour(palette, state.doc.background));
}

namespace {

template <typename Change>
bool ChangePaintColour(AppState& state, const Change& change) {
    const MachinePalette* palette = ShownPalette(state.doc);
    if (!palette) return false;
    CellColour colour = PaintColourOrDefault(state, *palette);
    if (!change(*palette, colour)) return false;
    state.paintColour = colour;
    return true;
}

}  // namespace

bool ChooseInk(AppState& state, int ink) {
    return ChangePaintColour(state, [ink](const MachinePalette& palette, CellColour& colour) {
        if (ink < 0 || ink >= palette.inks) return false;
        colour.ink = std::uint8_t(ink);
        return true;
    });
}

bool ChooseCellPaper(AppState& state, int paper) {
    return ChangePaintColour(state, [paper](const MachinePalette& palette, CellColour& colour) {
        if (paper < 0 || paper >= palette.papers || PaperIsBackground(palette)) return false;
        colour.paper = std::uint8_t(paper);
        return true;
    });
}

void ChooseBright(AppState& state, bool bright) {
    ChangePaintColour(state, [bright](const MachinePalette& palette, CellColour& colour) {
        colour.bright = bright && palette.layout == ColourLayout::SpectrumAttributes;
        return true;
    });
}

void ChooseFlash(AppState& state, bool flash) {
    ChangePaintColour(state, [flash](const MachinePalette& palette, CellColour& colour) {
        colour.flash = flash && palette.layout != ColourLayout::C64ColourRam;
        return true;
    });
}

void ConvertPaintColour(AppState& state, const MachinePalette& from, const MachinePalette& to) {
    if (!state.paintColour || &from == &to) return;
    const CellColour old = *state.paintColour;
    state.paintColour = NearestCellColour(to, InkRgb(from, old), PaperRgb(from, old, state.doc.background), old.flash);
}

bool PaperIsBackground(const MachinePalette& palette) { return palette.layout == ColourLayout::C64ColourRam; }

}  // namespace tilbex
