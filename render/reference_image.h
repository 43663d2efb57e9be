#pragma once

#include <QImage>
#include <QRect>

#include "reference_picture.h"

namespace tilbex {

// The reference picture over a drawn map picture: each pixel of the map
// picture (its top-left pixel at pictureOrigin of the map's drawing area,
// zoom screen pixels per glyph pixel) under the picture becomes
// (1 - p) * map + p * picture, p being the opacity times the picture pixel's
// alpha; elsewhere it is the map's. Only the pixels of area (in the
// pictures' own coordinates) are written into out, which has the map
// picture's size and format (Format_RGB32); a reference image of another
// format is taken as ARGB32. Nothing is drawn for a null reference image.
void BlendReference(const QImage& map, const QImage& reference, const ReferencePicture& placement, int zoom,
                    QPoint pictureOrigin, QRect area, QImage& out);

}  // namespace tilbex
