#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "glyph_table.h"

namespace tilbex {

// A glyph's eight row bytes in decimal, top row first: "0,60,66,66,126,66,66,0".
// The glyph editor's field and the clipboard's text both show glyphs so.
QString RowValuesText(std::span<const std::uint8_t, kGlyphBytes> rows);

}  // namespace tilbex
