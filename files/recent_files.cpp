/*
 * Keeps the list of recent files in the user's settings, with no copy in memory: each change reads
 * the stored list, alters it and writes it back whole. Reading and storing must agree on the
 * settings names and keys, or saved lists are no longer found.
 */
#include "recent_files.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace tilbex {

namespace {

const QString kListKey = QStringLiteral("recentFiles");
const QString kPathKey = QStringLiteral("path");
const QString kKindKey = QStringLiteral("kind");

// The user's settings file, ~/.config/tilbex/tilbex.conf on Linux.
const QString kOrganization = QStringLiteral("tilbex");
const QString kApplication = QStringLiteral("tilbex");

void StoreRecentFiles(const std::vector<RecentFile>& files) {
    QSettings settings(kOrganization, kApplication);
    // Writing a shorter array does not erase the old entries beyond its end, so the whole group is
    // cleared first.
    settings.remove(kListKey);
    settings.beginWriteArray(kListKey, int(files.size()));
    for (int i = 0; i < int(files.size()); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kPathKey, files[std::size_t(i)].path);
        settings.setValue(kKindKey, files[std::size_t(i)].kind);
    }
    settings.endArray();
}

std::vector<RecentFile> Without(std::vector<RecentFile> files, const QString& path) {
    std::erase_if(files, [&path](const RecentFile& file) { return file.path == path; });
    return files;
}

}  // namespace

std::vector<RecentFile> RecentFiles() {
    QSettings settings(kOrganization, kApplication);
    std::vector<RecentFile> files;
    const int count = settings.beginReadArray(kListKey);
    // The cap counts entries kept, not entries visited, so skipped ones with an empty path do not
    // use up room.
    for (int i = 0; i < count && int(files.size()) < kMaxRecentFiles; ++i) {
        settings.setArrayIndex(i);
        RecentFile file{settings.value(kPathKey).toString(), settings.value(kKindKey).toString()};
        if (!file.path.isEmpty()) files.push_back(file);
    }
    settings.endArray();
    return files;
}

void RememberRecentFile(const QString& path, const QString& kind) {
    // Entries are matched by exact text, so the path is made absolute first; otherwise one file
    // could be listed under several relative names.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::vector<RecentFile> files = Without(RecentFiles(), absolute);
    files.insert(files.begin(), {absolute, kind});
    // Inserting into a full list makes eleven entries, and cutting back to ten drops the last,
    // which is the oldest.
    if (files.size() > std::size_t(kMaxRecentFiles)) files.resize(kMaxRecentFiles);
    StoreRecentFiles(files);
}

// The path is compared as given, so it must be the absolute path stored in the entry; a relative
// one matches nothing.
void ForgetRecentFile(const QString& path) { StoreRecentFiles(Without(RecentFiles(), path)); }

void ClearRecentFiles() { StoreRecentFiles({}); }

}  // namespace tilbex
