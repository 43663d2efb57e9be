/*
 * Reads PSF1 and PSF2 console fonts into fixed-size glyph rows with their characters, and writes
 * PSF2. Both header parsers reduce their format to one PsfLayout, so the size checks and the glyph
 * copying need not know the version; only the Unicode table is decoded per version. ReadPsf parses
 * the header, checks glyph size and file length, and only then touches the glyphs, since the
 * helpers after it index without bounds checks. LooksLikePsf shares the header parser but stops at
 * comparing lengths.
 */
#include "psf_format.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>


namespace tilbex {

namespace {

constexpr std::array<std::uint8_t, 2> kPsf1Magic{0x36, 0x04};
constexpr std::array<std::uint8_t, 4> kPsf2Magic{0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr std::uint32_t kPsf2HeaderSize = 32;
constexpr std::uint8_t kPsf1Has512 = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;  // implies a table
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2TableEnd = 0xFF;  // ends each glyph's entry; no UTF-8 byte is 0xFF

using Bytes = std::span<const std::uint8_t>;

// What a PSF header says about its glyphs, whichever version. The sizes
// are wide enough that no header value can overflow them.
struct PsfLayout {
    // Bytes from the start of the file to the first glyph: 4 in PSF1, the header's own size field
    // in PSF2, which may exceed 32.
    std::uint64_t glyphOffset = 0;
    std::uint64_t glyphCount = 0;
    std::uint64_t bytesPerGlyph = 0;
    // ParsePsf1 leaves this and the width at their defaults, because a PSF1 glyph is 8 pixels wide
    // and one byte a row.
    std::uint64_t bytesPerRow = 1;
    std::uint64_t width = 8;
    std::uint64_t height = 0;
    bool unicodeTable = false;

    // One past the last glyph byte, where the Unicode table starts. 256 glyphs of 8 bytes after a
    // 4-byte header end at 2052. Three 32-bit values combined this way still fit in 64 bits.
    std::uint64_t GlyphsEnd() const { return glyphOffset + glyphCount * bytesPerGlyph; }
};

// The layout counts only while the error is empty.
struct ParsedHeader {
    PsfLayout layout;
    std::string error;
};

ParsedHeader Refused(std::string error) { return {{}, std::move(error)}; }

// The caller makes sure that four bytes exist from here on. Each byte is widened before its shift,
// as a plain int would run into its sign bit when the top byte is 0x80 or more.
std::uint32_t LittleEndian32(Bytes bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

template <std::size_t N>
bool StartsWith(Bytes bytes, const std::array<std::uint8_t, N>& magic) {
    return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::string Size(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The fourth header byte is both the height and the bytes per glyph, since each row takes one
// byte.
ParsedHeader ParsePsf1(Bytes file) {
    if (file.size() < kPsf1HeaderSize) return Refused("The file ends inside the 4-byte PSF1 header.");
    const std::uint8_t mode = file[2];
    PsfLayout layout;
    layout.glyphOffset = kPsf1HeaderSize;
    layout.glyphCount = (mode & kPsf1Has512) ? 512 : 256;
    layout.height = file[3];
    layout.bytesPerGlyph = layout.height;
    layout.unicodeTable = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
    if (layout.height == 0) return Refused("The PSF1 header gives glyphs 0 pixels high, which cannot be.");
    return {layout, {}};
}

// All fields are read at their fixed offsets once the 32 bytes are known to be there, and judged
// afterwards, so that the messages can quote them.
ParsedHeader ParsePsf2(Bytes file) {
    if (file.size() < kPsf2HeaderSize) return Refused("The file ends inside the 32-byte PSF2 header.");
    const std::uint32_t version = LittleEndian32(file, 4);
    const std::uint32_t headerSize = LittleEndian32(file, 8);
    PsfLayout layout;
    layout.glyphOffset = headerSize;
    layout.unicodeTable = (LittleEndian32(file, 12) & kPsf2HasTable) != 0;
    layout.glyphCount = LittleEndian32(file, 16);
    layout.bytesPerGlyph = LittleEndian32(file, 20);
    layout.height = LittleEndian32(file, 24);
    layout.width = LittleEndian32(file, 28);
    // Rows are padded to whole bytes: 8 pixels take 1 byte, 9 take 2.
    layout.bytesPerRow = (layout.width + 7) / 8;
    if (version != 0)
        return Refused("The file is PSF2 version " + std::to_string(version) + "; only version 0 is known.");
    if (headerSize < kPsf2HeaderSize)
        return Refused("The PSF2 header gives a header size of " + std::to_string(headerSize) +
                       " bytes, less than the 32 it takes.");
    if (layout.width == 0 || layout.height == 0)
        return Refused("The PSF2 header gives glyphs of " + Size(layout.width, layout.height) +
                       " pixels, which cannot be.");
    // A glyph of 12x16 must take 16 rows of 2 bytes, 32 in all. ReadPsf relies on this equality:
    // with a width of at most 8, row r of a glyph is simply its byte r.
    if (layout.bytesPerGlyph != layout.height * layout.bytesPerRow)
        return Refused("The PSF2 header gives " + std::to_string(layout.bytesPerGlyph) +
                       " bytes per glyph, but glyphs of " + Size(layout.width, layout.height) + " pixels take " +
                       std::to_string(layout.height * layout.bytesPerRow) + ".");
    if (layout.glyphCount == 0) return Refused("The PSF2 header announces no glyphs.");
    return {layout, {}};
}

ParsedHeader ParsePsfHeader(Bytes file) {
    if (StartsWith(file, kPsf2Magic)) return ParsePsf2(file);
    if (StartsWith(file, kPsf1Magic)) return ParsePsf1(file);
    return Refused(
        "Not a PC Screen Font: the file starts with neither the PSF1 magic 36 04 nor the PSF2 magic 72 B5 4A 86.");
}

// The header must fit the file: every glyph it announces is there, and
// nothing but a Unicode table follows them.
bool SizeFitsHeader(Bytes file, const PsfLayout& layout) {
    // With a table at least one byte must follow the glyphs; without one the length must match
    // exactly. ReadPsf is more lenient and ignores bytes left over.
    return layout.unicodeTable ? file.size() > layout.GlyphsEnd() : file.size() == layout.GlyphsEnd();
}

// Copies at most kGlyphCount glyphs and drops the rest. Rows below a shorter glyph stay zero. The
// width must be 1 to 8 here, or the mask's shift is invalid; a width of 5 gives the mask 0xF8.
std::vector<std::uint8_t> GlyphRows(Bytes font, const PsfLayout& layout) {
    const std::size_t count = std::size_t(std::min<std::uint64_t>(layout.glyphCount, kGlyphCount));
    // Padding bits right of the glyph are not pixels.
    const auto widthMask = std::uint8_t(0xFF << (8 - layout.width));
    std::vector<std::uint8_t> rows(count * kGlyphBytes, 0);
    for (std::size_t g = 0; g < count; ++g)
        for (std::size_t r = 0; r < layout.height; ++r)
            rows[g * kGlyphBytes + r] =
                font[std::size_t(layout.glyphOffset + g * layout.bytesPerGlyph + r)] & widthMask;
    return rows;
}

void PutLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(value >> shift));
}

// For each glyph in order, the characters it shows in UTF-8 and the end
// mark: the console draws text through this table, so it shows each
// character with the glyph the machine draws it with, or with the glyph
// the font's own table gave it.
void PutUnicodeTable(std::vector<std::uint8_t>& file, const CharacterMapping& mapping) {
    std::vector<std::uint8_t> table;
    if (mapping.font) {
        table = FontCharacterBytes(*mapping.font);
    } else {
        for (int code = 0; code < kGlyphCount; ++code) {
            const std::u32string chars = CharsForCode(mapping, CharCode(code));
            const QByteArray utf8 = QString::fromUcs4(chars.data(), qsizetype(chars.size())).toUtf8();
            table.insert(table.end(), utf8.begin(), utf8.end());
            // Written even for a code without characters: entries are matched to glyphs by
            // position alone, so a missing mark would shift all later ones.
            table.push_back(kPsf2TableEnd);
        }
    }
    file.insert(file.end(), table.begin(), table.end());
}

constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;
constexpr std::uint16_t kPsf1EntriesEnd = 0xFFFF;

// PSF1 gives each glyph's characters as 16-bit values, a sequence after
// 0xFFFE, the entry ending in 0xFFFF.
std::optional<std::vector<GlyphCharacters>> Psf1Characters(Bytes table, std::size_t count) {
    std::vector<GlyphCharacters> glyphs(count);
    std::size_t at = 0;
    for (GlyphCharacters& entries : glyphs) {
        bool inSequence = false;
        while (true) {
            if (at + 2 > table.size()) return std::nullopt;
            const auto value = std::uint16_t(table[at] | table[at + 1] << 8);
            at += 2;
            if (value == kPsf1EntriesEnd) break;
            if (value == kPsf1SequenceStart) {
                entries.emplace_back();
                inSequence = true;
            } else if (inSequence) {
                entries.back() += char32_t(value);
            } else {
                entries.push_back(std::u32string(1, char32_t(value)));
            }
        }
        // A sequence start with no values after it leaves an empty string, which stands for no
        // character.
        std::erase_if(entries, [](const std::u32string& entry) { return entry.empty(); });
    }
    return glyphs;
}

// The table of the glyphs read, which the font keeps after its glyphs; none
// when it has none, or one that cannot be read.
std::vector<GlyphCharacters> TableCharacters(Bytes font, const PsfLayout& layout, std::size_t count) {
    if (!layout.unicodeTable) return {};
    const Bytes table = font.subspan(std::size_t(layout.GlyphsEnd()));
    const auto characters =
        StartsWith(font, kPsf2Magic) ? ParseFontCharacterBytes(table, count) : Psf1Characters(table, count);
    return characters.value_or(std::vector<GlyphCharacters>{});
}

}  // namespace

ReadResult ReadPsf(Bytes font, const ReadOptions&) {
    const ParsedHeader header = ParsePsfHeader(font);
    if (!header.error.empty()) return {{}, header.error};
    const PsfLayout& layout = header.layout;
    // Comes before GlyphRows, whose mask and row indexing hold only up to 8x8.
    if (layout.width > 8 || layout.height > 8)
        return {{},
                "The glyphs are " + Size(layout.width, layout.height) + " pixels; only glyphs up to 8x8 can be read."};
    if (font.size() < layout.GlyphsEnd())
        return {{},
                "The file is cut short: its header announces " + std::to_string(layout.glyphCount) + " glyphs of " +
                    std::to_string(layout.bytesPerGlyph) + " bytes, " + std::to_string(layout.GlyphsEnd()) +
                    " bytes with the header, but there are only " + std::to_string(font.size()) + "."};
    std::vector<std::uint8_t> rows = GlyphRows(font, layout);
    // The count comes from the rows kept, so a font with more than kGlyphCount glyphs has only the
    // first entries of its table read.
    std::vector<GlyphCharacters> characters = TableCharacters(font, layout, rows.size() / kGlyphBytes);
    return {{std::move(rows), {}, std::move(characters)}, {}};
}

std::vector<std::uint8_t> WritePsf(const GlyphTable& glyphs, const WriteOptions& options) {
    std::vector<std::uint8_t> file(kPsf2Magic.begin(), kPsf2Magic.end());
    // The order is that of ParsePsf2's offsets: version, header size, flags, glyph count, bytes
    // per glyph, height, width. Seven fields of 4 bytes and the magic make the 32 bytes announced.
    for (const std::uint32_t field :
         {0u, kPsf2HeaderSize, kPsf2HasTable, std::uint32_t(kGlyphCount), std::uint32_t(kGlyphBytes), 8u, 8u})
        PutLittleEndian32(file, field);
    file.insert(file.end(), glyphs.begin(), glyphs.end());
    PutUnicodeTable(file, options.mapping);
    return file;
}

// Glyph size is not judged, so an 8x16 font is recognised here and ReadPsf then explains why it
// can't be read.
bool LooksLikePsf(Bytes file) {
    const ParsedHeader header = ParsePsfHeader(file);
    return header.error.empty() && SizeFitsHeader(file, header.layout);
}

}  // namespace tilbex
