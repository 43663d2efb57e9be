/*
 * Passes glyph and map bytes through unchanged. The reader keeps at most one table's worth and
 * reports an error only for an empty file, while the writers answer a request that covers nothing
 * with an empty vector.
 */
#include "raw_formats.h"

#include <algorithm>

namespace tilbex {

namespace {

ImportedGlyphs FirstTableBytes(std::span<const std::uint8_t> bytes) {
    const auto kept = bytes.first(std::min<std::size_t>(bytes.size(), kTableBytes));
    return {{kept.begin(), kept.end()}, {}, {}};
}

}  // namespace

ReadResult ReadRaw(std::span<const std::uint8_t> file, const ReadOptions&) {
    if (file.empty()) return {{}, "The file is empty."};
    return {FirstTableBytes(file), {}};
}

std::vector<std::uint8_t> WriteRaw(const GlyphTable& glyphs, const WriteOptions& options) {
    // With first 250 and count 20 only 6 glyphs are left, so 48 bytes go out.
    const int count = std::min(options.count, kGlyphCount - options.first);
    if (count < 1) return {};
    const auto begin = glyphs.begin() + std::size_t(options.first) * kGlyphBytes;
    return {begin, begin + std::size_t(count) * kGlyphBytes};
}

std::vector<std::uint8_t> WriteRawMap(const MapScreen& map, const GlyphTable&, const WriteOptions&) {
    // Negative sizes become 0 before the cast, which would otherwise make them huge.
    const std::size_t cells = std::size_t(std::max(map.cols, 0)) * std::size_t(std::max(map.rows, 0));
    if (cells == 0 || map.codes.size() < cells) return {};
    return {map.codes.begin(), map.codes.begin() + std::ptrdiff_t(cells)};
}

}  // namespace tilbex
