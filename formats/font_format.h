#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "font_io.h"

namespace tilbex {

// Font files of other programs, in and out: one table of formats, each with
// plain functions between the bytes of a whole file and glyphs. Nothing
// here knows the editor's state or shows anything, so the editor and the
// command-line converter share it.

// One row per format: everything the program, the converter and the tests
// need to know about it. The Open dialog, the Export menu, drops, gzip and
// the converter all go by these rows, so a new format is a new row and the
// file with its reader or writer.
struct FontFormat {
    std::string_view id = {};                         // "psf", the converter's name for it
    std::string_view name = {};                       // "PC Screen Font", as menus and message titles show it
    std::span<const std::string_view> patterns = {};  // "*.psf", ...; the first gives the extension of new files
    ReadFunction read = nullptr;                 // nullptr: the format is not read
    WriteFunction write = nullptr;               // nullptr: the format is not written
    MapWriteFunction writeMap = nullptr;         // nullptr: no character map goes into it
    MapRefusalFunction refusesMap = nullptr;     // nullptr: every map goes into it
    bool writesRun = false;                      // write honours first and count
    bool writesLoadAddress = false;              // write honours loadAddress
    bool writesScale = false;                    // write honours pngScale
    DetectFunction detect = nullptr;             // nullptr: its files are not told by their contents
    bool gzip = false;                           // patterns ending in .gz name its files, and it writes them packed
    Content content = Content::Binary;
    // The program's own raw font, which the Open dialog's "Font" filter, the
    // Save menu and a drop of no other format read and write as before any
    // format was added; the other readable formats follow as Open filters.
    bool plainFont = false;
    // A format that writes glyphs has a File > Export item named as the
    // format, but the plain font, which Save writes. A format a character
    // map goes into is offered by the "Character map as mapItem" item,
    // which every format with that mapItem shares.
    std::string_view mapItem = {};
    // The editor's own project file (project_format.h), which holds a whole
    // document rather than a font: read and written whole, never offered as
    // a font format by the Open dialog or the Export menu.
    bool project = false;
};

// psf, bdf, png, c, ca65, acme, z80, raw, 64c, pcf, ttf, otb, c64-program,
// tilbex in this order.
std::span<const FontFormat> FontFormats();

// Reads a whole file as the format, unpacking it first when it is gzip
// data: a file of any format may be packed.
ReadResult ReadFont(const FontFormat& format, std::span<const std::uint8_t> file, const ReadOptions& options);

// The complete file, gzip-compressed when options.gzip asks for it and the
// format's files may be packed; empty only when it could not be made.
std::vector<std::uint8_t> WriteFont(const FontFormat& format, const GlyphTable& glyphs, const WriteOptions& options);

// nullptr for an unknown id.
const FontFormat* FindFontFormat(std::string_view id);

// The format whose pattern the name ends in (the longest such pattern wins:
// x.psf.gz is PSF); nullptr when none does.
const FontFormat* FormatForFileName(std::string_view fileName);

// The same among some formats only: the one a typed name chooses.
const FontFormat* FormatForFileName(std::string_view fileName, std::span<const FontFormat* const> formats);

// The name without a ".gz" that no format's pattern holds: a packed file is
// named as what it packs (x.bdf.gz is x.bdf, x.psf.gz stays as it is).
std::string_view UnpackedFileName(std::string_view fileName);

// The format a file to be read is named as, also under a ".gz"
// (FormatForFileName of UnpackedFileName); nullptr when none.
const FontFormat* InputFormatForFileName(std::string_view fileName);

// ".psf": what a new file's name gets when it has none of the patterns.
std::string_view DefaultExtension(const FontFormat& format);

// What the name of the file to be written says: the array or label name
// (the file name without its folder and the format's extension, "font" for
// "/x/font.psf.gz"), a C header (.h), a gzip-compressed file (.gz, for the
// formats whose files may be packed).
void ApplyFileName(WriteOptions& options, const FontFormat& format, std::string_view path);

// The format a file's contents show, by each row's detect: PSF (its magic
// and a size consistent with its header), BDF (STARTFONT), PNG (its
// signature) or PCF (its magic and table of contents), also inside gzip
// data. nullptr for anything else, which is taken as a raw font.
const FontFormat* DetectFontFormat(std::span<const std::uint8_t> file);

// Puts imported glyphs into a table: a run from code at on, cut at the end
// of glyph 255, or each glyph at its own code.
void PlaceImportedGlyphs(GlyphTable& glyphs, CharCode at, const ImportedGlyphs& imported);

// Puts the characters imported glyphs came with at the codes the glyphs go
// to; the other codes keep theirs.
void PlaceImportedCharacters(FontCharacters& table, CharCode at, const ImportedGlyphs& imported);

}  // namespace tilbex
