#include "row_values.h"

#include <array>
#include <charconv>

namespace tilbex {

QString RowValuesText(const GlyphTable& glyphs, CharCode code) {
    std::array<char, kGlyphBytes * 4> text;  // at most "255," per row
    char* end = text.data();
    for (int row = 0; row < kGlyphBytes; ++row) {
        if (row > 0) *end++ = ',';
        end = std::to_chars(end, text.data() + text.size(), glyphs[kGlyphBytes * code + row]).ptr;
    }
    return QString::fromLatin1(text.data(), end - text.data());
}

}  // namespace tilbex
