#pragma once

#include <QPoint>

#include "app_state.h"
#include "cell_turns.h"

namespace tilbex {

struct Views;

// The Draw menu: the tools of the left button in the map, the brush, the
// glyph-aware flips, Replace and the reference picture under the map.

// Finds the Draw menu's items for the views and makes the seven tools one
// radio group; whenever the menu opens, the brush and flip items are greyed
// out while they have nothing to act on.
void FindDrawItems(AppState& state, Views& views);

void ChooseTool(AppState& state, Views& views, DrawTool tool);

// Use as brush: the selection's cells become the brush, and Stamp the tool.
void UseSelectionAsBrush(AppState& state, Views& views);
void ToggleTransparentSpace(AppState& state, Views& views);

// The flips and Rotate 90°: with Stamp chosen on the brush, otherwise on the
// selection in place as one step (a quarter turn only of a square one).
void TurnCellsCommand(AppState& state, Views& views, CellTurn turn);

// Replace...: over the selection, else the whole visible map, as one step;
// a box then says how many cells changed.
void ReplaceCommand(AppState& state, Views& views);

// Reference picture..., Reference opacity..., Hide reference.
void ChooseReferencePictureCommand(AppState& state, Views& views);
void ReferenceOpacityCommand(AppState& state, Views& views);
void ToggleHideReference(AppState& state, Views& views);

// Reads the picture state.reference names (after a project opened) and
// shows it under the map; a picture that cannot be read is reported and
// not shown, and the project keeps its place for it.
void ShowReferencePicture(AppState& state, Views& views);

// Alt+wheel: the picture grows or shrinks by notches of the wheel.
void ScaleReference(AppState& state, Views& views, int notches);

// The left button with Alt while a reference picture is shown: the drag
// moves the picture and paints nothing. False without a picture shown.
bool StartReferenceDrag(AppState& state, Views& views, QPoint pos);

// The left button in the map with a tool other than Pencil: false when the
// press is the pencil's to paint. A shape tool shows its shape while the
// button is held and writes it on the release; Stamp and Flood fill write
// at once, in the stroke the press opened.
bool ToolPressed(AppState& state, Views& views, QPoint pos);
// A move with the left button held; false when it is the pencil's.
bool ToolMoved(AppState& state, Views& views, QPoint pos);
void ToolReleased(AppState& state, Views& views);

// Escape: a held shape is dropped, and Stamp gives way to Pencil (the brush
// stays). False when there was neither.
bool ToolEscaped(AppState& state, Views& views);

// The name of the undo step of a press and drag with the current tool.
StepName StrokeName(const AppState& state);

}  // namespace tilbex
