#include "map_window.h"

#include <QEvent>
#include <QKeyEvent>

#include "canvas.h"
#include "window_frame.h"

namespace tilbex {

MapWindow::MapWindow()
    : QWidget(nullptr, FixedFrameFlags()),
      canvas(new Canvas(QSize(640, 400), Canvas::Border::None, Canvas::Keyboard::Ignore, this)) {
    setWindowTitle(QStringLiteral("Character map"));
    canvas->move(0, 0);
    setFixedSize(canvas->size());
}

void MapWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) emit activationChanged();
}

void MapWindow::keyPressEvent(QKeyEvent* event) { emit keyDown(event->key(), event->text()); }

}  // namespace tilbex
