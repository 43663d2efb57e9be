#pragma once

#include <QString>

#include "app_state.h"
#include "command_ids.h"
#include "glyph_ops.h"

namespace tilbex {

struct Views;

// Overview with its cursor marker, glyph editor with its row values, map.
void RedrawAll(const AppState& state, Views& views);

// "tilbex v2 0.9 65($41)'A'"; codes below 32 show no character.
QString ComposeTitle(const AppState& state, CharCode code);

// File, Open: the filter chosen in the dialog, not the file's extension,
// decides between font and map.
void OpenCommand(AppState& state, Views& views);

// The transform on CurrentGlyphRange as one edit (menu items, Ctrl+I and
// the four rotate buttons).
void TransformGlyphs(AppState& state, Views& views, GlyphOp op);

// The Undo and Redo items name the step they would act on ("Undo Invert")
// and are greyed out when there is none.
void ShowHistory(const AppState& state, Views& views);

// The range sliders and labels at the state's range positions.
void ShowRange(const AppState& state, Views& views);

// Every menu command and keyboard shortcut.
void RunCommand(AppState& state, Views& views, CommandId command);

}  // namespace tilbex
