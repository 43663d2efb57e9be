#include "map_window.h"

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

}  // namespace tilbex
