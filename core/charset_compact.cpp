#include "charset_compact.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "charset_presets.h"

namespace tilbex {

namespace {

// A glyph's eight rows as one number, so that equal glyphs compare equal.
std::uint64_t GlyphKey(const GlyphTable& glyphs, CharCode code) {
    std::uint64_t key;
    std::memcpy(&key, glyphs.data() + std::size_t{kGlyphBytes} * code, sizeof key);
    return key;
}

// The glyphs kept so far: each distinct glyph once, at its new code.
class KeptGlyphs {
public:
    std::optional<CharCode> find(std::uint64_t key) const {
        const auto* end = keys_.begin() + count_;
        const auto* it = std::find(keys_.begin(), end, key);
        if (it == end) return std::nullopt;
        return codes_[std::size_t(it - keys_.begin())];
    }
    void add(std::uint64_t key, CharCode code) {
        keys_[count_] = key;
        codes_[count_] = code;
        ++count_;
    }
    int count() const { return int(count_); }

private:
    std::array<std::uint64_t, kGlyphCount> keys_{};
    std::array<CharCode, kGlyphCount> codes_{};
    std::size_t count_ = 0;
};

}  // namespace

CharCode BlankCode(const Document& document) {
    return CodeForTypedChar(MappingOf(document.machine), U' ').value_or(CharCode{' '});
}

int CompactCharset(Document& document) {
    const GlyphTable old = document.glyphs;
    const CharCode blank = BlankCode(document);
    GlyphTable packed{};
    KeptGlyphs kept;
    std::array<std::optional<CharCode>, kGlyphCount> newCode;
    int next = 0;
    const auto keep = [&](CharCode from, CharCode to) {
        std::copy_n(old.begin() + std::size_t{kGlyphBytes} * from, kGlyphBytes,
                    packed.begin() + std::size_t{kGlyphBytes} * to);
        kept.add(GlyphKey(old, from), to);
        newCode[from] = to;
    };
    keep(blank, blank);
    const CharMapGrid& map = document.map;
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) {
            const auto code = CharCode(CellAt(map, x, y));
            if (newCode[code]) continue;
            if (const auto same = kept.find(GlyphKey(old, code))) {
                newCode[code] = *same;
                continue;
            }
            if (next == blank) ++next;
            keep(code, CharCode(next++));
        }
    // Codes no visible cell shows: hidden cells keep their picture where an
    // equal glyph was kept, and become blank otherwise.
    CodeMap codes;
    for (int code = 0; code < kGlyphCount; ++code)
        codes[code] = newCode[code].value_or(kept.find(GlyphKey(old, CharCode(code))).value_or(blank));
    RemapCells(document.map, codes);
    document.glyphs = packed;
    return kept.count();
}

}  // namespace tilbex
