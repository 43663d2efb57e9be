#include "pcf_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "glyph_box.h"

namespace tilbex {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The layout, as X11's font library reads it: "\1fcp", the number of
// tables, then per table its type, format, size and offset, all 32-bit
// little-endian. Inside a table the first 32 bits repeat its format (again
// little-endian); the format's byte order bit gives the order of every
// number after it.
constexpr std::array<std::uint8_t, 4> kMagic{0x01, 'f', 'c', 'p'};
constexpr std::uint64_t kHeaderBytes = 8;
constexpr std::uint64_t kTocEntryBytes = 16;

constexpr std::uint32_t kPropertiesType = 1u << 0;
constexpr std::uint32_t kMetricsType = 1u << 2;
constexpr std::uint32_t kBitmapsType = 1u << 3;
constexpr std::uint32_t kEncodingsType = 1u << 5;

constexpr std::uint32_t kFormatKindMask = 0xFFFFFF00;
constexpr std::uint32_t kDefaultFormat = 0x000;
constexpr std::uint32_t kCompressedMetrics = 0x100;
constexpr std::uint32_t kGlyphPadMask = 0x03;    // rows padded to 1, 2, 4 or 8 bytes
constexpr std::uint32_t kByteOrderMsb = 1u << 2;  // numbers and bitmap units most significant byte first
constexpr std::uint32_t kBitOrderMsb = 1u << 3;   // the leftmost pixel in the most significant bit
constexpr int kScanUnitShift = 4;                 // bitmap units of 1, 2, 4 or 8 bytes

constexpr std::uint16_t kNoGlyph = 0xFFFF;
constexpr int kMaxByte = 255;

std::uint32_t LittleEndian32(Bytes bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

bool HasMagic(Bytes file) { return file.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), file.begin()); }

// A table's bytes, whose numbers are read in the byte order its format
// gives. Readers check with Has before they read.
class Table {
public:
    Table(std::string_view name, Bytes bytes) : name_(name), bytes_(bytes) {}

    std::string_view name() const { return name_; }
    std::uint32_t format() const { return LittleEndian32(bytes_, 0); }
    bool Has(std::uint64_t at, std::uint64_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    std::uint8_t U8(std::size_t at) const { return bytes_[at]; }
    std::uint16_t U16(std::size_t at) const {
        const std::uint16_t first = bytes_[at], second = bytes_[at + 1];
        return MsbFirst() ? std::uint16_t(first << 8 | second) : std::uint16_t(second << 8 | first);
    }
    std::int16_t I16(std::size_t at) const { return std::int16_t(U16(at)); }
    std::int32_t I32(std::size_t at) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint32_t byte = bytes_[at + (MsbFirst() ? i : 3 - i)];
            value = value << 8 | byte;
        }
        return std::int32_t(value);
    }
    Bytes Slice(std::size_t at, std::size_t count) const { return bytes_.subspan(at, count); }

private:
    bool MsbFirst() const { return (format() & kByteOrderMsb) != 0; }

    std::string_view name_;
    Bytes bytes_;
};

template <typename T>
struct Parsed {
    T value{};
    std::string error;  // empty when value holds what the table says
};

template <typename T>
Parsed<T> Refused(std::string error) {
    return {{}, std::move(error)};
}

std::string Hex32(std::uint32_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 15];
    return text;
}

