#pragma once

#include <QImage>
#include <QWidget>

class QScrollArea;

namespace tilbex {

class Canvas;

// "Tiles": the tile set's picture on a canvas, scrolling when it is larger
// than the window. A click reports the canvas's pixel; its close box only
// hides it.
class TilesWindow : public QWidget {
    Q_OBJECT
public:
    TilesWindow();

    Canvas* const canvas;
    bool placed = false;  // moved beside the main window on its first showing

    // Shows the sheet, the window growing to it up to a size that fits
    // beside the other windows.
    void showSheet(const QImage& sheet);

private:
    QScrollArea* const scrollArea_;
    QSize sheetSize_;  // the window fitted itself to a sheet of this size
};

}  // namespace tilbex
