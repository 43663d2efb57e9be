#pragma once

#include <Qt>

namespace tilbex {

// Both windows: title bar, system menu, close and minimise boxes, and no
// maximise box (their sizes are fixed). A window of another window (the map
// window) is of the dialog type, which is what X11 window managers keep
// above the owner and minimise with it (WM_TRANSIENT_FOR).
inline Qt::WindowFlags FixedFrameFlags(Qt::WindowType type = Qt::Window) {
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace tilbex