// The table of that type from the table of contents (the first one, should
// there be several), with its format checked against the kinds it may
// have.
Parsed<std::optional<Table>> FindTable(Bytes file, std::uint32_t type, std::string_view name,
                                       std::initializer_list<std::uint32_t> kinds) {
    const std::uint64_t count = LittleEndian32(file, 4);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t entry = std::size_t(kHeaderBytes + i * kTocEntryBytes);
        if (LittleEndian32(file, entry) != type) continue;
        // bdftopcf gives the last table a size padded beyond the end of the
        // file, so a table runs to its size or the end of the file.
        const std::uint64_t offset = LittleEndian32(file, entry + 12);
        const std::uint64_t size = std::min<std::uint64_t>(LittleEndian32(file, entry + 8), file.size() - std::min<std::uint64_t>(offset, file.size()));
        if (size < 4)
            return Refused<std::optional<Table>>("The PCF " + std::string(name) + " table at " +
                                                 std::to_string(offset) + " does not lie inside the file of " +
                                                 std::to_string(file.size()) + " bytes.");
        const Table table(name, file.subspan(std::size_t(offset), std::size_t(size)));
        const std::uint32_t kind = table.format() & kFormatKindMask;
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            return Refused<std::optional<Table>>("The PCF " + std::string(name) + " table has the format " +
                                                 Hex32(table.format()) + ", which is not known.");
        return {table, {}};
    }
    return Refused<std::optional<Table>>("The PCF font has no " + std::string(name) + " table.");
}

std::string CutShort(const Table& table, std::uint64_t glyphs) {
    return "The PCF " + std::string(table.name()) + " table ends before its " + std::to_string(glyphs) + " glyphs.";
}

// A glyph's box as BDF gives it: the extent right of the origin from the
// left to the right side bearing, above it from minus the descent to the
// ascent.
Parsed<std::vector<GlyphBox>> ReadMetrics(const Table& table) {
    const bool compressed = (table.format() & kFormatKindMask) == kCompressedMetrics;
    const std::uint64_t countBytes = compressed ? 2 : 4;
    if (!table.Has(4, countBytes)) return Refused<std::vector<GlyphBox>>(CutShort(table, 0));
    const long long count = compressed ? table.I16(4) : table.I32(4);
    if (count < 0)
        return Refused<std::vector<GlyphBox>>("The PCF metrics table gives a glyph count of " + std::to_string(count) +
                                              ".");
    const std::uint64_t entryBytes = compressed ? 5 : 12;
    const std::uint64_t first = 4 + countBytes;
    if (!table.Has(first, std::uint64_t(count) * entryBytes))
        return Refused<std::vector<GlyphBox>>(CutShort(table, std::uint64_t(count)));
    std::vector<GlyphBox> boxes(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::size_t at = std::size_t(first + i * entryBytes);
        // Left and right side bearing, width (the advance, unused here),
        // ascent, descent; compressed, each is a byte with 0x80 added.
        std::array<long long, 5> m{};
        for (std::size_t k = 0; k < m.size(); ++k)
            m[k] = compressed ? (long long)table.U8(at + k) - 0x80 : table.I16(at + 2 * k);
        const auto [left, right, width, ascent, descent] = m;
        if (right < left || ascent + descent < 0)
            return Refused<std::vector<GlyphBox>>("The PCF metrics of glyph " + std::to_string(i) +
                                                  " give it a negative width or height.");
        // Glyphs whose metrics are all zero do not exist; they take no part
        // in the font's bounding box.
        boxes[i] = GlyphBox{right - left, ascent + descent, left, -descent};
        if (left == 0 && right == 0 && width == 0 && ascent == 0 && descent == 0) boxes[i].width = -1;
    }
    return {std::move(boxes), {}};
}

bool Exists(const GlyphBox& box) { return box.width >= 0; }

// What all glyph boxes cover together.
GlyphBox FontBox(std::span<const GlyphBox> boxes) {
    std::optional<long long> left, right, top, bottom;
    for (const GlyphBox& box : boxes) {
        if (!Exists(box)) continue;
        left = std::min(left.value_or(box.x), box.x);
        right = std::max(right.value_or(box.x + box.width), box.x + box.width);
        bottom = std::min(bottom.value_or(box.y), box.y);
        top = std::max(top.value_or(box.y + box.height), box.y + box.height);
    }
    if (!left) return {};
    return {*right - *left, *top - *bottom, *left, *bottom};
}

// The bitmap data and where each glyph's rows start in it.
struct Bitmaps {
    std::uint32_t format = 0;
    std::vector<std::uint64_t> offsets;
    Bytes data;
};

