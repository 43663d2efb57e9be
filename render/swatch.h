#pragma once

#include <QPainter>
#include <QRect>

#include "glyph_table.h"

namespace tilbex {

// A palette colour's square with a thin grey frame, so that white shows
// on a white menu and on the dialogs' grey.
void DrawSwatch(QPainter& painter, const QRect& square, Rgb colour);

}  // namespace tilbex
