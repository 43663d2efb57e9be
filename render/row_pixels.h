#pragma once

#include <QColor>
#include <algorithm>
#include <array>
#include <cstdint>

#include "c64_screen.h"
#include "glyph_table.h"

namespace tilbex {

// A glyph row byte decides the colour of eight pixels, so for one palette
// there are only 256 different pixel rows. Building them once per picture
// turns drawing a glyph row into a single copy.

inline QRgb ToQRgb(Rgb c) { return qRgb(c.red, c.green, c.blue); }

// The pixels of every row byte, bit 7 leftmost, each glyph pixel `Scale`
// screen pixels wide (1 for the map, 2 for the overview).
template <int Scale>
struct RowPixels {
    static constexpr int kWidth = 8 * Scale;
    std::array<std::array<QRgb, kWidth>, 256> rows;

    RowPixels(QRgb paper, QRgb ink) {
        // Each byte is its high nibble's pixels followed by its low nibble's.
        std::array<std::array<QRgb, kWidth / 2>, 16> nibbles;
        for (int n = 0; n < 16; ++n)
            for (int bit = 0; bit < 4; ++bit)
                std::fill_n(nibbles[n].begin() + bit * Scale, Scale, (n & (8 >> bit)) ? ink : paper);
        for (int b = 0; b < 256; ++b) {
            std::copy(nibbles[b >> 4].begin(), nibbles[b >> 4].end(), rows[b].begin());
            std::copy(nibbles[b & 15].begin(), nibbles[b & 15].end(), rows[b].begin() + kWidth / 2);
        }
    }

    // The pixels of a cell's look, its colours given as pixels.
    RowPixels(const CellLook& look, const std::array<QRgb, 4>& colours) {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < kWidth; ++i)
                rows[std::size_t(b)][std::size_t(i)] =
                    colours[std::size_t(LookPixel(look, std::uint8_t(b), i / Scale))];
    }

    const QRgb* operator[](std::uint8_t byte) const { return rows[byte].data(); }
};

}  // namespace tilbex
