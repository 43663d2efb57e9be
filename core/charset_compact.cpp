#include "charset_compact.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "charset_presets.h"

namespace tilbex {

namespace {

// A glyph's eight rows as one number, so that equal glyphs compare equal.
std::uint64_t GlyphKey(const GlyphTable& glyphs, CharCode code) {
    std::uint64_t key;
    std::memcpy(&key, glyphs.data() + std::size_t{kGlyphBytes} * code, sizeof key);
    return key;
}

// Entry c is the lowest code whose glyph equals glyph c.
CodeMap LowestEqualGlyphs(const GlyphTable& glyphs) {
    std::array<std::pair<std::uint64_t, CharCode>, kGlyphCount> sorted;
    for (int code = 0; code < kGlyphCount; ++code) sorted[code] = {GlyphKey(glyphs, CharCode(code)), CharCode(code)};
    std::sort(sorted.begin(), sorted.end());
    CodeMap lowest;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        lowest[sorted[i].second] =
            i > 0 && sorted[i].first == sorted[i - 1].first ? lowest[sorted[i - 1].second] : sorted[i].second;
    return lowest;
}

}  // namespace

int CompactCharset(Document& document) {
    const GlyphTable old = document.glyphs;
    const CodeMap lowest = LowestEqualGlyphs(old);
    const CharCode blank = MachineSpaceCode(document).value_or(CharCode{' '});
    // The new code of each distinct glyph, by the lowest code that has it.
    std::array<std::optional<CharCode>, kGlyphCount> placed;
    GlyphTable packed{};
    int kept = 0;
    const auto place = [&](CharCode code, CharCode at) {
        placed[lowest[code]] = at;
        std::copy_n(old.begin() + std::size_t{kGlyphBytes} * code, kGlyphBytes,
                    packed.begin() + std::size_t{kGlyphBytes} * at);
        ++kept;
    };
    place(blank, blank);
    int next = 0;
    const auto keep = [&](CharCode code) {
        if (placed[lowest[code]]) return;
        if (next == blank) ++next;
        place(code, CharCode(next++));
    };
    const CharMapGrid& map = document.map;
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) keep(CharCode(CellAt(map, x, y)));
    // Tiles no block shows keep their glyphs too, after the screen's.
    for (const std::uint8_t code : document.tiles.codes) keep(code);
    // Hidden cells keep their picture where an equal glyph was kept, and
    // become blank otherwise.
    CodeMap codes;
    for (int code = 0; code < kGlyphCount; ++code) codes[code] = placed[lowest[code]].value_or(blank);
    RemapCells(document.map, codes);
    RemapTileCodes(document.tiles, codes);
    document.glyphs = packed;
    return kept;
}

}  // namespace tilbex
