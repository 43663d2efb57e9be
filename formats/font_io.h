#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "c64_program.h"
#include "c64_screen.h"
#include "glyph_table.h"
#include "text_codes.h"

namespace tilbex {

// What the readers and writers of font files take and give: plain data
// between the bytes of a whole file and glyphs. Each format's file uses
// these; the table of formats (font_format.h) sits above them all.

// Glyphs read from a file, not yet in any table.
struct ImportedGlyphs {
    // Glyph rows in file order, 8 bytes a glyph (row 0 first, bit 7 the
    // leftmost pixel). A raw dump may end inside a glyph.
    std::vector<std::uint8_t> bytes;
    // Empty: the bytes go into the table from the current code on, cut at
    // glyph 255, like a raw font. Otherwise glyph i of bytes goes to code
    // codes[i] (formats whose glyphs name their own codes).
    std::vector<CharCode> codes;
    // What the file says each glyph shows, glyph i of bytes at i; empty when
    // it says nothing.
    std::vector<GlyphCharacters> characters;
};

// A reader's answer: the glyphs, or what is wrong with the file.
struct ReadResult {
    ImportedGlyphs glyphs;
    std::string error;  // one or two sentences; empty when the file was read

    bool ok() const { return error.empty(); }
};

struct ReadOptions {
    ViewColors colors;  // images: a pixel is ink when nearer to ink than to paper
};

struct WriteOptions {
    ViewColors colors;  // images are drawn in paper and ink
    int pngScale = 1;   // image pixels per glyph pixel, 1 or more
    // The run of glyphs written by the formats that write a run (writesRun);
    // the others always write all 256.
    CharCode first = 0;
    int count = kGlyphCount;
    // Array or label name of source formats, which make a valid name of it
    // for their language ("8x8 font" becomes data_8x8_font, a reserved word
    // gets a trailing "_"); the family of a BDF font, and as given that of a
    // TrueType or OpenType font.
    std::string name = "font";
    bool headerFile = false;  // C: a header (.h) gets a static array, a .c file one with external linkage
    bool gzip = false;        // formats that may be packed: the file is gzip-compressed (a name ending in .gz)
    // Files with a load address: where the machine puts the data. $3000 is
    // where C64 programs commonly keep a character set of their own.
    std::uint16_t loadAddress = 0x3000;
    // The machine's characters: the comments of source formats name them,
    // a BDF font gives their X11 code page, a PSF font their Unicode table,
    // a TrueType or OpenType font maps them to the glyphs.
    CharacterMapping mapping;
};

// The visible cells of a character map, row by row.
struct MapScreen {
    std::span<const std::uint8_t> codes;  // cols * rows codes (or colour bytes, as values says)
    int cols = 0;
    int rows = 0;
    // Images: each cell's paper and ink; empty draws every cell in the
    // options' colours.
    std::span<const ViewColors> colours = {};
    // What source formats' comments call the bytes.
    std::string_view values = "one character code each";
    // Images of a C64 screen in Multicolour or Extended background mode:
    // each cell as the machine draws it, in the C64's palette; empty draws
    // the cells in their paper and ink.
    std::span<const CellLook> looks = {};
    // Source formats of a C64 screen: $D021..$D024, written after the data
    // as NAME_registers.
    std::optional<C64Registers> registers = std::nullopt;
    // The screen as the C64 keeps it, for a program that shows it; nullptr
    // for another machine's.
    const C64ScreenMemory* c64 = nullptr;
};

using ReadFunction = ReadResult (*)(std::span<const std::uint8_t> file, const ReadOptions& options);
// The complete file; empty only when it could not be made.
using WriteFunction = std::vector<std::uint8_t> (*)(const GlyphTable& glyphs, const WriteOptions& options);
using MapWriteFunction = std::vector<std::uint8_t> (*)(const MapScreen& map, const GlyphTable& glyphs,
                                                       const WriteOptions& options);

// Whether a file's contents start the way the format's files do.
using DetectFunction = bool (*)(std::span<const std::uint8_t> file);

// Why a map goes into no file of a format, empty when it does.
using MapRefusalFunction = std::string (*)(const MapScreen& map);

// Whether a format's files are text, which may go to a terminal or a pipe.
enum class Content { Binary, Text };

}  // namespace tilbex
