#pragma once

#include <QImage>
#include <QString>

#include "dialogs.h"
#include "picture_conversion.h"

namespace tilbex {

// A picture file (PNG, JPEG, BMP, GIF, whatever Qt reads) for conversion
// into characters.
struct PictureFile {
    QImage image;   // null when it could not be read
    QString error;  // why not, for a message
};

// "Pictures (*.png *.jpg ...)|...|All files (*)|*", for the dialogs.
QString PictureFilter();

// Reads the picture, refusing one larger than 4096 x 4096 before decoding it.
PictureFile ReadPictureFile(const QString& path);

// Keeps the image decoders' own warnings (libpng's about a colour profile)
// off standard error: a picture that reads is converted, and one that does
// not is reported once, with the reader's reason.
void QuietPictureDecoders();

// The picture read, or a null image after a message with the title saying
// why, then the path.
QImage ReadPictureOrTell(Dialogs& dialogs, const QString& title, const QString& path);

// "1234 wrong pixels, 128 glyphs".
QString PictureSummary(const PictureCells& cells);

// Why a conversion gave no result, for a message; empty when it gave one.
QString PictureRefusal(const PictureCells& cells);

}  // namespace tilbex
