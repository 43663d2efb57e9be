#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "glyph_table.h"

namespace tilbex {

// How each machine stores text in screen memory, and which characters its
// glyphs show: text typed or pasted into the map comes out as that machine
// would show it, and cells copied as text read as they look.
enum class TextMapping {
    Cp437,           // IBM PC CGA: code page 437
    Ibm866,          // IBM PC 866: code page 866 as the built-in set draws it
    ZxSpectrum,      // ASCII with £ at 96 and © at 127, quadrant graphics at 128..143
    JupiterAce,      // the same ASCII, quadrant graphics at 0..31, inverse video from 128
    C64ScreenCodes,  // C64 upper-case set: screen codes, capitals only, reversed from 128
    AtariInternal,   // Atari XL: internal (screen) codes, inverse video from 128
    Zx80,            // ZX80: the machine's own order, capitals only, inverse video from 64
    Koi7,            // Microsha: KOI-7 with Cyrillic capitals at 96..126, capitals only
};

// Before any built-in set is chosen, text is taken as code page 437.
constexpr TextMapping kDefaultTextMapping = TextMapping::Cp437;

// The characters a font file says one of its glyphs shows, in the file's
// order: each entry one character, or a sequence (a letter and the
// combining marks drawn with it).
using GlyphCharacters = std::vector<std::u32string>;

// A font's own table of characters (a console font's Unicode table, a BDF
// font's glyph names), one entry list per code.
struct FontCharacters {
    std::array<GlyphCharacters, kGlyphCount> codes;
    friend bool operator==(const FontCharacters&, const FontCharacters&) = default;
};

// What each code shows: a built-in machine's mapping, or a font's own
// table, which then decides alone.
struct CharacterMapping {
    CharacterMapping(TextMapping machine = kDefaultTextMapping) : builtin(machine) {}
    explicit CharacterMapping(FontCharacters table) : font(std::move(table)) {}
    TextMapping builtin = kDefaultTextMapping;
    std::optional<FontCharacters> font;
};

// A font's table as bytes in the layout of a PSF2 font's Unicode table: for
// each code from 0 its characters in UTF-8, each sequence after 0xFE, then
// 0xFF. The document keeps its table so.
std::vector<std::uint8_t> FontCharacterBytes(const FontCharacters& table);

// The first `count` entry lists of such bytes (a PSF2 font's table holds one
// per glyph); nothing when they are not that many, or not UTF-8.
std::optional<std::vector<GlyphCharacters>> ParseFontCharacterBytes(std::span<const std::uint8_t> bytes,
                                                                    std::size_t count);

// The character as UTF-8.
std::string Utf8Of(char32_t c);

// A mapping as a font table: what each code shows, one character an entry.
FontCharacters FontCharactersOf(const CharacterMapping& mapping);

// The code that shows the typed character, or nothing when the machine has no
// such character. Machines without lower case take lower-case letters as
// capitals. Where several codes show the character, the lowest plain code
// wins; an inverse-video code only when no plain code shows it.
std::optional<CharCode> CodeForTypedChar(const CharacterMapping& mapping, char32_t typed);

// Every character that typing turns into this code, the one the machine
// draws there first (so "↑^" for the Spectrum's 94, "Aa" for the C64's 1);
// empty for a code that shows no character, or only characters a lower code
// shows too. Exports name characters with it, so that they and typing
// cannot disagree.
std::u32string CharsForCode(const CharacterMapping& mapping, CharCode code);

// The one character a code reads as in text taken from the map: the
// character it shows; else the nearest stand-in (a space for an empty
// glyph, a line for a line drawn off the middle, the plain character of an
// inverse-video code); else "?".
char32_t TextCharForCode(const CharacterMapping& mapping, CharCode code);

}  // namespace tilbex
