#pragma once

#include <QString>

#include "app_state.h"
#include "dialogs.h"

namespace tilbex {

// Project files in the editor: the whole document and the zoom, opened and
// saved with the dialogs and messages a user sees.

// "tilbex project (*.tilbex)|*.tilbex", for the dialogs.
QString ProjectFilter();

// Whether the file at path is opened as a project: by its name ending in
// .tilbex, else by contents that name themselves a tilbex project.
bool IsProjectFile(const QString& path);

// Replaces the whole document, the zoom and the reference picture (its
// path taken from the project's folder) with the project's, which Save
// project then writes back to, and remembers its folder. A path that names
// no file shows "No file" with the path; a file that is not a valid project
// shows a message titled "tilbex project" saying what is wrong, then the
// path. Either way nothing changes. Does not redraw.
bool LoadProjectFile(AppState& state, Dialogs& dialogs, const QString& path);

// Save project writes to the project opened or saved last without asking,
// and asks for a name the first time; Save project as (askName) always
// asks. The name gets ".tilbex" when it does not end in it. The save is
// atomic; the reference picture's path is written relative to the
// project's folder. Returns the path written, empty when nothing was.
QString SaveProjectFile(AppState& state, Dialogs& dialogs, bool askName);

}  // namespace tilbex
