/*
 * Prints the row bytes as comma-separated decimals into a stack buffer; eight times 255 with seven
 * commas fills 31 of its 32 characters.
 */
#include "row_values.h"

#include <array>
#include <charconv>

namespace tilbex {

QString RowValuesText(std::span<const std::uint8_t, kGlyphBytes> rows) {
    std::array<char, kGlyphBytes * 4> text;  // at most "255," per row
    char* end = text.data();
    for (int row = 0; row < kGlyphBytes; ++row) {
        if (row > 0) *end++ = ',';
        end = std::to_chars(end, text.data() + text.size(), rows[row]).ptr;
    }
    return QString::fromLatin1(text.data(), end - text.data());
}

}  // namespace tilbex
