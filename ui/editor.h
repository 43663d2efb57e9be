#pragma once

#include <QStringList>
#include <memory>

#include "app_state.h"
#include "views.h"

namespace tilbex {

class Dialogs;

// The two windows that start-up opens around the AppState. Destroying it
// closes and releases them.
struct Editor {
    // Declared first so that it is destroyed last: the windows' connections
    // hold references to it until the windows are gone.
    Views views;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<MapWindow> mapWindow;
    std::unique_ptr<TilesWindow> tilesWindow;

    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
};

// Start-up from the remembered folder to the keyboard focus: opens the main
// window with its controls, loads a font named by the only argument at
// code 0 (or, last, opens the project it names), renders, builds the menu
// and shortcuts, accepts dropped files, sets the 40 x 24 map and opens the
// map window hidden. arguments exclude the program name and Qt's own
// options. The event loop is the caller's.
std::unique_ptr<Editor> StartEditor(AppState& state, Dialogs& dialogs, const QStringList& arguments);

}  // namespace tilbex
