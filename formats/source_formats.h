#pragma once

#include "font_io.h"

namespace tilbex {

// Glyphs and character maps as data in program source: a C array and the
// byte lines of three assemblers, eight bytes a line with a comment naming
// each glyph's code and the machine's character for it (a map: up to 16
// cells a line, each row starting a new one).

enum class SourceLanguage { C, Ca65, Acme, Z80 };

// A valid array or label name for the language made from any text:
// characters other than ASCII letters, digits and "_" become "_", a run of
// "_" becomes one, a name of nothing else (or none) is "font", one that
// would start with a digit gets "data_" in front, and one that the compiler
// or assembler reserves (a keyword, a mnemonic, a register) gets a "_"
// after it.
std::string SourceSymbol(SourceLanguage language, std::string_view name);

// The run first .. first + count - 1 of the glyphs (cut at glyph 255).
std::vector<std::uint8_t> WriteGlyphSource(SourceLanguage language, const GlyphTable& glyphs,
                                           const WriteOptions& options);

// Values in groups (a row of cells, a tile), each group on lines of up to
// 16 values whose comments name the group ("row 3, columns 16-31").
struct SourceGroups {
    std::span<const std::uint8_t> bytes;
    bool words = false;  // values of two bytes, the low one first: C unsigned short, .word, !word, DEFW
    std::size_t groupValues = 0;
    std::string_view group;  // "row"
    std::string_view part;   // "columns"
    std::string description;
};
std::vector<std::uint8_t> WriteGroupedSource(SourceLanguage language, const SourceGroups& data,
                                             const WriteOptions& options);

// One byte per visible cell.
std::vector<std::uint8_t> WriteMapSource(SourceLanguage language, const MapScreen& map, const WriteOptions& options);

}  // namespace tilbex
