#pragma once

#include <QWidget>

class QScrollArea;

namespace tilbex {

class Canvas;

// "Character map": the map canvas and nothing else, its content exactly the
// canvas while the map fits on the screen; a larger map is seen through a
// scroll area. Its close box only hides it; the program goes on.
class MapWindow : public QWidget {
    Q_OBJECT
public:
    MapWindow();

    Canvas* const canvas;
    QScrollArea* const scrollArea;

    // The window's content is exactly the canvas while that fits within
    // limit (the screen's available area), otherwise the largest size that
    // fits, scrolling the canvas.
    void fitCanvas(QSize drawingSize, QSize limit);

    // The part of the canvas's drawing area the window shows.
    QRect visibleArea() const;

signals:
    // The window became or stopped being the active window.
    void activationChanged();
    // A key went down, or repeated, while the window was active, with the
    // modifiers held; text is what it types, empty for keys that type
    // nothing and for keys held with Ctrl, Alt or Meta.
    void keyDown(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
    // The shown part of the map moved or changed size.
    void scrolled();
    // The wheel turned with Alt held, by whole notches (up is positive).
    void altWheel(int notches);

protected:
    void changeEvent(QEvent* event) override;
    // No control of the window takes the keyboard focus, so its keys come
    // to the window itself.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool scrolls() const;
    int altWheelAngle_ = 0;  // eighths of a degree not yet a whole notch
};

}  // namespace tilbex
