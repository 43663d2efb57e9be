#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app_state.h"
#include "dialogs.h"

namespace tilbex {

// The file steps that font and map files share.

// Up to maxBytes from the start of a regular file, read completely into
// memory before anyone changes a table from them. Nothing when the path is
// not a regular file (a folder, a FIFO, a device), cannot be opened, or the
// read fails.
std::optional<QByteArray> ReadLeadingBytes(const QString& path, qint64 maxBytes);

// The input path that names standard input.
constexpr char kStandardInput[] = "-";

// Up to maxBytes of a file, of a pipe, FIFO or device at path, or of
// standard input for kStandardInput, read until their end: a command-line
// program may wait for the writer of a pipe, as the editor may not. Nothing
// for a folder, a path that cannot be opened, or a failed read.
std::optional<QByteArray> ReadInputBytes(const QString& path, qint64 maxBytes);

// path with extension appended unless it already ends in it, in any letter
// case.
QString WithExtension(const QString& path, const QString& extension);

// Asks for the file to save in the remembered folder with one filter
// preselected, remembers the chosen folder and appends extension (".fnt",
// ".map") unless the name already ends in it, in any letter case. Empty when
// the dialog was cancelled.
QString AskSaveFileName(AppState& state, Dialogs& dialogs, const QString& filter, const QString& extension);

// The file the answer of a save dialog names, with the extension its filter
// (or the name typed) calls for.
using ChosenFile = std::function<QString(const Dialogs::Choice& choice)>;

// The save dialog of an export or a project: titled by what it writes, in
// the folder this title's dialog chose last (the remembered folder at
// first), with name suggested. Once chosen() has settled the name, a file
// already there is replaced only when the user says so; otherwise the
// dialog asks again. Empty when cancelled.
QString AskFileToWrite(AppState& state, Dialogs& dialogs, const QString& title, const QString& filters,
                       const QString& name, const ChosenFile& chosen);

// "myfont": the base name of the open project, else of the font read or
// written last, else "untitled", for the names the save dialogs suggest.
QString DocumentBaseName(const AppState& state);

// Replaces the file at path with bytes, or reports "Save file" and its
// reason and leaves any existing file exactly as it was.
bool WriteFileReplacing(Dialogs& dialogs, const QString& path, std::span<const std::uint8_t> bytes);

// Files that belong together, as a tile set and its tile map: every one is
// written or none is. When one fails, those written before it get their old
// contents back, or go when there were none.
struct FileToWrite {
    QString path;
    std::vector<std::uint8_t> bytes;
};
bool WriteFilesReplacing(Dialogs& dialogs, std::span<const FileToWrite> files);

// A write past the process's file-size limit (ulimit -f) then fails like one
// to a full disk, so the save reports it and keeps the old file, instead of
// SIGXFSZ ending the program in the middle of the write.
void TreatFileSizeLimitAsWriteError();

}  // namespace tilbex
