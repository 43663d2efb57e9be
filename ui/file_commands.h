#pragma once

#include <QString>

#include "app_state.h"

namespace tilbex {

struct Views;

// Opening and saving files from the File menu, a drop and the command line,
// with the recent-files list they keep. Opening is one undo step.

// A font file read the way kind says (a format id, "raw" for the Font filter,
// "contents" for a drop's detection), as the step "Open font". The list
// remembers the file when it was read.
void OpenFontFile(AppState& state, Views& views, const QString& path, const QString& kind);

// "Open project": the whole document is replaced, the map window takes the
// project's size and zoom and is shown; nothing changes when the file is no
// valid project.
void OpenProject(AppState& state, Views& views, const QString& path);

// The command-line argument at start-up, once the map window exists: the
// project is opened as the start-up font is loaded, without an undo step.
void OpenProjectAtStart(AppState& state, Views& views, const QString& path);

// A file dropped on the overview: a project opens, anything else is read
// as a font by its contents at the current code.
void OpenDroppedFile(AppState& state, Views& views, const QString& paths);

// File > Save: the font from the current code on.
void SaveFontCommand(AppState& state, Views& views, int count);

// File > Save project (askName false) and Save project as; true when the
// project was written.
bool SaveProjectCommand(AppState& state, Views& views, bool askName);

// Before Quit or closing the main window: with a project open that has
// changes not saved, asks "Save changes to NAME.tilbex?" (Save, Discard,
// Cancel). True when the program may end: nothing to lose, discarded, or
// saved.
bool MayDiscardProject(AppState& state, Views& views);

// File > Open recent: entry index (0 the newest) opens as it was opened
// or saved; an entry whose file is gone says "No file" and leaves the list.
void OpenRecentFile(AppState& state, Views& views, int index);

void ClearRecentFilesCommand(Views& views);

// Sets the Open recent items to the list: "&1 /path/file", unused items
// hidden, "Clear list" greyed out while the list is empty. The list is read
// anew whenever the menu opens, so another running editor's files show too.
void ShowRecentFiles(Views& views);
void ConnectRecentFilesMenu(Views& views);

}  // namespace tilbex
