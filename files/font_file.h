#pragma once

#include <QString>

#include "app_state.h"
#include "dialogs.h"

namespace tilbex {

// Raw font dumps, anchored at the current code: loading writes the file's
// bytes from glyph `code` on, saving writes `count` bytes from there.

// Returns whether any glyph bytes were read. Does not redraw.
bool LoadFontFile(AppState& state, Dialogs& dialogs, const QString& path);

// count is 768, 1024 or 2048. Returns the path written, empty when nothing
// was.
QString SaveFontFile(AppState& state, Dialogs& dialogs, int count);

}  // namespace tilbex
