#pragma once

#include <optional>
#include <string>

#include "glyph_table.h"

namespace tilbex {

// How each machine stores typed text in screen memory, so that text typed
// into the map comes out as that machine would show it.
enum class TextMapping {
    Cp437,           // IBM PC CGA: code page 437
    Ibm866,          // IBM PC 866: code page 866 as the built-in set draws it
    SinclairAscii,   // ZX Spectrum, Jupiter Ace: ASCII with £ at 96 and © at 127
    C64ScreenCodes,  // C64 upper-case set: screen codes, capitals only
    AtariInternal,   // Atari XL: internal (screen) codes
    Zx80,            // ZX80: the machine's own order, capitals only
    Koi7,            // Microsha: KOI-7 with Cyrillic capitals at 96..126, capitals only
};

// Before any built-in set is chosen, text is taken as code page 437.
constexpr TextMapping kDefaultTextMapping = TextMapping::Cp437;

// The code that shows the typed character, or nothing when the machine has no
// such character. Machines without lower case take lower-case letters as capitals.
std::optional<CharCode> CodeForTypedChar(TextMapping mapping, char32_t typed);

// Every character that typing turns into this code, the one the machine
// draws there first (so "↑^" for the Spectrum's 94, "Aa" for the C64's 1);
// empty for a code that shows no character (graphics, controls). Exports
// name characters with it, so that they and typing cannot disagree.
std::u32string CharsForCode(TextMapping mapping, CharCode code);

}  // namespace tilbex
