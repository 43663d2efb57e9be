#pragma once

#include <QChar>

#include "glyph_table.h"

namespace tilbex {

// The character with this code in Windows-1252, the 8-bit code page of the
// titles and labels. Its five unassigned codes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the same-numbered Latin-1 characters.
QChar CodePageChar(CharCode code);

}  // namespace tilbex