Parsed<Bitmaps> ReadBitmaps(const Table& table, std::size_t glyphCount) {
    if (!table.Has(4, 4)) return Refused<Bitmaps>(CutShort(table, 0));
    const std::int32_t count = table.I32(4);
    if (count < 0 || std::size_t(count) != glyphCount)
        return Refused<Bitmaps>("The PCF bitmap table holds " + std::to_string(count) +
                                " glyphs where the metrics give " + std::to_string(glyphCount) + ".");
    // The offsets, then the sizes the data takes at each of the four
    // paddings, then the data at this file's padding.
    const std::uint64_t sizes = 8 + 4 * std::uint64_t(count);
    if (!table.Has(8, 4 * std::uint64_t(count) + 16)) return Refused<Bitmaps>(CutShort(table, glyphCount));
    Bitmaps bitmaps;
    bitmaps.format = table.format();
    const std::int32_t dataSize = table.I32(std::size_t(sizes + 4 * (bitmaps.format & kGlyphPadMask)));
    if (dataSize < 0 || !table.Has(sizes + 16, std::uint64_t(dataSize)))
        return Refused<Bitmaps>("The PCF bitmap table ends inside its " + std::to_string(dataSize) +
                                " bytes of bitmap data.");
    bitmaps.data = table.Slice(std::size_t(sizes + 16), std::size_t(dataSize));
    for (std::size_t i = 0; i < glyphCount; ++i) {
        const std::int32_t offset = table.I32(8 + 4 * i);
        if (offset < 0)
            return Refused<Bitmaps>("The PCF bitmap of glyph " + std::to_string(i) + " starts at " +
                                    std::to_string(offset) + ".");
        bitmaps.offsets.push_back(std::uint64_t(offset));
    }
    return {std::move(bitmaps), {}};
}

// The glyph index of each code from 0 to 255, or none.
using CodeGlyphs = std::array<std::optional<std::size_t>, kGlyphCount>;

// Codes are two bytes (byte1 * 256 + byte2, byte1 0 for one-byte fonts);
// the table lists a glyph index for each byte2 from its first to its last
// within each byte1 from its first to its last.
Parsed<CodeGlyphs> ReadEncodings(const Table& table, std::size_t glyphCount) {
    if (!table.Has(4, 10)) return Refused<CodeGlyphs>("The PCF encoding table ends inside its header.");
    const int firstByte2 = table.I16(4), lastByte2 = table.I16(6), firstByte1 = table.I16(8),
              lastByte1 = table.I16(10);
    const auto isRange = [](int first, int last) { return 0 <= first && first <= last && last <= kMaxByte; };
    if (!isRange(firstByte2, lastByte2) || !isRange(firstByte1, lastByte1))
        return Refused<CodeGlyphs>("The PCF encoding table gives the byte ranges " + std::to_string(firstByte1) +
                                   " to " + std::to_string(lastByte1) + " and " + std::to_string(firstByte2) + " to " +
                                   std::to_string(lastByte2) + ", which are not ranges of bytes.");
    const std::size_t columns = std::size_t(lastByte2 - firstByte2 + 1);
    const std::size_t entries = columns * std::size_t(lastByte1 - firstByte1 + 1);
    if (!table.Has(14, 2 * entries))
        return Refused<CodeGlyphs>("The PCF encoding table ends before its " + std::to_string(entries) + " codes.");
    CodeGlyphs glyphs;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint16_t glyph = table.U16(14 + 2 * i);
        if (glyph == kNoGlyph) continue;
        if (glyph >= glyphCount)
            return Refused<CodeGlyphs>("The PCF encoding table gives glyph " + std::to_string(glyph) +
                                       " to a code, but the font has " + std::to_string(glyphCount) + " glyphs.");
        const int code = (firstByte1 + int(i / columns)) * 256 + firstByte2 + int(i % columns);
        if (code < kGlyphCount) glyphs[std::size_t(code)] = glyph;
    }
    return {glyphs, {}};
}

