#pragma once

#include <QWidget>

namespace tilbex {

class Canvas;

// "Character map": the map canvas and nothing else, its content exactly the
// canvas. Its close box only hides it; the program goes on.
class MapWindow : public QWidget {
    Q_OBJECT
public:
    MapWindow();

    Canvas* const canvas;

signals:
    // The window became or stopped being the active window.
    void activationChanged();
    // A key went down, or repeated, while the window was active, with the
    // modifiers held; text is what it types, empty for keys that type
    // nothing and for keys held with Ctrl, Alt or Meta.
    void keyDown(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    // No control of the window takes the keyboard focus, so its keys come
    // to the window itself.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tilbex
