#pragma once

#include <QImage>

#include "picture_conversion.h"

namespace tilbex {

// Any image converted into characters, through its RGB pixels.
PictureCells ConvertImage(const QImage& image, const PictureOptions& options, const PictureProgress& progress = {});

// The cells in their colours as the machine shows them, one pixel per glyph
// pixel; Format_RGB32.
QImage DrawPictureCells(const PictureCells& cells);

}  // namespace tilbex
