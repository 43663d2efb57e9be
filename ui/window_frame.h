#pragma once

#include <Qt>

namespace tilbex {

// Both windows: title bar, system menu, close and minimise boxes, and no
// maximise box (their sizes are fixed).
inline Qt::WindowFlags FixedFrameFlags() {
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace tilbex
