#pragma once

#include <QString>

#include "app_state.h"

namespace tilbex {

// The folder every open and save dialog starts in.

// The current working directory with a trailing "/".
void InitLastDirectory(AppState& state);

QString LastDirectory(const AppState& state);
void SetLastDirectory(AppState& state, const QString& folder);

// The folder part of a path: a leading double quote is skipped, scanning
// stops at the first "|", and the result runs up to and including the last
// "/" or "\" before that; empty when there is none.
QString DirectoryPart(const QString& path);

}  // namespace tilbex
