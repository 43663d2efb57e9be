/*
 * Puts a two-byte load address in front of a raw glyph dump, or strips it, leaving the glyph bytes
 * themselves to the raw reader and writer.
 */
#include "load_address_format.h"

#include "raw_formats.h"

namespace tilbex {

namespace {

constexpr std::size_t kLoadAddressBytes = 2;

}  // namespace

ReadResult ReadWithLoadAddress(std::span<const std::uint8_t> file, const ReadOptions& options) {
    if (file.size() < kLoadAddressBytes) return {{}, "The file is too short to hold a two-byte load address."};
    if (file.size() == kLoadAddressBytes) return {{}, "The file holds a load address and no glyph bytes."};
    return ReadRaw(file.subspan(kLoadAddressBytes), options);
}

std::vector<std::uint8_t> WriteWithLoadAddress(const GlyphTable& glyphs, const WriteOptions& options) {
    const std::vector<std::uint8_t> glyphBytes = WriteRaw(glyphs, options);
    // No glyph bytes means an empty result, not an address alone.
    if (glyphBytes.empty()) return {};
    // Low byte first: 0x3000 is written as 00 30.
    std::vector<std::uint8_t> file{std::uint8_t(options.loadAddress & 0xFF), std::uint8_t(options.loadAddress >> 8)};
    file.insert(file.end(), glyphBytes.begin(), glyphBytes.end());
    return file;
}

}  // namespace tilbex
