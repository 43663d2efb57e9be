#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "app_state.h"
#include "cell_block.h"

class QPlainTextEdit;

namespace tilbex {

struct Views;

// Everything the windows show of the state, drawn from it and nothing else.
// The edit path calls these after each change; the views' input handlers
// call them after moving a cursor. Nothing here changes the document.

// Overview with its cursor marker, glyph editor with its row values, map.
void RedrawAll(const AppState& state, Views& views);

// Renders the 16 x 16 overview into the off-screen overview picture and
// shows it on the character set canvas with the cursor marker.
void RenderOverview(const AppState& state, Views& views);

// Starts the character set canvas's picture afresh from the overview, the
// usage and comparison marks in use and the cursor marker, under any pointer
// feedback. False when there is no picture
// to draw on.
bool DrawOverviewWithMarker(const AppState& state, Views& views);
// The 16 x 16 square of the overview's cell at column and row.
QRect CellSquare(int column, int row);

// The current glyph magnified on the glyph canvas, and its row values.
void RenderGlyphEditor(const AppState& state, Views& views);

// Sets the row values field's text, replacing only the part that differs:
// a pixel stroke changes one number, and laying out the whole text anew
// costs more than the stroke's drawing.
void ShowRowValues(QPlainTextEdit& field, const QString& text);

// Shows the visible part of the map with the current glyphs, and the text
// cursor once the keyboard has moved it while the map window is active;
// nothing while the map window does not exist.
void RenderCharMap(const AppState& state, Views& views);

// The Tiles window's sheet, while it is shown in tile mode; the window
// hides when tile mode ends.
void RenderTiles(const AppState& state, Views& views);

// After cells changed: the map, and the overview's usage marks while Show
// usage is on.
void RenderMapEdit(const AppState& state, Views& views);

// The selected cells, from the anchor to the text cursor, cut to the
// visible map; nothing while there is no selection.
std::optional<CellRect> MapSelection(const AppState& state);

// Sizes the map window and its canvas for the visible map at the current
// zoom and redraws the map, with the usage marks while they are shown. The
// window keeps its place while it fits there and otherwise moves as little
// as it must to lie on the screen; a map larger than the screen is shown
// scrolling, in the largest window that fits, which the user may resize.
// Showing it is the caller's business.
void FitMapWindow(const AppState& state, Views& views);

// Scrolls a map larger than the window so that the text cursor's cell is
// in view.
void KeepTextCursorInView(const AppState& state, Views& views);

// After the paint colour changed: its menu items, and in Multicolour mode
// the overview and the glyph editor, which show the glyphs in it.
void ShowPaintColourChange(const AppState& state, Views& views);

// After the current character changed: overview, glyph editor, the map
// while it highlights the current character, and the main window's title.
void RefreshAfterCursorMove(const AppState& state, Views& views);

// "tilbex v2 0.9 65($41)'A'"; codes below 32 show no character.
QString ComposeTitle(const AppState& state, CharCode code);

// Whether the document differs from the project it was opened from or
// saved to last: false while no project is open.
bool ProjectChanged(const AppState& state, const Views& views);

// The main window's title: the base text, or ComposeTitle once the cursor
// has moved, then " — NAME.tilbex" while a project is open, with "*" after
// the name while it has changes not saved.
void ShowTitle(const AppState& state, Views& views);

// The Undo and Redo items name the step they would act on ("Undo Invert")
// and are greyed out when there is none; the title follows (ShowTitle).
void ShowHistory(const AppState& state, Views& views);

// The two range labels from the range positions.
void UpdateRangeLabels(const AppState& state, Views& views);

// The range sliders and labels at the state's range positions.
void ShowRange(const AppState& state, Views& views);

}  // namespace tilbex
