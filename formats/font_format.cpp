#include "font_format.h"

#include <algorithm>
#include <array>

#include "bdf_format.h"
#include "glyph_slice.h"
#include "png_format.h"
#include "psf_format.h"
#include "raw_formats.h"
#include "source_formats.h"

namespace tilbex {

namespace {

template <SourceLanguage Language>
std::vector<std::uint8_t> WriteGlyphs(const GlyphTable& glyphs, const WriteOptions& options) {
    return WriteGlyphSource(Language, glyphs, options);
}

template <SourceLanguage Language>
std::vector<std::uint8_t> WriteMap(const MapScreen& map, const GlyphTable&, const WriteOptions& options) {
    return WriteMapSource(Language, map, options);
}

constexpr auto kPsfPatterns = std::to_array<std::string_view>({"*.psf", "*.psfu", "*.psf.gz", "*.psfu.gz"});
constexpr auto kBdfPatterns = std::to_array<std::string_view>({"*.bdf"});
constexpr auto kPngPatterns = std::to_array<std::string_view>({"*.png"});
constexpr auto kCPatterns = std::to_array<std::string_view>({"*.c", "*.h"});
constexpr auto kCa65Patterns = std::to_array<std::string_view>({"*.s"});
constexpr auto kAcmePatterns = std::to_array<std::string_view>({"*.a"});
constexpr auto kZ80Patterns = std::to_array<std::string_view>({"*.asm"});
constexpr auto kRawPatterns = std::to_array<std::string_view>({"*.fnt"});
constexpr auto k64cPatterns = std::to_array<std::string_view>({"*.64c", "*.prg"});
constexpr auto kProjectPatterns = std::to_array<std::string_view>({"*.tilbex"});

const auto kFormats = std::to_array<FontFormat>({
    {"psf", "PC Screen Font", kPsfPatterns, ReadPsf, WritePsf, nullptr, false},
    {"bdf", "BDF font", kBdfPatterns, ReadBdf, WriteBdf, nullptr, false},
    {"png", "PNG sheet", kPngPatterns, ReadPng, WritePng, WriteMapPng, false},
    {"c", "C source", kCPatterns, nullptr, WriteGlyphs<SourceLanguage::C>, WriteMap<SourceLanguage::C>, true},
    {"ca65", "ca65 assembler", kCa65Patterns, nullptr, WriteGlyphs<SourceLanguage::Ca65>,
     WriteMap<SourceLanguage::Ca65>, true},
    {"acme", "ACME assembler", kAcmePatterns, nullptr, WriteGlyphs<SourceLanguage::Acme>,
     WriteMap<SourceLanguage::Acme>, true},
    {"z80", "Z80 assembler", kZ80Patterns, nullptr, WriteGlyphs<SourceLanguage::Z80>, WriteMap<SourceLanguage::Z80>,
     true},
    {"raw", "Raw font", kRawPatterns, ReadRaw, WriteRaw, nullptr, true},
    {"64c", "C64 font with load address", k64cPatterns, ReadWithLoadAddress, nullptr, nullptr, false},
    {"tilbex", "tilbex project", kProjectPatterns, nullptr, nullptr, nullptr, false, true},
});

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Patterns are all "*" and a suffix.
std::string_view Suffix(std::string_view pattern) { return pattern.substr(1); }

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

// The length of the longest pattern the name ends in, 0 for none.
std::size_t LongestMatch(const FontFormat& format, std::string_view fileName) {
    std::size_t longest = 0;
    for (const std::string_view pattern : format.patterns)
        if (EndsWithIgnoringCase(fileName, Suffix(pattern))) longest = std::max(longest, Suffix(pattern).size());
    return longest;
}

}  // namespace

std::span<const FontFormat> FontFormats() { return kFormats; }

const FontFormat* FindFontFormat(std::string_view id) {
    for (const FontFormat& format : kFormats)
        if (format.id == id) return &format;
    return nullptr;
}

bool MatchesFileName(const FontFormat& format, std::string_view fileName) { return LongestMatch(format, fileName) > 0; }

const FontFormat* FormatForFileName(std::string_view fileName) {
    const FontFormat* best = nullptr;
    std::size_t bestLength = 0;
    for (const FontFormat& format : kFormats) {
        const std::size_t length = LongestMatch(format, fileName);
        if (length > bestLength) {
            best = &format;
            bestLength = length;
        }
    }
    return best;
}

std::string_view DefaultExtension(const FontFormat& format) { return Suffix(format.patterns.front()); }

void ApplyFileName(WriteOptions& options, const FontFormat& format, std::string_view path) {
    std::string_view name = path.substr(path.find_last_of("/\\") + 1);
    const std::size_t extension = LongestMatch(format, name);
    if (extension > 0)
        name.remove_suffix(extension);
    else if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    options.name = std::string(name);
    options.headerFile = EndsWithIgnoringCase(path, ".h");
    options.gzip = EndsWithIgnoringCase(path, ".gz");
}

const FontFormat* DetectFontFormat(std::span<const std::uint8_t> file) {
    if (LooksLikePng(file)) return FindFontFormat("png");
    if (LooksLikeBdf(file)) return FindFontFormat("bdf");
    if (LooksLikePsf(file)) return FindFontFormat("psf");
    return nullptr;
}

void PlaceImportedGlyphs(GlyphTable& glyphs, CharCode at, const ImportedGlyphs& imported) {
    if (imported.codes.empty()) {
        PlaceGlyphBytes(glyphs, at, imported.bytes);
        return;
    }
    const std::size_t count = std::min(imported.codes.size(), imported.bytes.size() / kGlyphBytes);
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(imported.bytes.begin() + std::ptrdiff_t(i * kGlyphBytes), kGlyphBytes,
                    glyphs.begin() + std::ptrdiff_t(imported.codes[i]) * kGlyphBytes);
}

}  // namespace tilbex
