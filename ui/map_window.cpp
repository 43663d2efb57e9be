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

// A key held with Ctrl, Alt or Meta is a command, whatever text the
// platform gives it.
void MapWindow::keyPressEvent(QKeyEvent* event) {
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    emit keyDown(event->key(), event->modifiers(), command ? QString() : event->text());
}

}  // namespace tilbex
