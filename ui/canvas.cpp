/*
 * Shows an image kept in memory inside a fixed-size frame, so a repaint only copies pixels. The
 * widget's size follows the drawing area's size, while painting uses the picture and its origin
 * within that area. Pointer positions are converted to drawing-area pixels before they go out as
 * signals, and key releases are checked against the presses recorded earlier. Pixels written into
 * the picture reach the screen only once an update is requested.
 */
#include "canvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

namespace tilbex {

namespace {

constexpr int kSunkenBorderWidth = 2;  // 260 x 260 outside leaves 256 x 256 to draw in

// Rounds down rather than toward zero: -0.5 becomes -1, where int() alone would give 0 and count
// as inside.
QPoint FloorPoint(const QPointF& p) { return QPoint(int(std::floor(p.x())), int(std::floor(p.y()))); }

}  // namespace

Canvas::Canvas(QSize drawingSize, Border border, Keyboard keyboard, QWidget* parent)
    : QFrame(parent), picture_(drawingSize, QImage::Format_RGB32), drawingSize_(drawingSize) {
    picture_.fill(Qt::white);
    if (border == Border::Sunken) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(kSunkenBorderWidth);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    setFocusPolicy(keyboard == Keyboard::TakesFocus ? Qt::ClickFocus : Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitToPicture();
}

// Leaving the frame out of the update lets paintEvent skip the border.
void Canvas::showPicture() { update(contentsRect()); }

void Canvas::showPicture(const QRect& area) {
    update(area.translated(contentsRect().topLeft() + pictureOrigin_) & contentsRect());
}

void Canvas::setDrawingSize(QSize size) {
    // The size alone is not enough: after setPictureArea the picture may cover only part of an
    // area that already has this size.
    if (size == drawingSize_ && pictureArea() == QRect(QPoint(0, 0), size)) return;
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(Qt::white);
    QPainter painter(&resized);
    painter.drawImage(pictureOrigin_, picture_);
    // The painter must let go of the image before it is moved from.
    painter.end();
    picture_ = std::move(resized);
    pictureOrigin_ = QPoint(0, 0);
    drawingSize_ = size;
    fitToPicture();
    showPicture();
}

void Canvas::setScrolledDrawingSize(QSize size) {
    drawingSize_ = size;
    fitToPicture();
}

void Canvas::setPictureArea(const QRect& area) {
    // An unchanged area keeps its pixels; any other starts white, so the caller has to draw it
    // again.
    if (area == pictureArea()) return;
    picture_ = QImage(area.size(), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    pictureOrigin_ = area.topLeft();
    showPicture();
}

void Canvas::acceptFileDrops() { setAcceptDrops(true); }

void Canvas::fitToPicture() {
    const int border = 2 * frameWidth();
    setFixedSize(drawingSize_.width() + border, drawingSize_.height() + border);
}

QPoint Canvas::drawingPos(const QPointF& widgetPos) const { return FloorPoint(widgetPos) - contentsRect().topLeft(); }

void Canvas::paintEvent(QPaintEvent* event) {
    // The border is drawn only when the repainted area reaches it, not on
    // every new picture.
    if (!contentsRect().contains(event->rect())) QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft() + pictureOrigin_, picture_);
}

void Canvas::mouseMoveEvent(QMouseEvent* event) { emit pointerMoved(drawingPos(event->position()), event->buttons()); }

void Canvas::mousePressEvent(QMouseEvent* event) {
    emit buttonPressed(drawingPos(event->position()), event->button(), event->buttons());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = drawingPos(event->position());
    emit buttonReleased(pos, event->button(), event->buttons());
    // In a drawing 256 wide, x = 255 still clicks and x = 256 does not.
    if (event->button() == Qt::LeftButton && QRect(QPoint(0, 0), drawingSize_).contains(pos)) emit clicked(pos);
}

void Canvas::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) keysDown_.insert(event->key());
    emit keyDown(event->key(), event->isAutoRepeat());
}

// A key pressed while a shortcut took it (Shift+Ins) or while another widget
// had the focus is released here without its press; such a release is no
// key stroke of this canvas.
void Canvas::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat releases pass without removing the key, so the final release still finds it.
    if (!event->isAutoRepeat() && !keysDown_.remove(event->key())) return;
    emit keyUp(event->key(), event->isAutoRepeat());
}

void Canvas::focusOutEvent(QFocusEvent* event) {
    // The release of a key still held may go to another widget, and a stale entry would let a
    // later unmatched release through.
    keysDown_.clear();
    QFrame::focusOutEvent(event);
}

void Canvas::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptDrops() && event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void Canvas::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void Canvas::dropEvent(QDropEvent* event) {
    QStringList paths;
    // A URL that is not a local file is passed on as its text.
    for (const QUrl& url : event->mimeData()->urls()) paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(paths.join(QLatin1Char('\n')));
}

}  // namespace tilbex
