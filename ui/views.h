#pragma once

#include <QImage>

#include "renderers.h"

class Dialogs;
class MainWindow;
class MapWindow;
class QAction;

// What the renderers and event handlers of the three views reach besides
// the AppState: the two windows with their controls, the two drag-mode menu
// items whose check marks hold the mode, the off-screen overview picture,
// and the dialogs.
struct Views {
    MainWindow* mainWindow = nullptr;
    MapWindow* mapWindow = nullptr;
    QAction* dragSwapItem = nullptr;
    QAction* dragCopyItem = nullptr;
    QImage overviewImage;         // the overview without marker or pointer feedback
    PictureMemory overviewShown;  // what overviewImage and the map canvas last showed
    PictureMemory mapShown;
    Dialogs* dialogs = nullptr;
};
