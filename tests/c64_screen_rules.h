#pragma once

// A C64 character screen drawn as the machine's video chip draws it, one
// pixel at a time, written from the machine's rules and not from tilbex's
// renderer: the tests compare the program's pictures with this.

#include <QImage>
#include <array>
#include <cstdint>

#include "machine_palettes.h"

namespace c64rules {

enum class Mode { Hires, Multicolour, Extended };

struct Screen {
    const std::uint8_t* glyphs;   // 256 glyphs of 8 row bytes
    const std::uint8_t* codes;    // cols x rows screen codes, row by row
    const std::uint8_t* colours;  // colour RAM, one value 0..15 per cell
    int cols;
    int rows;
    Mode mode;
    std::array<int, 4> registers;  // $D021, $D022, $D023, $D024
};

// The colour number of screen pixel (x, y).
inline int PixelColour(const Screen& s, int x, int y) {
    const int cell = (y / 8) * s.cols + x / 8;
    const int code = s.codes[cell];
    const int colour = s.colours[cell] & 15;
    const int row = y % 8;
    const int column = x % 8;
    if (s.mode == Mode::Multicolour && colour >= 8) {
        const int byte = s.glyphs[code * 8 + row];
        const int pair = (byte >> (6 - 2 * (column / 2))) & 3;
        return pair == 3 ? colour & 7 : s.registers[std::size_t(pair)];
    }
    const int glyph = s.mode == Mode::Extended ? code & 63 : code;
    const int paper = s.mode == Mode::Extended ? s.registers[std::size_t(code >> 6)] : s.registers[0];
    const bool set = (s.glyphs[glyph * 8 + row] >> (7 - column)) & 1;
    return set ? colour : paper;
}

// The screen with every pixel a zoom x zoom square.
inline QImage Picture(const Screen& s, int zoom = 1) {
    QImage image(s.cols * 8 * zoom, s.rows * 8 * zoom, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const tilbex::Rgb rgb = tilbex::kC64Palette.colours[std::size_t(PixelColour(s, x / zoom, y / zoom))];
            image.setPixel(x, y, qRgb(rgb.red, rgb.green, rgb.blue));
        }
    return image;
}

}  // namespace c64rules
