/*
 * Fills the square, then frames it; drawRect reaches one pixel further, hence the adjustment.
 */
#include "swatch.h"

#include <QColor>

namespace tilbex {

void DrawSwatch(QPainter& painter, const QRect& square, Rgb colour) {
    painter.fillRect(square, QColor(colour.red, colour.green, colour.blue));
    painter.setPen(Qt::darkGray);
    painter.drawRect(square.adjusted(0, 0, -1, -1));
}

}  // namespace tilbex
