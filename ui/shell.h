#pragma once

#include "app_state.h"
#include "command_ids.h"
#include "glyph_ops.h"

namespace tilbex {

struct Views;

// File, Open: the filter chosen in the dialog, not the file's extension,
// decides between font, map and project.
void OpenCommand(AppState& state, Views& views);

// The transform on CurrentGlyphRange as one edit (menu items, Ctrl+I and
// the four rotate buttons).
void TransformGlyphs(AppState& state, Views& views, GlyphOp op);

// Every menu command and keyboard shortcut.
void RunCommand(AppState& state, Views& views, CommandId command);

}  // namespace tilbex
