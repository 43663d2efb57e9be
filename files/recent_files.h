#pragma once

#include <QString>
#include <vector>

namespace tilbex {

// File > Open recent: the projects and fonts opened or saved last, newest
// first, kept in the user's settings (QSettings) so that the next run offers
// them too. Only opening and saving write the list.

constexpr int kMaxRecentFiles = 10;

// How an entry is opened again: as a project, as the font format it was
// read or saved in (a format id, "raw" for the Font filter and the Save
// menu), or by its contents as a dropped file is.
constexpr char kRecentProject[] = "project";
constexpr char kRecentRawFont[] = "raw";
constexpr char kRecentByContents[] = "contents";

struct RecentFile {
    QString path;  // absolute
    QString kind;
    friend bool operator==(const RecentFile&, const RecentFile&) = default;
};

std::vector<RecentFile> RecentFiles();

// Puts the file at the top of the list, once, and drops the oldest beyond
// ten.
void RememberRecentFile(const QString& path, const QString& kind);

void ForgetRecentFile(const QString& path);
void ClearRecentFiles();

}  // namespace tilbex
