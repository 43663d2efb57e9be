/*
 * Holds the paint colour's choices and turns them into what is written to a cell. Ink, paper,
 * bright and flash all pass through one template, which edits a copy of the current colour and
 * stores it only if the palette accepts it. The copy starts from the machine's default when
 * nothing is chosen yet, so a first choice of ink settles the paper too.
 */
#include "paint_colour.h"

#include "cell_colours.h"

namespace tilbex {

namespace {

template <typename Change>
bool ChangePaintColour(PaintColour& paint, const Document& document, const Change& change) {
    const MachinePalette* palette = ShownPalette(document);
    if (!palette) return false;
    CellColour colour = PaintColourOrDefault(paint, document, *palette);
    // The change has to run before IsColourOf, which judges its result; a refusal from either
    // leaves paint as it was.
    if (!change(*palette, colour) || !IsColourOf(*palette, colour)) return false;
    paint.chosen = colour;
    paint.defaultPicked = false;
    return true;
}

}  // namespace

CellPaint CurrentPaint(const PaintColour& paint, const Document& document, CharCode code) {
    if (!ShownPalette(document)) return CellPaint(code);
    return CellPaint(code, paint.chosen, !paint.colourOnly, paint.defaultPicked);
}

CellColour PaintColourOrDefault(const PaintColour& paint, const Document& document, const MachinePalette& palette) {
    return paint.chosen.value_or(DefaultCellColour(palette, document.background));
}

bool ChooseInk(PaintColour& paint, const Document& document, int ink) {
    return ChangePaintColour(paint, document, [ink](const MachinePalette&, CellColour& colour) {
        colour.ink = std::uint8_t(ink);
        // The int is tested, not the narrowed byte: ink 256 would be stored as 0 and look valid.
        return ink >= 0 && ink < 16;
    });
}

bool ChooseCellPaper(PaintColour& paint, const Document& document, int paper) {
    return ChangePaintColour(paint, document, [paper](const MachinePalette& palette, CellColour& colour) {
        colour.paper = std::uint8_t(paper);
        return paper >= 0 && paper < 16 && !PaperIsBackground(palette);
    });
}

void ChooseBright(PaintColour& paint, const Document& document, bool bright) {
    ChangePaintColour(paint, document, [bright](const MachinePalette& palette, CellColour& colour) {
        // On other layouts the flag is cleared rather than refused, so the call can still make the
        // current colour the chosen one.
        colour.bright = bright && palette.layout == ColourLayout::SpectrumAttributes;
        return true;
    });
}

void ChooseFlash(PaintColour& paint, const Document& document, bool flash) {
    ChangePaintColour(paint, document, [flash](const MachinePalette& palette, CellColour& colour) {
        colour.flash = flash && palette.layout != ColourLayout::C64ColourRam;
        return true;
    });
}

void ConvertPaintColour(PaintColour& paint, int background, const MachinePalette& from, const MachinePalette& to) {
    // Palettes are told apart by address, so equal copies would count as different.
    if (!paint.chosen || &from == &to) return;
    paint.chosen = ConvertedCellColour(from, to, *paint.chosen, background);
}

bool PaperIsBackground(const MachinePalette& palette) { return palette.layout == ColourLayout::C64ColourRam; }

}  // namespace tilbex
