#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glyph_table.h"
#include "text_codes.h"

namespace tilbex {

// Font files of other programs, in and out: one table of formats, each with
// plain functions between the bytes of a whole file and glyphs. Nothing
// here knows the editor's state or shows anything, so the editor and the
// command-line converter share it.

// Glyphs read from a file, not yet in any table.
struct ImportedGlyphs {
    // Glyph rows in file order, 8 bytes a glyph (row 0 first, bit 7 the
    // leftmost pixel). A raw dump may end inside a glyph.
    std::vector<std::uint8_t> bytes;
    // Empty: the bytes go into the table from the current code on, cut at
    // glyph 255, like a raw font. Otherwise glyph i of bytes goes to code
    // codes[i] (formats whose glyphs name their own codes).
    std::vector<CharCode> codes;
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
    // Array or label name of source formats, and the family of a BDF font.
    // Writers make a valid name of it for their language ("8x8 font" becomes
    // data_8x8_font, a reserved word gets a trailing "_").
    std::string name = "font";
    bool headerFile = false;  // C: a header (.h) gets a static array, a .c file one with external linkage
    bool gzip = false;        // PSF: the file is gzip-compressed (a name ending in .gz)
    // The machine's characters: the comments of source formats name them,
    // a BDF font gives their X11 code page, a PSF font their Unicode table.
    TextMapping mapping = kDefaultTextMapping;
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
};

using ReadFunction = ReadResult (*)(std::span<const std::uint8_t> file, const ReadOptions& options);
// The complete file; empty only when it could not be made.
using WriteFunction = std::vector<std::uint8_t> (*)(const GlyphTable& glyphs, const WriteOptions& options);
using MapWriteFunction = std::vector<std::uint8_t> (*)(const MapScreen& map, const GlyphTable& glyphs,
                                                       const WriteOptions& options);

struct FontFormat {
    std::string_view id;                         // "psf", the converter's name for it
    std::string_view name;                       // "PC Screen Font", as menus and message titles show it
    std::span<const std::string_view> patterns;  // "*.psf", ...; the first gives the extension of new files
    ReadFunction read = nullptr;                 // nullptr: the format is not read
    WriteFunction write = nullptr;               // nullptr: the format is not written
    MapWriteFunction writeMap = nullptr;         // nullptr: no character map goes into it
    bool writesRun = false;                      // write honours first and count
};

// psf, bdf, png, c, ca65, acme, z80, raw, 64c in this order.
std::span<const FontFormat> FontFormats();

// nullptr for an unknown id.
const FontFormat* FindFontFormat(std::string_view id);

// Whether the file name ends in one of the format's patterns, in any letter
// case.
bool MatchesFileName(const FontFormat& format, std::string_view fileName);

// The format whose pattern the name ends in (the longest such pattern wins:
// x.psf.gz is PSF); nullptr when none does.
const FontFormat* FormatForFileName(std::string_view fileName);

// ".psf": what a new file's name gets when it has none of the patterns.
std::string_view DefaultExtension(const FontFormat& format);

// What the name of the file to be written says: the array or label name
// (the file name without its folder and the format's extension, "font" for
// "/x/font.psf.gz"), a C header (.h), a gzip-compressed PSF (.gz).
void ApplyFileName(WriteOptions& options, const FontFormat& format, std::string_view path);

// The format a file's contents show: PSF (its magic and a size consistent
// with its header, also inside gzip), BDF (STARTFONT) or PNG (its
// signature). nullptr for anything else, which is taken as a raw font.
const FontFormat* DetectFontFormat(std::span<const std::uint8_t> file);

// Puts imported glyphs into a table: a run from code at on, cut at the end
// of glyph 255, or each glyph at its own code.
void PlaceImportedGlyphs(GlyphTable& glyphs, CharCode at, const ImportedGlyphs& imported);

}  // namespace tilbex
