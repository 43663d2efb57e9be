#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

class QWidget;

namespace tilbex {

// Where a key or a button works.
enum class KeyWindow { Both, Main, Map };

// One line of Help > Keys and mouse: where it works, what to press or do,
// and what that does.
struct KeyLine {
    KeyWindow window;
    QString keys;    // "Ctrl+O", "Left button"
    QString action;  // "Open..."
};

// "Ctrl+Z, Ctrl+Y" as the platform writes keys.
QString KeysText(const QList<QKeySequence>& keys);

// The keys and buttons the views handle themselves, and the map window's
// own shortcuts, each named by its whatsThis.
std::vector<KeyLine> ViewKeysAndMouse(const QWidget& mapWindow);

// The lines of one window and action made one, their keys together, the
// windows in the order of KeyWindow.
std::vector<KeyLine> MergedKeyLines(const std::vector<KeyLine>& lines);

// Help > Keys and mouse: a window of the main window listing the lines
// under their windows' names.
void ShowKeysAndMouse(QWidget& mainWindow, const std::vector<KeyLine>& lines);

// Help > About tilbex: the version, the Qt version, the machines and the
// file formats.
QString AboutText();
void ShowAbout(QWidget& owner);

}  // namespace tilbex
