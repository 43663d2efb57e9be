#pragma once

#include <QString>
#include <vector>

class QMenuBar;
class QWidget;

namespace tilbex {

// One line of Help > Keys and mouse: where it works, what to press or do,
// and what that does.
struct KeyLine {
    QString window;  // "Main window", "Character map", "Both windows"
    QString keys;    // "Ctrl+O", "Left button"
    QString action;  // "Open..."
};

// Every key and mouse action of both windows: the keys the menu items and
// the windows' shortcuts are bound to, read from the bindings themselves
// (a shortcut is named by its whatsThis), then the keys and buttons the
// views handle themselves.
std::vector<KeyLine> KeysAndMouse(const QMenuBar& bar, const QWidget& mainWindow, const QWidget& mapWindow);

// Help > Keys and mouse: a window of the main window listing KeysAndMouse.
void ShowKeysAndMouse(QWidget& mainWindow, const QMenuBar& bar, const QWidget& mapWindow);

// Help > About tilbex: the version, the Qt version, the machines and the
// file formats.
QString AboutText();
void ShowAbout(QWidget& owner);

}  // namespace tilbex
