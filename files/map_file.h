#pragma once

#include <QString>

#include "app_state.h"
#include "dialogs.h"

namespace tilbex {

// Raw screen dumps: one byte per visible cell, row by row.

// Returns whether the file was read (the caller then redraws the map).
bool LoadMapFile(AppState& state, Dialogs& dialogs, const QString& path);

void SaveMapFile(AppState& state, Dialogs& dialogs);

}  // namespace tilbex
