/*
 * Links QImage to the character conversion: one function hands an image's RGB bytes to the
 * converter, the other paints converted cells back into an image.
 */
#include "picture_image.h"

namespace tilbex {

PictureCells ConvertImage(const QImage& image, const PictureOptions& options, const PictureProgress& progress) {
    // The converter gets a bare pointer into rgb, so rgb has to live until the call returns.
    // QImage pads its lines to 4 bytes (5 pixels take 16 bytes, not 15), hence the separate line
    // length.
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    return ConvertPicture({rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine())}, options, progress);
}

QImage DrawPictureCells(const PictureCells& cells) {
    const std::vector<Rgb> palette = CellPalette(cells.machine);
    std::vector<QRgb> colours;
    for (Rgb c : palette) colours.push_back(qRgb(c.red, c.green, c.blue));
    QImage image(cells.cols * 8, cells.rows * 8, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int col = 0; col < cells.cols; ++col) {
            const std::size_t cell = std::size_t(y / 8) * std::size_t(cells.cols) + std::size_t(col);
            const std::uint8_t row = cells.glyphs[std::size_t(cells.codes[cell]) * kGlyphBytes + std::size_t(y % 8)];
            const QRgb ink = colours[cells.inks[cell]];
            const QRgb paper = colours[cells.papers[cell]];
            for (int x = 0; x < 8; ++x) line[col * 8 + x] = (row >> (7 - x) & 1) ? ink : paper;
        }
    }
    return image;
}

}  // namespace tilbex