// Byte `at` of the bitmap data as it would be with the leftmost pixel in
// bit 7 of the first byte of each row: units of a byte order other than
// the bit order have their bytes reversed, and least significant bit first
// has each byte's bits reversed, as X11 turns them into its own order.
std::optional<std::uint8_t> BitmapByte(const Bitmaps& bitmaps, std::uint64_t at) {
    const std::uint64_t unit = std::uint64_t{1} << ((bitmaps.format >> kScanUnitShift) & 3);
    const bool byteMsb = (bitmaps.format & kByteOrderMsb) != 0;
    const bool bitMsb = (bitmaps.format & kBitOrderMsb) != 0;
    if (byteMsb != bitMsb) at = at - at % unit + (unit - 1 - at % unit);
    if (at >= bitmaps.data.size()) return std::nullopt;
    std::uint8_t byte = bitmaps.data[std::size_t(at)];
    if (!bitMsb) {
        std::uint8_t reversed = 0;
        for (int bit = 0; bit < 8; ++bit) reversed = std::uint8_t(reversed << 1 | ((byte >> bit) & 1));
        byte = reversed;
    }
    return byte;
}

// The glyph's rows in the cell: the first byte of each of its rows, which
// are padded to whole units of the file's padding.
Parsed<std::array<std::uint8_t, kGlyphBytes>> CellRows(const Bitmaps& bitmaps, std::size_t glyph,
                                                       const GlyphBox& box, const CellPlace& place) {
    using Rows = std::array<std::uint8_t, kGlyphBytes>;
    Rows rows{};
    if (box.width == 0 || box.height == 0) return {rows, {}};
    const std::uint64_t pad = std::uint64_t{1} << (bitmaps.format & kGlyphPadMask);
    const std::uint64_t rowBytes = (std::uint64_t(box.width) + 8 * pad - 1) / (8 * pad) * pad;
    const std::uint64_t start = bitmaps.offsets[glyph];
    if (start + rowBytes * std::uint64_t(box.height) > bitmaps.data.size())
        return Refused<Rows>("The PCF bitmap of glyph " + std::to_string(glyph) +
                             " runs past the end of the bitmap data.");
    for (long long r = 0; r < box.height; ++r) {
        const std::optional<std::uint8_t> bits = BitmapByte(bitmaps, start + std::uint64_t(r) * rowBytes);
        if (!bits)
            return Refused<Rows>("The PCF bitmap of glyph " + std::to_string(glyph) +
                                 " runs past the end of the bitmap data.");
        rows[std::size_t(place.top + r)] = CellRow(*bits, box, place);
    }
    return {rows, {}};
}

std::string Capitalized(std::string text) {
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The string properties of the font: after the count, each property's name
// (an offset into the strings), whether its value is a string, and its
// value (an offset, for a string); the strings follow, padded to 4 bytes,
// after their size.
std::optional<std::string_view> StringProperty(const Table& table, std::string_view wanted) {
    if (!table.Has(4, 4)) return std::nullopt;
    const std::int32_t count = table.I32(4);
    if (count < 0 || !table.Has(8, 9 * std::uint64_t(count))) return std::nullopt;
    const std::uint64_t sizeAt = 8 + 9 * std::uint64_t(count) + ((count & 3) ? 4 - (count & 3) : 0);
    if (!table.Has(sizeAt, 4)) return std::nullopt;
    const std::int32_t size = table.I32(std::size_t(sizeAt));
    if (size < 0 || !table.Has(sizeAt + 4, std::uint64_t(size))) return std::nullopt;
    const Bytes strings = table.Slice(std::size_t(sizeAt + 4), std::size_t(size));
    const auto text = [&strings](std::int32_t offset) -> std::optional<std::string_view> {
        if (offset < 0 || std::size_t(offset) >= strings.size()) return std::nullopt;
        const auto* start = reinterpret_cast<const char*>(strings.data()) + offset;
        const std::string_view rest(start, strings.size() - std::size_t(offset));
        return rest.substr(0, rest.find('\0'));
    };
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = 8 + 9 * std::size_t(i);
        if (table.U8(at + 4) != 0 && text(table.I32(at)) == wanted) return text(table.I32(at + 5));
    }
    return std::nullopt;
}

