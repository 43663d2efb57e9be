#pragma once

#include <QFrame>
#include <QImage>
#include <QSet>

namespace tilbex {

// A drawing canvas: keeps its own picture (white at first) and repaints from
// it, and reports pointer and key events with positions in drawing-area
// pixels. While a button is held the pointer stays grabbed, so moves and the
// release keep arriving from outside, with negative or too large positions.
class Canvas : public QFrame {
    Q_OBJECT
public:
    enum class Border { None, Sunken };
    enum class Keyboard { Ignore, TakesFocus };

    Canvas(QSize drawingSize, Border border, Keyboard keyboard, QWidget* parent = nullptr);

    // Renderers write straight into this picture (Format_RGB32), then call
    // showPicture().
    QImage& picture() { return picture_; }
    const QImage& picture() const { return picture_; }
    void showPicture();
    // Only an area of the picture changed (in drawing-area pixels).
    void showPicture(const QRect& area);

    // Keeps the old picture at the top left and fills new area white.
    void setDrawingSize(QSize size);
    // The size alone, for a drawing area seen through a scroll area: the
    // picture is set by setPictureArea.
    void setScrolledDrawingSize(QSize size);
    QSize drawingSize() const { return drawingSize_; }

    // A drawing area larger than any screen is shown through a scroll area:
    // the picture then covers only the part given (in drawing-area pixels),
    // a new white picture whenever the part moves or changes size.
    void setPictureArea(const QRect& area);
    QRect pictureArea() const { return QRect(pictureOrigin_, picture_.size()); }

    // Accepts files dragged from the desktop and reports them as filesDropped.
    void acceptFileDrops();

signals:
    void pointerMoved(QPoint pos, Qt::MouseButtons held);
    void buttonPressed(QPoint pos, Qt::MouseButton button, Qt::MouseButtons held);
    void buttonReleased(QPoint pos, Qt::MouseButton button, Qt::MouseButtons held);
    // A left release inside the drawing area after a left press.
    void clicked(QPoint pos);
    void keyDown(int qtKey, bool autoRepeat);
    // Only for keys whose press reached this canvas.
    void keyUp(int qtKey, bool autoRepeat);
    // Full local paths joined by line feeds.
    void filesDropped(const QString& paths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPoint drawingPos(const QPointF& widgetPos) const;
    void fitToPicture();

    QImage picture_;
    QSize drawingSize_;
    QPoint pictureOrigin_;  // the drawing-area pixel at the picture's top left
    QSet<int> keysDown_;    // pressed here and not yet released
};

}  // namespace tilbex
