#pragma once

#include <QImage>
#include <array>
#include <optional>

#include "renderers.h"
#include "screen_mode.h"

class QAction;

namespace tilbex {

class Dialogs;
class MainWindow;
class MapWindow;
class TilesWindow;
struct MachinePalette;

// What the renderers and event handlers of the three views reach besides
// the AppState: the two windows with their controls, the menu items whose
// check marks and texts show the editor's state, the off-screen overview
// picture, and the dialogs.
struct Views {
    MainWindow* mainWindow = nullptr;
    MapWindow* mapWindow = nullptr;
    TilesWindow* tilesWindow = nullptr;  // "Tiles": the tile set, hidden until Show tiles
    QAction* dragSwapItem = nullptr;
    QAction* dragCopyItem = nullptr;
    QAction* undoItem = nullptr;
    QAction* redoItem = nullptr;
    // The map's colour items: the Ink and Paper sub-menus and their 16
    // items each, and the palette they were last named for.
    QAction* inkMenu = nullptr;
    QAction* paperMenu = nullptr;
    std::array<QAction*, 16> inkItems{};
    std::array<QAction*, 16> paperItems{};
    QAction* brightItem = nullptr;
    QAction* flashItem = nullptr;
    QAction* colourOnlyItem = nullptr;
    const MachinePalette* namedPalette = nullptr;
    bool colourItemsNamed = false;
    // The C64's items: the mode's radio items, the register sub-menus
    // ($D021..$D024) with their 16 items each, Multicolour cell and the pens.
    QAction* modeMenu = nullptr;
    std::array<QAction*, 3> modeItems{};
    std::array<QAction*, 4> registerMenus{};
    std::array<std::array<QAction*, 16>, 4> registerItems{};
    QAction* multicolourCellItem = nullptr;
    QAction* penMenu = nullptr;
    std::array<QAction*, 4> penItems{};
    ScreenMode namedMode = ScreenMode::Hires;  // the mode the Ink items were named for
    QImage overviewImage;                      // the overview without marker or pointer feedback
    PictureMemory overviewShown;               // what overviewImage last showed
    // The part of the overview canvas's picture that may differ from
    // overviewImage: the marker, hatch, frames and pointer feedback drawn
    // over it, and what overviewImage drew since. All of it at first.
    QRect overviewStale{0, 0, 1 << 16, 1 << 16};
    MapPictureMemory mapShown;     // what the map canvas last showed
    bool mapWindowPlaced = false;  // beside the main window, on its first showing
    bool titleShowsCode = false;   // the cursor has moved, so the title names its code
    // The user's last click or key was in the map window: the Edit menu's
    // Cut, Copy and Paste act on its cells.
    bool mapWorkedLast = false;
    bool strokeOpen = false;       // a pointer stroke's undo step is open
    // The map's text cursor is drawn once the keyboard has moved or used it,
    // until the pointer or a command changes the map another way.
    bool textCursorShown = false;
    bool openStepShown = false;  // the Undo item names the open stroke (ShowHistory)
    bool typingRun = false;      // the open stroke is a run of typing (TypingEdit)
    MapTextCursor typingStart;   // where the text cursor stood when it began
    Dialogs* dialogs = nullptr;
    // The Draw menu's items whose check marks and greying show the state.
    std::array<QAction*, 7> toolItems{};  // in the order of DrawTool
    QAction* transparentItem = nullptr;
    QAction* hideReferenceItem = nullptr;
    // A shape tool's button is held: the map shows the shape from the press
    // cell to the pointer's, drawn over a copy of the cells (shapeCells);
    // the document holds it only once the button comes up.
    struct HeldShape {
        DrawTool tool;
        MapTextCursor from;
        MapTextCursor to;
    };
    std::optional<HeldShape> heldShape;
    CharMapGrid shapeCells;
    std::optional<MapTextCursor> lastStamp;  // the cell the brush went down on last in this stroke
    // The reference picture's pixels, once one is chosen; the map is drawn
    // into mapUnderReference and the picture blended over it onto the
    // canvas, which then showed referenceBlended with picture key
    // referenceBlendKey.
    QImage referenceImage;
    QImage mapUnderReference;
    qint64 referenceBlendKey = 0;
    ReferencePicture referenceBlended;
    // Alt+drag moves the picture: where the pointer went down, and the
    // picture's place then.
    std::optional<QPoint> referenceDragStart;
    QPoint referenceDragPlace;
};

}  // namespace tilbex