// Whether the font's codes are the characters themselves, as its
// properties say; a font without them says nothing.
bool CodesAreUnicode(Bytes file) {
    const auto properties = FindTable(file, kPropertiesType, "properties", {kDefaultFormat});
    if (!properties.error.empty()) return false;
    const auto registry = StringProperty(*properties.value, "CHARSET_REGISTRY");
    const auto encoding = StringProperty(*properties.value, "CHARSET_ENCODING");
    return registry && encoding && CodesAreCharacters(*registry, *encoding);
}

bool TocFits(Bytes file) {
    if (!HasMagic(file) || file.size() < kHeaderBytes) return false;
    return kHeaderBytes + LittleEndian32(file, 4) * kTocEntryBytes <= file.size();
}

}  // namespace

ReadResult ReadPcf(Bytes file, const ReadOptions&) {
    if (!HasMagic(file)) return {{}, "Not a PCF font: the file does not start with the PCF magic 01 66 63 70."};
    if (!TocFits(file)) return {{}, "The file ends inside the PCF table of contents."};
    const auto metricsTable = FindTable(file, kMetricsType, "metrics", {kDefaultFormat, kCompressedMetrics});
    if (!metricsTable.error.empty()) return {{}, metricsTable.error};
    const auto bitmapsTable = FindTable(file, kBitmapsType, "bitmap", {kDefaultFormat});
    if (!bitmapsTable.error.empty()) return {{}, bitmapsTable.error};
    const auto encodingsTable = FindTable(file, kEncodingsType, "encoding", {kDefaultFormat});
    if (!encodingsTable.error.empty()) return {{}, encodingsTable.error};

    const Parsed<std::vector<GlyphBox>> metrics = ReadMetrics(*metricsTable.value);
    if (!metrics.error.empty()) return {{}, metrics.error};
    const std::vector<GlyphBox>& boxes = metrics.value;
    const Parsed<Bitmaps> bitmaps = ReadBitmaps(*bitmapsTable.value, boxes.size());
    if (!bitmaps.error.empty()) return {{}, bitmaps.error};
    const Parsed<CodeGlyphs> encodings = ReadEncodings(*encodingsTable.value, boxes.size());
    if (!encodings.error.empty()) return {{}, encodings.error};

    const GlyphBox font = FontBox(boxes);
    const bool unicodeCodes = CodesAreUnicode(file);
    ImportedGlyphs glyphs;
    for (int code = 0; code < kGlyphCount; ++code) {
        const std::optional<std::size_t> glyph = encodings.value[std::size_t(code)];
        if (!glyph) continue;
        GlyphBox box = boxes[*glyph];
        if (!Exists(box)) box = {};
        const std::optional<CellPlace> place = PlaceInCell(font, box);
        if (!place) return {{}, Capitalized(DoesNotFitText(CharCode(code), box))};
        const auto rows = CellRows(bitmaps.value, *glyph, box, *place);
        if (!rows.error.empty()) return {{}, rows.error};
        glyphs.codes.push_back(CharCode(code));
        glyphs.bytes.insert(glyphs.bytes.end(), rows.value.begin(), rows.value.end());
        if (unicodeCodes) glyphs.characters.push_back(CharactersOfCode(CharCode(code)));
    }
    if (glyphs.codes.empty()) return {{}, "No glyph has a code from 0 to 255."};
    return {std::move(glyphs), {}};
}

bool LooksLikePcf(Bytes file) {
    if (!TocFits(file)) return false;
    const std::uint64_t count = LittleEndian32(file, 4);
    for (std::uint64_t i = 0; i < count; ++i)
        if (LittleEndian32(file, std::size_t(kHeaderBytes + i * kTocEntryBytes + 12)) >= file.size()) return false;
    return count > 0;
}

}  // namespace tilbex
