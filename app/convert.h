#pragma once

#include <QStringList>

#include "convert_command.h"
#include "dialogs.h"

namespace tilbex {

// The command-line converter: the program's readers and writers between
// files, with the program's messages going to standard error.

// Converts one input into its output and returns whether it was written.
// A failure shows one message (the program's title and text) and writes
// nothing for this job.
bool ConvertJobFiles(const ConvertJob& job, const ConvertSettings& settings, Dialogs& messages);

// Runs a whole command line (arguments[0] is the program) and returns the
// exit status: 0 when every job was written, 1 when any failed, 2 for a
// command line that is not usable.
int RunConverter(const QStringList& arguments);

}  // namespace tilbex
