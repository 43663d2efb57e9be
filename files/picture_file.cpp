/*
 * Loads a picture for conversion into characters and words the texts shown about pictures and
 * conversions. ReadPictureFile gives back either an image or an error text, and ReadPictureOrTell
 * turns that error into a message, so its caller only has to test for a null image. The size limit
 * is applied both before and after decoding, because not every file tells its size in advance.
 */
#include "picture_file.h"

#include <QImageReader>
#include <QLoggingCategory>

namespace tilbex {

namespace {

// "%3" stands twice in the text, and the one third arg() fills both places.
QString TooLarge(QSize size) {
    return QStringLiteral("The picture is %1 x %2 pixels; at most %3 x %3 are converted.")
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxPictureSide);
}

// Each side is tested by itself: with a limit of 4096, a picture of 4097 x 1 is refused although
// it has few pixels.
bool Fits(QSize size) { return size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide; }

}  // namespace

QString PictureFilter() {
    return QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|All files (*)|*");
}

PictureFile ReadPictureFile(const QString& path) {
    QImageReader reader(path);
    PictureFile file;
    const QSize size = reader.size();
    // The reader takes this size from the file without decoding the pixels, so an oversized
    // picture costs no image memory. An invalid size means the format could not tell; such a file
    // goes on to the check after read().
    if (size.isValid() && !Fits(size)) {
        file.error = TooLarge(size);
        return file;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        file.error = QStringLiteral("Cannot read the picture: %1.").arg(reader.errorString());
    } else if (!Fits(image.size())) {
        file.error = TooLarge(image.size());
    } else {
        file.image = std::move(image);
    }
    return file;
}

// setFilterRules replaces the rules of an earlier call, so further logging rules set from code
// have to go into this same string.
void QuietPictureDecoders() { QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio=false")); }

QImage ReadPictureOrTell(Dialogs& dialogs, const QString& title, const QString& path) {
    const PictureFile file = ReadPictureFile(path);
    if (file.image.isNull()) dialogs.ShowMessage(title, file.error + QLatin1Char('\n') + path);
    return file.image;
}

QString PictureSummary(const PictureCells& cells) {
    return QStringLiteral("%1 wrong pixels, %2 glyphs").arg(cells.wrongPixels).arg(cells.glyphCount);
}

QString PictureRefusal(const PictureCells& cells) {
    switch (cells.outcome) {
        case PictureOutcome::Converted:
            return {};
        case PictureOutcome::TooManyPatterns:
            return QStringLiteral(
                       "The picture has %1 different character cells; a character set holds %2. "
                       "Convert it with a budget of glyphs or onto a built-in set.")
                .arg(cells.patterns)
                .arg(kGlyphCount);
        case PictureOutcome::BadSize:
            return QStringLiteral("The picture has no pixels, or more than %1 a side.").arg(kMaxPictureSide);
        case PictureOutcome::Cancelled:
            return QStringLiteral("The conversion was cancelled.");
    }
    // The switch has no default, which lets the compiler warn when a new outcome has no text; this
    // return serves a value outside the enumerators.
    return {};
}

}  // namespace tilbex
