/*
 * Joins the loading and saving of fonts and projects to undo, redrawing and the recent-files list.
 * Opening from a menu or a drop runs the load inside PerformEdit, which makes it one undo step;
 * the load's result is carried out of the change in a local flag, and the file is remembered only
 * if that flag is set. Each remembered file keeps a kind, which later decides how OpenRecentFile
 * reads it again.
 */
#include "file_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "dialogs.h"
#include "draw_tools.h"
#include "edit_path.h"
#include "font_file.h"
#include "format_file.h"
#include "main_window.h"
#include "map_size.h"
#include "menu_table.h"
#include "project_file.h"
#include "recent_files.h"
#include "redraw.h"
#include "views.h"

namespace tilbex {

namespace {

// The list is changed first, because ShowRecentFiles reads it back to fill the menu items.
void Remember(Views& views, const QString& path, const QString& kind) {
    RememberRecentFile(path, kind);
    ShowRecentFiles(views);
}

// The raw kind is checked before the format table is searched. A kind that names no format, or one
// that can't be read, falls through to detection by contents.
bool ReadFont(AppState& state, Dialogs& dialogs, const QString& path, const QString& kind) {
    if (kind == QLatin1String(kRecentRawFont)) return LoadFontFile(state, dialogs, path);
    const FontFormat* format = FindFontFormat(kind.toStdString());
    if (format && format->read) return ImportFontFile(state, dialogs, path, *format);
    return LoadDroppedFile(state, dialogs, path);
}

// The map window shows the project's map at its zoom, over its reference
// picture; the text cursor stays on the map and is hidden until the
// keyboard is used there again.
void ShowOpenedProject(AppState& state, Views& views, const QString& path) {
    views.textCursorShown = false;
    state.mapCursor = TextCursorOnMap(state.doc.map, state.mapCursor);
    ShowReferencePicture(state, views);
    SetMapZoom(state, views, state.mapZoom);
    Remember(views, path, QString::fromLatin1(kRecentProject));
}

QString RecentItemText(int index, const QString& path) {
    // Index 0 gives "&1", index 8 gives "&9" and index 9 gives "1&0", so the tenth item answers to
    // the key 0. An ampersand in the path is doubled, or Qt would take it as a mnemonic mark and
    // not show it.
    const QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    return number + QLatin1Char(' ') + QString(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// This relies on the recent-file command ids being consecutive from RecentFile1 on.
QAction* RecentItem(const Views& views, int index) {
    return FindMenuAction(*views.mainWindow->menuBar(), CommandId(static_cast<int>(CommandId::RecentFile1) + index));
}

}  // namespace

// As after a map load, the map is drawn without the text cursor's frame.
void OpenFontFile(AppState& state, Views& views, const QString& path, const QString& kind) {
    bool read = false;
    views.textCursorShown = false;
    PerformEdit(state, views, "Open font", EditReach::GlyphsAndColors, [&](AppState& s) {
        read = ReadFont(s, *views.dialogs, path, kind);
        // True even when the load failed: textCursorShown has already been cleared, and the map
        // must be redrawn to show that.
        return true;
    });
    if (read) Remember(views, path, kind);
}

void OpenProject(AppState& state, Views& views, const QString& path) {
    bool opened = false;
    PerformEdit(state, views, kOpenProjectStep, EditReach::GlyphsAndColors, [&](AppState& s) {
        opened = LoadProjectFile(s, *views.dialogs, path);
        // A failed load returns false, which tells PerformEdit that there is nothing to draw.
        return opened;
    });
    if (opened) ShowOpenedProject(state, views, path);
}

void OpenProjectAtStart(AppState& state, Views& views, const QString& path) {
    if (!LoadProjectFile(state, *views.dialogs, path)) return;
    // The load did not go through PerformEdit, so the redraw that would follow an edit has to be
    // asked for here.
    RedrawAll(state, views);
    ShowOpenedProject(state, views, path);
    // The map window showed itself; the main window is where a run starts.
    views.mainWindow->activateWindow();
}

// Several files arrive as one text of paths joined by line feeds, which
// names no file: the load then reports "No file".
void OpenDroppedFile(AppState& state, Views& views, const QString& paths) {
    if (IsProjectFile(paths)) {
        OpenProject(state, views, paths);
        return;
    }
    bool read = false;
    PerformEdit(state, views, "Drop font", EditReach::GlyphsAndColors, [&](AppState& s) {
        read = LoadDroppedFile(s, *views.dialogs, paths);
        return true;
    });
    // With this kind, opening the file from the recent list detects its format from the contents
    // again.
    if (read) Remember(views, paths, QString::fromLatin1(kRecentByContents));
}

void SaveFontCommand(AppState& state, Views& views, int count) {
    const QString path = SaveFontFile(state, *views.dialogs, count);
    // An empty path means there is no saved file to remember. A saved font is listed as raw, so
    // reopening it goes through LoadFontFile.
    if (!path.isEmpty()) Remember(views, path, QString::fromLatin1(kRecentRawFont));
}

void SaveProjectCommand(AppState& state, Views& views, bool askName) {
    const QString path = SaveProjectFile(state, *views.dialogs, askName);
    if (!path.isEmpty()) Remember(views, path, QString::fromLatin1(kRecentProject));
}

void OpenRecentFile(AppState& state, Views& views, int index) {
    // A local copy, so that file below stays valid while forgetting or reopening the entry changes
    // the stored list.
    const std::vector<RecentFile> files = RecentFiles();
    if (index < 0 || index >= int(files.size())) return;
    const RecentFile& file = files[std::size_t(index)];
    if (!QFileInfo(file.path).isFile()) {
        views.dialogs->ShowMessage(QStringLiteral("No file"), file.path);
        ForgetRecentFile(file.path);
        ShowRecentFiles(views);
        return;
    }
    if (file.kind == QLatin1String(kRecentProject))
        OpenProject(state, views, file.path);
    else
        OpenFontFile(state, views, file.path, file.kind);
}

void ClearRecentFilesCommand(Views& views) {
    ClearRecentFiles();
    ShowRecentFiles(views);
}

void ShowRecentFiles(Views& views) {
    const std::vector<RecentFile> files = RecentFiles();
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        QAction* item = RecentItem(views, i);
        // Items past the end of the list lose their text as well as being hidden, so no old path
        // stays behind in them.
        const bool used = i < int(files.size());
        item->setText(used ? RecentItemText(i, files[std::size_t(i)].path) : QString());
        item->setVisible(used);
    }
    FindMenuAction(*views.mainWindow->menuBar(), CommandId::ClearRecentFiles)->setEnabled(!files.empty());
}

void ConnectRecentFilesMenu(Views& views) {
    QAction* clear = FindMenuAction(*views.mainWindow->menuBar(), CommandId::ClearRecentFiles);
    // The menu is reached through its "Clear list" action, which must therefore have the Open
    // recent menu as its parent.
    auto* menu = qobject_cast<QMenu*>(clear->parent());
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&views] { ShowRecentFiles(views); });
    // Fills the items once now, so they match the list before the menu is first opened.
    ShowRecentFiles(views);
}

}  // namespace tilbex
