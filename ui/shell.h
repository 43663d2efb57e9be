#pragma once

#include <QString>

#include "app_state.h"
#include "command_ids.h"
#include "glyph_ops.h"

struct Views;

// Overview with its cursor marker, glyph editor with its row values, map.
void RedrawAll(const AppState& state, Views& views);

// "tilbex v2 0.9 65($41)'A'"; codes below 32 show no character.
QString ComposeTitle(const AppState& state, CharCode code);

// The codes a transform applies to: the current one, or with the range box
// checked the span between the two sliders in whichever order they stand.
GlyphRange CurrentGlyphRange(const AppState& state, const Views& views);

// File, Open: the filter chosen in the dialog, not the file's extension,
// decides between font and map.
void OpenCommand(AppState& state, Views& views);

// The transform on CurrentGlyphRange, then RedrawAll (menu items and the
// four rotate buttons).
void TransformAndRedraw(AppState& state, Views& views, GlyphOp op);

// Every menu command and keyboard shortcut.
void RunCommand(AppState& state, Views& views, CommandId command);
