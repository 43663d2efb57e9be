#include "raw_formats.h"

#include <algorithm>

namespace tilbex {

namespace {

constexpr std::size_t kLoadAddressBytes = 2;

ImportedGlyphs FirstTableBytes(std::span<const std::uint8_t> bytes) {
    const auto kept = bytes.first(std::min<std::size_t>(bytes.size(), kTableBytes));
    return {{kept.begin(), kept.end()}, {}};
}

}  // namespace

ReadResult ReadRaw(std::span<const std::uint8_t> file, const ReadOptions&) {
    if (file.empty()) return {{}, "The file is empty."};
    return {FirstTableBytes(file), {}};
}

std::vector<std::uint8_t> WriteRaw(const GlyphTable& glyphs, const WriteOptions& options) {
    const int count = std::min(options.count, kGlyphCount - options.first);
    if (count < 1) return {};
    const auto begin = glyphs.begin() + std::size_t(options.first) * kGlyphBytes;
    return {begin, begin + std::size_t(count) * kGlyphBytes};
}

ReadResult ReadWithLoadAddress(std::span<const std::uint8_t> file, const ReadOptions&) {
    if (file.size() < kLoadAddressBytes) return {{}, "The file is too short to hold a two-byte load address."};
    if (file.size() == kLoadAddressBytes) return {{}, "The file holds a load address and no glyph bytes."};
    return {FirstTableBytes(file.subspan(kLoadAddressBytes)), {}};
}

}  // namespace tilbex
