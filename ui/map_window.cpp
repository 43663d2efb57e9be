#include "map_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "canvas.h"
#include "window_frame.h"

namespace tilbex {

MapWindow::MapWindow()
    : QWidget(nullptr, FixedFrameFlags()),
      canvas(new Canvas(QSize(640, 400), Canvas::Border::None, Canvas::Keyboard::Ignore)),
      scrollArea(new QScrollArea(this)) {
    setWindowTitle(QStringLiteral("Character map"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setWidget(canvas);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea);
    for (QScrollBar* bar : {scrollArea->horizontalScrollBar(), scrollArea->verticalScrollBar()}) {
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, &MapWindow::scrolled);
    }
    scrollArea->viewport()->installEventFilter(this);
    setFixedSize(canvas->size());
}

bool MapWindow::scrolls() const { return canvas->width() > width() || canvas->height() > height(); }

void MapWindow::fitCanvas(QSize drawingSize, QSize limit) {
    QSize size = drawingSize;
    const bool fits = drawingSize.width() <= limit.width() && drawingSize.height() <= limit.height();
    // A map that fits has no scroll bars at all, so the viewport is the
    // whole window even while the scroll area has not seen its new size.
    const Qt::ScrollBarPolicy bars = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    scrollArea->setHorizontalScrollBarPolicy(bars);
    scrollArea->setVerticalScrollBarPolicy(bars);
    if (fits) {
        canvas->setDrawingSize(drawingSize);
    } else {
        canvas->setScrolledDrawingSize(drawingSize);
        // The scroll bars take room beside and below the map.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea);
        size = QSize(std::min(drawingSize.width() + bar, limit.width()),
                     std::min(drawingSize.height() + bar, limit.height()));
    }
    setFixedSize(size);
    layout()->activate();
    // A hidden scroll area lays out its viewport and scroll bars only on the
    // resize event it would get when shown; the canvas is drawn and clicked
    // through that layout, so it is made now.
    QResizeEvent resize(scrollArea->size(), scrollArea->size());
    QCoreApplication::sendEvent(scrollArea, &resize);
}

QRect MapWindow::visibleArea() const {
    const QRect all(QPoint(0, 0), canvas->drawingSize());
    if (!scrolls()) return all;
    const QRect viewport = scrollArea->viewport()->rect();
    return QRect(canvas->mapFrom(scrollArea->viewport(), viewport.topLeft()), viewport.size()) & all;
}

// Alt with the wheel is the window's own (it scales the reference picture)
// rather than the scroll area's; some platforms turn it sideways.
bool MapWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) emit scrolled();
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::AltModifier) {
            const QPoint angle = wheel->angleDelta();
            altWheelAngle_ += angle.y() != 0 ? angle.y() : angle.x();
            const int notches = altWheelAngle_ / 120;
            altWheelAngle_ -= notches * 120;
            if (notches != 0) emit altWheel(notches);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MapWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) emit activationChanged();
}

// A key held with Ctrl, Alt or Meta is a command, whatever text the
// platform gives it.
void MapWindow::keyPressEvent(QKeyEvent* event) {
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    emit keyDown(event->key(), event->modifiers(), command ? QString() : event->text());
}

}  // namespace tilbex
