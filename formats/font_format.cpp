/*
 * Holds the table of font formats and the functions that choose a row by id, file name or contents
 * and then run it. Readers and writers are plain function pointers in the rows, so the functions
 * here deal with gzip, names and placement and leave the bytes of a format to its own code.
 * Reading goes from the file through unpacking to the row's reader, and the Place functions then
 * put the imported glyphs and characters into the editor's tables. Before writing, ApplyFileName
 * fills the options that WriteFont and the row's writer go by. The table is constant and the
 * functions keep no state between calls.
 */
#include "font_format.h"

#include <algorithm>
#include <array>

#include "bdf_format.h"
#include "glyph_slice.h"
#include "gzip_data.h"
#include "load_address_format.h"
#include "pcf_format.h"
#include "png_format.h"
#include "psf_format.h"
#include "raw_formats.h"
#include "source_formats.h"
#include "ttf_format.h"

namespace tilbex {

namespace {

// The language is a template argument, so each instance is a function of its own with the
// signature a table row needs, and a plain pointer can carry the choice.
template <SourceLanguage Language>
std::vector<std::uint8_t> WriteGlyphs(const GlyphTable& glyphs, const WriteOptions& options) {
    return WriteGlyphSource(Language, glyphs, options);
}

// Gives an empty file when the map has no c64 data, since map.c64 may be dereferenced only when it
// is set.
std::vector<std::uint8_t> WriteC64ProgramMap(const MapScreen& map, const GlyphTable& glyphs, const WriteOptions&) {
    return map.c64 ? C64Program(glyphs, *map.c64) : std::vector<std::uint8_t>();
}

std::string C64ProgramMapRefusal(const MapScreen& map) { return C64ProgramRefusal(map.c64); }

template <SourceLanguage Language>
std::vector<std::uint8_t> WriteMap(const MapScreen& map, const GlyphTable&, const WriteOptions& options) {
    return WriteMapSource(Language, map, options);
}

// The rows keep spans into these arrays, so the arrays must live as long as the table. Each
// pattern needs its leading "*", because Suffix drops the first character without looking at it.
constexpr auto kPsfPatterns = std::to_array<std::string_view>({"*.psf", "*.psfu", "*.psf.gz", "*.psfu.gz"});
constexpr auto kBdfPatterns = std::to_array<std::string_view>({"*.bdf"});
constexpr auto kPngPatterns = std::to_array<std::string_view>({"*.png"});
constexpr auto kCPatterns = std::to_array<std::string_view>({"*.c", "*.h"});
constexpr auto kCa65Patterns = std::to_array<std::string_view>({"*.s"});
constexpr auto kAcmePatterns = std::to_array<std::string_view>({"*.a"});
constexpr auto kZ80Patterns = std::to_array<std::string_view>({"*.asm"});
constexpr auto kRawPatterns = std::to_array<std::string_view>({"*.fnt"});
constexpr auto k64cPatterns = std::to_array<std::string_view>({"*.64c", "*.prg"});
constexpr auto kPcfPatterns = std::to_array<std::string_view>({"*.pcf", "*.pcf.gz"});
constexpr auto kTtfPatterns = std::to_array<std::string_view>({"*.ttf"});
constexpr auto kOtbPatterns = std::to_array<std::string_view>({"*.otb"});
// After the 64c row, so that a name ending in .prg stays a font with a load address.
constexpr auto kProgramPatterns = std::to_array<std::string_view>({"*.prg"});
constexpr auto kProjectPatterns = std::to_array<std::string_view>({"*.tilbex"});

// Row order matters: the first row wins when two patterns of equal length match a name, and
// contents are tested from the top down. Designated initializers must also follow the order in
// which FontFormat declares its fields.
const auto kFormats = std::to_array<FontFormat>({
    {.id = "psf",
     .name = "PC Screen Font",
     .patterns = kPsfPatterns,
     .read = ReadPsf,
     .write = WritePsf,
     .detect = LooksLikePsf,
     .gzip = true},
    {.id = "bdf",
     .name = "BDF font",
     .patterns = kBdfPatterns,
     .read = ReadBdf,
     .write = WriteBdf,
     .detect = LooksLikeBdf,
     .content = Content::Text},
    {.id = "png",
     .name = "PNG sheet",
     .patterns = kPngPatterns,
     .read = ReadPng,
     .write = WritePng,
     .writeMap = WriteMapPng,
     .writesScale = true,
     .detect = LooksLikePng,
     .mapItem = "PNG"},
    {.id = "c",
     .name = "C source",
     .patterns = kCPatterns,
     .write = WriteGlyphs<SourceLanguage::C>,
     .writeMap = WriteMap<SourceLanguage::C>,
     .writesRun = true,
     .content = Content::Text,
     .mapItem = "C source"},
    {.id = "ca65",
     .name = "ca65 assembler",
     .patterns = kCa65Patterns,
     .write = WriteGlyphs<SourceLanguage::Ca65>,
     .writeMap = WriteMap<SourceLanguage::Ca65>,
     .writesRun = true,
     .content = Content::Text,
     .mapItem = "assembler"},
    {.id = "acme",
     .name = "ACME assembler",
     .patterns = kAcmePatterns,
     .write = WriteGlyphs<SourceLanguage::Acme>,
     .writeMap = WriteMap<SourceLanguage::Acme>,
     .writesRun = true,
     .content = Content::Text,
     .mapItem = "assembler"},
    {.id = "z80",
     .name = "Z80 assembler",
     .patterns = kZ80Patterns,
     .write = WriteGlyphs<SourceLanguage::Z80>,
     .writeMap = WriteMap<SourceLanguage::Z80>,
     .writesRun = true,
     .content = Content::Text,
     .mapItem = "assembler"},
    {.id = "raw",
     .name = "Raw font",
     .patterns = kRawPatterns,
     .read = ReadRaw,
     .write = WriteRaw,
     .writeMap = WriteRawMap,
     .writesRun = true,
     .plainFont = true},
    {.id = "64c",
     .name = "C64 font with load address",
     .patterns = k64cPatterns,
     .read = ReadWithLoadAddress,
     .write = WriteWithLoadAddress,
     .writesRun = true,
     .writesLoadAddress = true},
    {.id = "pcf",
     .name = "PCF font",
     .patterns = kPcfPatterns,
     .read = ReadPcf,
     .detect = LooksLikePcf,
     .gzip = true},
    {.id = "ttf", .name = "TrueType font", .patterns = kTtfPatterns, .write = WriteTtf},
    {.id = "otb", .name = "Bitmap OpenType font", .patterns = kOtbPatterns, .write = WriteOtb},
    {.id = "c64-program",
     .name = "C64 program",
     .patterns = kProgramPatterns,
     .writeMap = WriteC64ProgramMap,
     .refusesMap = C64ProgramMapRefusal},
    {.id = "tilbex", .name = "tilbex project", .patterns = kProjectPatterns, .content = Content::Text, .project = true},
});

// Font files unpack to some megabytes at most: the largest of X11's own
// PCF fonts takes 2 MiB. A stream that claims far more is refused before
// it costs memory.
constexpr std::size_t kMaxUnpacked = std::size_t{16} << 20;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Patterns are all "*" and a suffix.
std::string_view Suffix(std::string_view pattern) { return pattern.substr(1); }

// The size test comes first because stepping back by the suffix length would otherwise leave the
// start of a shorter text.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

// The length of the longest pattern the name ends in, 0 for none.
std::size_t LongestMatch(const FontFormat& format, std::string_view fileName) {
    // Lengths leave out the "*": "x.psf.gz" matches only ".psf.gz" among the PSF patterns and
    // gives 7.
    std::size_t longest = 0;
    for (const std::string_view pattern : format.patterns)
        if (EndsWithIgnoringCase(fileName, Suffix(pattern))) longest = std::max(longest, Suffix(pattern).size());
    return longest;
}

// The data inside gzip, or what keeps it from being unpacked.
struct UnpackedFile {
    std::vector<std::uint8_t> bytes;
    // Empty means success. Callers test this and not bytes, so packed data that unpacks to nothing
    // is no error by itself.
    std::string error;
};

UnpackedFile Unpack(std::span<const std::uint8_t> file) {
    Unpacked unpacked = Gunzip(file, kMaxUnpacked);
    switch (unpacked.status) {
        case Unpacked::Status::Ok:
            return {std::move(unpacked.bytes), {}};
        case Unpacked::Status::Damaged:
            return {{}, "The gzip data is damaged."};
        case Unpacked::Status::CutShort:
            return {{}, "The gzip data is cut short."};
        case Unpacked::Status::TooLarge:
            break;
    }
    // The limit is spelled out in this text, so it has to change together with kMaxUnpacked.
    return {{}, "The gzip data unpacks to more than 16 MiB, far more than any font takes."};
}

}  // namespace

std::span<const FontFormat> FontFormats() { return kFormats; }

// The format must have a reader; rows such as "c" or "ttf" have none, and the pointer is called
// without a test.
ReadResult ReadFont(const FontFormat& format, std::span<const std::uint8_t> file, const ReadOptions& options) {
    if (!IsGzip(file)) return format.read(file, options);
    const UnpackedFile unpacked = Unpack(file);
    if (!unpacked.error.empty()) return {{}, unpacked.error};
    return format.read(unpacked.bytes, options);
}

std::vector<std::uint8_t> WriteFont(const FontFormat& format, const GlyphTable& glyphs, const WriteOptions& options) {
    std::vector<std::uint8_t> file = format.write(glyphs, options);
    // An empty result means the writer failed. It is returned before packing, because a gzip
    // stream has a header even around no data and would look like a finished file.
    if (!format.gzip || !options.gzip || file.empty()) return file;
    return Gzip(file);
}

const FontFormat* FindFontFormat(std::string_view id) {
    for (const FontFormat& format : kFormats)
        if (format.id == id) return &format;
    return nullptr;
}

const FontFormat* FormatForFileName(std::string_view fileName, std::span<const FontFormat* const> formats) {
    const FontFormat* best = nullptr;
    std::size_t bestLength = 0;
    for (const FontFormat* format : formats) {
        const std::size_t length = LongestMatch(*format, fileName);
        // Strictly greater, so the earlier format keeps a tie: "game.prg" matches 64c and
        // c64-program with 4 characters each, and 64c comes first in the table. In a list without
        // 64c the same name chooses c64-program.
        if (length > bestLength) {
            best = format;
            bestLength = length;
        }
    }
    return best;
}

const FontFormat* FormatForFileName(std::string_view fileName) {
    std::vector<const FontFormat*> all;
    for (const FontFormat& format : kFormats) all.push_back(&format);
    return FormatForFileName(fileName, all);
}

std::string_view UnpackedFileName(std::string_view fileName) {
    constexpr std::string_view kGzip = ".gz";
    // "x.bdf.gz" matches no pattern, so it loses 3 of its 8 characters and becomes "x.bdf". The
    // result is a view into the caller's name and lasts no longer than that.
    if (FormatForFileName(fileName) || !EndsWithIgnoringCase(fileName, kGzip)) return fileName;
    return fileName.substr(0, fileName.size() - kGzip.size());
}

const FontFormat* InputFormatForFileName(std::string_view fileName) {
    return FormatForFileName(UnpackedFileName(fileName));
}

// Needs at least one pattern in the row, as front() of an empty span is undefined.
std::string_view DefaultExtension(const FontFormat& format) { return Suffix(format.patterns.front()); }

void ApplyFileName(WriteOptions& options, const FontFormat& format, std::string_view path) {
    // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole path is
    // the name.
    std::string_view name = path.substr(path.find_last_of("/\\") + 1);
    const std::size_t extension = LongestMatch(format, name);
    // A name with none of the format's patterns loses only its last extension: "my.font.txt"
    // becomes "my.font". A dot at the very start is kept, so ".hidden" stays whole.
    if (extension > 0)
        name.remove_suffix(extension);
    else if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    options.name = std::string(name);
    // Tested on the path, since name has already lost its extension here.
    options.headerFile = EndsWithIgnoringCase(path, ".h");
    options.gzip = format.gzip && EndsWithIgnoringCase(path, ".gz");
}

const FontFormat* DetectFontFormat(std::span<const std::uint8_t> file) {
    const bool packed = IsGzip(file);
    // Kept in a variable of the whole function because contents points into its bytes while the
    // rows are tested.
    const UnpackedFile unpacked = packed ? Unpack(file) : UnpackedFile{};
    // Damaged gzip gives the same nullptr as unknown contents; the reason is reported when
    // ReadFont unpacks the file again.
    if (packed && !unpacked.error.empty()) return nullptr;
    const std::span<const std::uint8_t> contents = packed ? std::span<const std::uint8_t>(unpacked.bytes) : file;
    for (const FontFormat& format : kFormats)
        if (format.detect && format.detect(contents)) return &format;
    return nullptr;
}

void PlaceImportedGlyphs(GlyphTable& glyphs, CharCode at, const ImportedGlyphs& imported) {
    if (imported.codes.empty()) {
        PlaceGlyphBytes(glyphs, at, imported.bytes);
        return;
    }
    // Counts only glyphs with both a code and all their bytes: 3 codes with 20 bytes place 2
    // glyphs of 8 bytes.
    const std::size_t count = std::min(imported.codes.size(), imported.bytes.size() / kGlyphBytes);
    // Glyph i goes to its code times kGlyphBytes, so code 65 starts at byte 520. If a code occurs
    // twice, the later glyph replaces the earlier.
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(imported.bytes.begin() + std::ptrdiff_t(i * kGlyphBytes), kGlyphBytes,
                    glyphs.begin() + std::ptrdiff_t(imported.codes[i]) * kGlyphBytes);
}

void PlaceImportedCharacters(FontCharacters& table, CharCode at, const ImportedGlyphs& imported) {
    // With no characters imported the loop does not run and the table stays as it was. Otherwise
    // entry i belongs to glyph i, so when codes are given there must be one for each entry.
    for (std::size_t i = 0; i < imported.characters.size(); ++i) {
        const std::size_t code = imported.codes.empty() ? at + i : imported.codes[i];
        // Codes past the end of the table are dropped, which cuts a run that starts too high. An
        // empty entry is still assigned and clears what the code had.
        if (code < table.codes.size()) table.codes[code] = imported.characters[i];
    }
}

}  // namespace tilbex
