#include "ttf_format.h"

#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "mac_roman.h"
#include "os2_unicode_ranges.h"
#include "sfnt_file.h"
#include "tilbex_version.h"

namespace tilbex {

namespace {

constexpr int kGlyphWidth = 8;
// Font units per pixel: every pixel edge lies on a whole unit, and the em
// (the glyph height) stays within the 16..16384 units a font may have for
// glyphs up to 32 rows.
constexpr int kUnitsPerPixel = 128;
constexpr char32_t kPrivateUseStart = 0xE000;
// 2024-01-01 00:00 UTC: the date of a font written without SOURCE_DATE_EPOCH.
constexpr std::int64_t kFixedUnixTime = 1704067200;
// LONGDATETIME counts seconds from 1904-01-01.
constexpr std::int64_t kSecondsFrom1904To1970 = 2082844800;
constexpr std::size_t kMaxFamilyLength = 255;
constexpr std::size_t kMaxPostScriptLength = 63;

// Where the glyphs sit in the em, in pixels: the baseline above the bottom
// row as the BDF export puts it (ascent 7 and descent 1 at 8 x 8), one row
// in eight below it for taller glyphs.
struct FontMetrics {
    int height = kGlyphBytes;
    int count = kGlyphCount;
    int descent = 1;

    int ascent() const { return height - descent; }
    int unitsPerEm() const { return height * kUnitsPerPixel; }
    int advance() const { return kGlyphWidth * kUnitsPerPixel; }
    int glyphCount() const { return count + 1; }  // with .notdef
};

FontMetrics MetricsOf(const SfntGlyphs& glyphs) {
    return {glyphs.height, glyphs.count, std::max(1, glyphs.height / 8)};
}

// A rectangle of ink in pixels: columns left..right - 1, rows top..bottom - 1
// from the top of the cell.
struct PixelRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The runs of set pixels of each row, merged with the same run of the rows
// below into rectangles, which go to the end of rects: every set pixel is
// in exactly one of them, so no two contours overlap.
void AddInkRectangles(std::span<const std::uint8_t> rows, std::vector<PixelRect>& rects) {
    constexpr std::size_t kMaxRuns = kGlyphWidth / 2;
    std::array<PixelRect, kMaxRuns> open{}, next{};
    std::size_t openCount = 0;
    // A blank row after the last closes every rectangle.
    for (int r = 0; r <= int(rows.size()); ++r) {
        const unsigned bits = r < int(rows.size()) ? rows[std::size_t(r)] : 0u;
        std::size_t nextCount = 0;
        for (int x = 0; x < kGlyphWidth;) {
            if (!(bits & (0x80u >> x))) {
                ++x;
                continue;
            }
            int end = x;
            while (end < kGlyphWidth && (bits & (0x80u >> end))) ++end;
            PixelRect rect{x, end, r, r + 1};
            for (std::size_t i = 0; i < openCount; ++i)
                if (open[i].left == x && open[i].right == end) {
                    rect.top = open[i].top;
                    open[i].left = -1;  // taken on into this row
                }
            next[nextCount++] = rect;
            x = end;
        }
        for (std::size_t i = 0; i < openCount; ++i)
            if (open[i].left >= 0) rects.push_back(open[i]);
        open = next;
        openCount = nextCount;
    }
}

// A glyph's box in font units; all zero for a glyph without ink.
struct UnitBox {
    int xMin = 0;
    int yMin = 0;
    int xMax = 0;
    int yMax = 0;
};

struct OutlineGlyph {
    std::span<const PixelRect> rects;
    UnitBox box;
};

// Every glyph's rectangles, in one buffer that the glyphs' spans point
// into (a move keeps them valid).
struct GlyphOutlines {
    std::vector<PixelRect> rects;
    std::vector<OutlineGlyph> glyphs;
};

// Font units of a pixel edge: x from the left, y up from the baseline.
int UnitX(int column) { return column * kUnitsPerPixel; }
int UnitY(const FontMetrics& m, int row) { return (m.ascent() - row) * kUnitsPerPixel; }

UnitBox BoxOf(std::span<const PixelRect> rects, const FontMetrics& m) {
    if (rects.empty()) return {};
    int left = kGlyphWidth, right = 0, top = m.height, bottom = 0;
    for (const PixelRect& rect : rects) {
        left = std::min(left, rect.left);
        right = std::max(right, rect.right);
        top = std::min(top, rect.top);
        bottom = std::max(bottom, rect.bottom);
    }
    return {UnitX(left), UnitY(m, bottom), UnitX(right), UnitY(m, top)};
}

GlyphOutlines OutlineGlyphs(const SfntGlyphs& glyphs, const FontMetrics& m) {
    GlyphOutlines outlines;
    std::vector<std::size_t> ends{0, 0};  // .notdef has none
    for (int code = 0; code < m.count; ++code) {
        AddInkRectangles(glyphs.rows.subspan(std::size_t(code * m.height), std::size_t(m.height)), outlines.rects);
        ends.push_back(outlines.rects.size());
    }
    for (std::size_t glyph = 0; glyph + 1 < ends.size(); ++glyph) {
        const auto rects =
            std::span<const PixelRect>(outlines.rects).subspan(ends[glyph], ends[glyph + 1] - ends[glyph]);
        outlines.glyphs.push_back({rects, BoxOf(rects, m)});
    }
    return outlines;
}

// What the tables say of all glyphs together.
struct FontSummary {
    UnitBox box;              // the union of the glyphs' boxes
    int minRightBearing = 0;  // of the glyphs with ink
    int maxPoints = 0;
    int maxContours = 0;
};

UnitBox Union(const UnitBox& a, const UnitBox& b) {
    return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax), std::max(a.yMax, b.yMax)};
}

FontSummary Summarise(const std::vector<OutlineGlyph>& outlines, const FontMetrics& m) {
    FontSummary summary;
    bool anyInk = false;
    for (const OutlineGlyph& glyph : outlines) {
        if (glyph.rects.empty()) continue;
        const int rightBearing = m.advance() - glyph.box.xMax;
        summary.box = anyInk ? Union(summary.box, glyph.box) : glyph.box;
        summary.minRightBearing = anyInk ? std::min(summary.minRightBearing, rightBearing) : rightBearing;
        summary.maxContours = std::max(summary.maxContours, int(glyph.rects.size()));
        anyInk = true;
    }
    summary.maxPoints = 4 * summary.maxContours;
    return summary;
}

// ---- Characters ----

// Character and glyph index, sorted by character.
using CharacterGlyphs = std::vector<std::pair<char32_t, int>>;

std::optional<int> GlyphFor(const CharacterGlyphs& characters, char32_t c) {
    const auto found = std::lower_bound(characters.begin(), characters.end(), std::pair(c, 0),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
    if (found == characters.end() || found->first != c) return std::nullopt;
    return found->second;
}

bool InPrivateUseOfCodes(char32_t c, int count) {
    return c >= kPrivateUseStart && c < kPrivateUseStart + char32_t(count);
}

// A Unicode scalar value; U+FFFF, which format 4 keeps for its last
// segment, is no character either.
bool Encodable(char32_t c) { return c != 0xFFFF && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

CharacterGlyphs MapCharacters(const FontMetrics& m, const WriteOptions& options) {
    CharacterGlyphs glyphs;
    for (int code = 0; code < std::min(m.count, kGlyphCount); ++code)
        for (const char32_t c : CharsForCode(options.mapping, CharCode(code)))
            if (Encodable(c) && !InPrivateUseOfCodes(c, m.count)) glyphs.emplace_back(c, code + 1);
    for (int code = 0; code < m.count; ++code) glyphs.emplace_back(kPrivateUseStart + char32_t(code), code + 1);
    // The lower code keeps a character that two codes show.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    glyphs.erase(
        std::unique(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        glyphs.end());
    return glyphs;
}

// Runs of consecutive characters on consecutive glyphs.
struct CharacterRun {
    char32_t first = 0;
    char32_t last = 0;
    int firstGlyph = 0;
};

std::vector<CharacterRun> Runs(const CharacterGlyphs& glyphs, char32_t below) {
    std::vector<CharacterRun> runs;
    for (const auto& [c, glyph] : glyphs) {
        if (c >= below) break;
        if (!runs.empty() && runs.back().last + 1 == c && runs.back().firstGlyph + int(c - runs.back().first) == glyph)
            runs.back().last = c;
        else
            runs.push_back({c, c, glyph});
    }
    return runs;
}

// Segments of the Basic Multilingual Plane, each glyph at the character
// plus idDelta; the last segment, which the format asks for, maps U+FFFF to
// .notdef.
void PutFormat4(SfntTable& cmap, const CharacterGlyphs& glyphs) {
    std::vector<CharacterRun> runs = Runs(glyphs, 0xFFFF);
    runs.push_back({0xFFFF, 0xFFFF, 0});
    const auto segments = unsigned(runs.size());
    const unsigned power = std::bit_floor(segments);
    const std::size_t start = cmap.size();
    cmap.U16(4);
    cmap.U16(0);  // length, below
    cmap.U16(0);  // language
    cmap.U16(2 * segments);
    cmap.U16(2 * power);
    cmap.U16(unsigned(std::countr_zero(power)));
    cmap.U16(2 * segments - 2 * power);
    for (const CharacterRun& run : runs) cmap.U16(unsigned(run.last));
    cmap.U16(0);  // reservedPad
    for (const CharacterRun& run : runs) cmap.U16(unsigned(run.first));
    for (const CharacterRun& run : runs) cmap.U16(unsigned(run.firstGlyph - int(run.first)) & 0xFFFF);
    for (std::size_t i = 0; i < runs.size(); ++i) cmap.U16(0);  // idRangeOffset: glyphs by idDelta alone
    cmap.PatchU16(start + 2, unsigned(cmap.size() - start));
}

void PutFormat12(SfntTable& cmap, const CharacterGlyphs& glyphs) {
    const std::vector<CharacterRun> runs = Runs(glyphs, 0x110000);
    cmap.U16(12);
    cmap.U16(0);
    cmap.U32(std::uint32_t(16 + 12 * runs.size()));
    cmap.U32(0);  // language
    cmap.U32(std::uint32_t(runs.size()));
    for (const CharacterRun& run : runs) {
        cmap.U32(run.first);
        cmap.U32(run.last);
        cmap.U32(std::uint32_t(run.firstGlyph));
    }
}

// Windows Unicode BMP (3, 1) with format 4 and Unicode full (3, 10) with
// format 12: the first for every reader, the second for the characters
// beyond U+FFFF such as the Symbols for Legacy Computing.
SfntTable Cmap(const CharacterGlyphs& glyphs) {
    SfntTable cmap("cmap");
    cmap.U16(0);
    cmap.U16(2);
    cmap.U16(3);
    cmap.U16(1);
    cmap.U32(20);
    cmap.U16(3);
    cmap.U16(10);
    cmap.U32(0);  // below
    PutFormat4(cmap, glyphs);
    cmap.PatchU32(16, std::uint32_t(cmap.size()));
    PutFormat12(cmap, glyphs);
    return cmap;
}

// ---- Names ----

// The family as given, cut to a length every name field holds.
QString FamilyOf(const WriteOptions& options) {
    QString family = QString::fromStdString(options.name).trimmed();
    if (family.size() > qsizetype(kMaxFamilyLength)) {
        family.truncate(qsizetype(kMaxFamilyLength));
        if (family.back().isHighSurrogate()) family.chop(1);
    }
    return family.isEmpty() ? QStringLiteral("tilbex") : family;
}

// PostScript names are printable ASCII without spaces or the characters
// PostScript gives meaning to, at most 63 of them.
QString PostScriptName(const QString& family) {
    QString name;
    for (const QChar c : family)
        if (c.unicode() > 32 && c.unicode() < 127 && !QStringLiteral("[](){}<>/%").contains(c)) name += c;
    name.truncate(qsizetype(kMaxPostScriptLength));
    return name.isEmpty() ? QStringLiteral("tilbex") : name;
}

struct NameRecord {
    unsigned id = 0;
    QString text;
};

std::vector<NameRecord> NameRecords(const QString& family) {
    const QString version = QStringLiteral("Version %1; tilbex %1").arg(QLatin1String(kTilbexVersion));
    return {{1, family},
            {2, QStringLiteral("Regular")},
            {3, QStringLiteral("tilbex %1: %2").arg(QLatin1String(kTilbexVersion), family)},
            {4, family},
            {5, version},
            {6, PostScriptName(family)}};
}

std::vector<std::uint8_t> MacintoshBytes(const QString& text) {
    const std::string bytes = ToMacRoman(text.toStdU32String());
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> WindowsBytes(const QString& text) {
    std::vector<std::uint8_t> bytes;
    for (const QChar c : text) {
        bytes.push_back(std::uint8_t(c.unicode() >> 8));
        bytes.push_back(std::uint8_t(c.unicode()));
    }
    return bytes;
}

// Every name on the Macintosh platform (Roman, English) and on Windows
// (Unicode BMP, US English), in the order of platform and name id.
SfntTable Name(const QString& family) {
    struct Platform {
        unsigned platform, encoding, language;
        std::vector<std::uint8_t> (*bytes)(const QString&);
    };
    const Platform platforms[] = {{1, 0, 0, MacintoshBytes}, {3, 1, 0x409, WindowsBytes}};
    const std::vector<NameRecord> records = NameRecords(family);
    const std::size_t count = std::size(platforms) * records.size();
    SfntTable name("name");
    name.U16(0);
    name.U16(unsigned(count));
    name.U16(unsigned(6 + 12 * count));
    std::vector<std::uint8_t> storage;
    for (const Platform& platform : platforms) {
        for (const NameRecord& record : records) {
            const std::vector<std::uint8_t> bytes = platform.bytes(record.text);
            name.U16(platform.platform);
            name.U16(platform.encoding);
            name.U16(platform.language);
            name.U16(record.id);
            name.U16(unsigned(bytes.size()));
            name.U16(unsigned(storage.size()));
            storage.insert(storage.end(), bytes.begin(), bytes.end());
        }
    }
    name.Append(storage);
    return name;
}

// ---- Metrics tables ----

// "0.9" as the 16.16 fixed-point number of head.fontRevision.
std::uint32_t FixedVersion(std::string_view version) {
    int major = 0;
    const auto [dot, error] = std::from_chars(version.data(), version.data() + version.size(), major);
    double fraction = 0;
    if (error == std::errc() && dot < version.data() + version.size() && *dot == '.') {
        double scale = 0.1;
        for (const char* c = dot + 1; c < version.data() + version.size() && *c >= '0' && *c <= '9'; ++c) {
            fraction += (*c - '0') * scale;
            scale /= 10;
        }
    }
    return std::uint32_t(major) << 16 | std::uint32_t(fraction * 65536.0 + 0.5);
}

// The seconds since 1970 of SOURCE_DATE_EPOCH, as reproducible builds set
// it; a fixed date when it is unset or no such number.
std::int64_t FontUnixTime() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (!epoch) return kFixedUnixTime;
    const std::string_view text(epoch);
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Up to the year 9999: LONGDATETIME holds it, and a font of a later date is a mistake.
    constexpr std::int64_t kLatest = 253402300799;
    if (error != std::errc() || end != text.data() + text.size() || seconds < 0 || seconds > kLatest)
        return kFixedUnixTime;
    return seconds;
}

SfntTable Head(const FontMetrics& m, const FontSummary& summary, bool longLoca) {
    const std::int64_t date = FontUnixTime() + kSecondsFrom1904To1970;
    SfntTable head("head");
    head.U32(0x00010000);
    head.U32(FixedVersion(kTilbexVersion));
    head.U32(0);  // checkSumAdjustment, set over the whole file
    head.U32(0x5F0F3CF5);
    // Baseline at y = 0, the left side bearing point at x = 0, sizes
    // rounded to whole pixels (so a pixel is always whole).
    head.U16(0x000B);
    head.U16(unsigned(m.unitsPerEm()));
    head.I64(date);
    head.I64(date);
    head.I16(summary.box.xMin);
    head.I16(summary.box.yMin);
    head.I16(summary.box.xMax);
    head.I16(summary.box.yMax);
    head.U16(0);  // macStyle: regular
    head.U16(unsigned(m.height));
    head.I16(2);  // fontDirectionHint: left to right and neutral
    head.I16(longLoca ? 1 : 0);
    head.I16(0);
    return head;
}

SfntTable Hhea(const FontMetrics& m, const FontSummary& summary) {
    SfntTable hhea("hhea");
    hhea.U32(0x00010000);
    hhea.I16(m.ascent() * kUnitsPerPixel);
    hhea.I16(-m.descent * kUnitsPerPixel);
    hhea.I16(0);  // lineGap
    hhea.U16(unsigned(m.advance()));
    hhea.I16(summary.box.xMin);
    hhea.I16(summary.minRightBearing);
    hhea.I16(summary.box.xMax);
    hhea.I16(1);  // caret upright
    hhea.I16(0);
    hhea.I16(0);
    for (int reserved = 0; reserved < 4; ++reserved) hhea.I16(0);
    hhea.I16(0);  // metricDataFormat
    hhea.U16(1);  // one advance for all glyphs
    return hhea;
}

// The one advance, then each glyph's left side bearing.
SfntTable Hmtx(const FontMetrics& m, const std::vector<OutlineGlyph>& outlines) {
    SfntTable hmtx("hmtx");
    hmtx.U16(unsigned(m.advance()));
    for (const OutlineGlyph& glyph : outlines) hmtx.I16(glyph.box.xMin);
    return hmtx;
}

SfntTable Maxp(SfntKind kind, const FontMetrics& m, const FontSummary& summary) {
    SfntTable maxp("maxp");
    if (kind == SfntKind::BitmapOnly) {
        maxp.U32(0x00005000);
        maxp.U16(unsigned(m.glyphCount()));
        return maxp;
    }
    maxp.U32(0x00010000);
    maxp.U16(unsigned(m.glyphCount()));
    maxp.U16(unsigned(summary.maxPoints));
    maxp.U16(unsigned(summary.maxContours));
    maxp.U16(0);  // maxCompositePoints
    maxp.U16(0);  // maxCompositeContours
    maxp.U16(1);  // maxZones: no twilight zone
    maxp.U16(0);  // maxTwilightPoints
    maxp.U16(0);  // maxStorage
    maxp.U16(0);  // maxFunctionDefs
    maxp.U16(0);  // maxInstructionDefs
    maxp.U16(1);  // maxStackElements: the prep program pushes one value at a time
    maxp.U16(0);  // maxSizeOfInstructions: glyphs have none
    maxp.U16(0);  // maxComponentElements
    maxp.U16(0);  // maxComponentDepth
    return maxp;
}

// The top of the ink of the glyph a character shows, 0 when it has none:
// the x and cap heights.
int InkTop(const CharacterGlyphs& characters, const std::vector<OutlineGlyph>& outlines, char32_t c) {
    const std::optional<int> glyph = GlyphFor(characters, c);
    return glyph ? outlines[std::size_t(*glyph)].box.yMax : 0;
}

bool AllMapped(const CharacterGlyphs& characters, char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c)
        if (!GlyphFor(characters, c)) return false;
    return true;
}

// Windows code pages whose letters the font has: Latin 1 for all of
// printable ASCII, Cyrillic for the Russian capitals.
std::uint32_t CodePages(const CharacterGlyphs& characters) {
    std::uint32_t pages = 0;
    if (AllMapped(characters, 0x20, 0x7E)) pages |= 1u << 0;
    if (AllMapped(characters, 0x410, 0x42F)) pages |= 1u << 2;
    return pages;
}

SfntTable Os2(const FontMetrics& m, const CharacterGlyphs& characters, const std::vector<OutlineGlyph>& outlines) {
    std::vector<char32_t> present;
    for (const auto& entry : characters) present.push_back(entry.first);
    const int em = m.unitsPerEm();
    SfntTable os2("OS/2");
    os2.U16(4);
    os2.I16(m.advance());  // xAvgCharWidth: every glyph's advance
    os2.U16(400);          // usWeightClass: regular
    os2.U16(5);            // usWidthClass: medium
    os2.U16(0);            // fsType: installable, no restrictions
    for (const int value : {em * 13 / 20, em * 13 / 20, 0, em * 3 / 20, em * 13 / 20, em * 13 / 20, 0, em * 9 / 20})
        os2.I16(value);                              // subscript and superscript sizes and offsets
    os2.I16(kUnitsPerPixel);                         // yStrikeoutSize: one pixel
    os2.I16((m.ascent() / 2 + 1) * kUnitsPerPixel);  // yStrikeoutPosition
    os2.I16(0);                                      // sFamilyClass
    for (const unsigned panose : {2u, 0u, 0u, 9u, 0u, 0u, 0u, 0u, 0u, 0u}) os2.U8(panose);  // Latin text, monospaced
    for (const std::uint32_t word : Os2UnicodeRanges(present)) os2.U32(word);
    for (const char c : {'N', 'O', 'N', 'E'}) os2.U8(unsigned(c));  // achVendID: none registered
    os2.U16(0x00C0);  // fsSelection: regular, and the typo metrics are the line metrics
    os2.U16(unsigned(std::min<char32_t>(present.front(), 0xFFFF)));
    os2.U16(unsigned(std::min<char32_t>(present.back(), 0xFFFF)));
    os2.I16(m.ascent() * kUnitsPerPixel);
    os2.I16(-m.descent * kUnitsPerPixel);
    os2.I16(0);  // sTypoLineGap
    os2.U16(unsigned(m.ascent() * kUnitsPerPixel));
    os2.U16(unsigned(m.descent * kUnitsPerPixel));
    os2.U32(CodePages(characters));
    os2.U32(0);
    os2.I16(InkTop(characters, outlines, U'x'));
    os2.I16(InkTop(characters, outlines, U'H'));
    os2.U16(0);   // usDefaultChar: .notdef
    os2.U16(32);  // usBreakChar
    os2.U16(0);   // usMaxContext: no layout tables
    return os2;
}

SfntTable Post(const FontMetrics& m) {
    SfntTable post("post");
    post.U32(0x00030000);  // no glyph names
    post.U32(0);           // italicAngle
    // The underline fills the bottom row, under the baseline.
    post.I16(-(m.descent - 1) * kUnitsPerPixel);
    post.I16(kUnitsPerPixel);
    post.U32(1);  // isFixedPitch
    for (int memory = 0; memory < 4; ++memory) post.U32(0);
    return post;
}

// ---- Outlines ----

enum PointFlag : unsigned {
    kOnCurve = 0x01,
    kXShort = 0x02,
    kYShort = 0x04,
    kXSameOrPositive = 0x10,
    kYSameOrPositive = 0x20,
};

// One coordinate delta: nothing for 0, a byte and its sign in the flags up
// to 255, else a 16-bit number.
void PutDelta(int delta, unsigned shortFlag, unsigned sameFlag, unsigned& flags, std::vector<std::uint8_t>& out) {
    if (delta == 0) {
        flags |= sameFlag;
    } else if (delta > -256 && delta < 256) {
        flags |= shortFlag | (delta > 0 ? sameFlag : 0u);
        out.push_back(std::uint8_t(std::abs(delta)));
    } else {
        out.push_back(std::uint8_t((unsigned(delta) >> 8) & 0xFF));
        out.push_back(std::uint8_t(unsigned(delta) & 0xFF));
    }
}

// Flags and coordinates of the points of a glyph, kept between glyphs.
struct PointBuffers {
    std::vector<std::uint8_t> flags, xs, ys;
};

// A simple glyph: each rectangle a clockwise contour of four on-curve
// points (up the left edge, along the top, down the right edge), no
// instructions.
void PutGlyph(SfntTable& glyf, const OutlineGlyph& glyph, const FontMetrics& m, PointBuffers& points) {
    glyf.I16(int(glyph.rects.size()));
    glyf.I16(glyph.box.xMin);
    glyf.I16(glyph.box.yMin);
    glyf.I16(glyph.box.xMax);
    glyf.I16(glyph.box.yMax);
    for (std::size_t i = 0; i < glyph.rects.size(); ++i) glyf.U16(unsigned(4 * i + 3));
    glyf.U16(0);
    points.flags.clear();
    points.xs.clear();
    points.ys.clear();
    int x = 0, y = 0;
    for (const PixelRect& rect : glyph.rects) {
        const int left = UnitX(rect.left), right = UnitX(rect.right);
        const int top = UnitY(m, rect.top), bottom = UnitY(m, rect.bottom);
        for (const auto& [px, py] : {std::pair{left, bottom}, {left, top}, {right, top}, {right, bottom}}) {
            unsigned flag = kOnCurve;
            PutDelta(px - x, kXShort, kXSameOrPositive, flag, points.xs);
            PutDelta(py - y, kYShort, kYSameOrPositive, flag, points.ys);
            points.flags.push_back(std::uint8_t(flag));
            x = px;
            y = py;
        }
    }
    glyf.Append(points.flags);
    glyf.Append(points.xs);
    glyf.Append(points.ys);
}

struct GlyfAndLoca {
    SfntTable glyf{"glyf"};
    SfntTable loca{"loca"};
    bool longLoca = false;
};

// Glyphs without ink take no bytes. Offsets are halved in the short form,
// which holds up to 128 KiB of glyphs.
GlyfAndLoca Outlines(const std::vector<OutlineGlyph>& outlines, const FontMetrics& m) {
    GlyfAndLoca tables;
    std::vector<std::size_t> offsets{0};
    PointBuffers points;
    for (const OutlineGlyph& glyph : outlines) {
        if (!glyph.rects.empty()) {
            PutGlyph(tables.glyf, glyph, m, points);
            while (tables.glyf.size() % 4) tables.glyf.U8(0);
        }
        offsets.push_back(tables.glyf.size());
    }
    tables.longLoca = tables.glyf.size() > 0x1FFFE;
    for (const std::size_t offset : offsets) {
        if (tables.longLoca)
            tables.loca.U32(std::uint32_t(offset));
        else
            tables.loca.U16(unsigned(offset / 2));
    }
    return tables;
}

// The TrueType program run at every size before any glyph: dropout control
// on at every size (SCANCTRL 511, SCANTYPE 4). Its presence is also what
// tells FreeType that the font is hinted, so that its auto-hinter, which
// would move the pixel edges, stays off.
SfntTable Prep() {
    SfntTable prep("prep");
    for (const unsigned byte : {0xB8u, 0x01u, 0xFFu, 0x85u, 0xB0u, 0x04u, 0x8Du}) prep.U8(byte);
    return prep;
}

// Up to the strike's size grid-fitted without smoothing, so that the
// bitmaps are drawn as they are; above it smoothing is allowed.
SfntTable Gasp(const FontMetrics& m) {
    SfntTable gasp("gasp");
    gasp.U16(1);
    gasp.U16(2);
    gasp.U16(unsigned(m.height));
    gasp.U16(0x0005);  // gridfit, symmetric gridfit
    gasp.U16(0xFFFF);
    gasp.U16(0x000F);  // and smoothing
    return gasp;
}

// ---- The strike ----

// The line metrics of the strike, the same for both directions: the cell
// with its baseline, every glyph at its left edge with the full advance.
void PutLineMetrics(SfntTable& eblc, const FontMetrics& m) {
    eblc.U8(unsigned(m.ascent()));
    eblc.U8(unsigned(-m.descent) & 0xFF);
    eblc.U8(kGlyphWidth);  // widthMax
    eblc.U8(1);            // caretSlopeNumerator
    eblc.U8(0);            // caretSlopeDenominator
    eblc.U8(0);            // caretOffset
    eblc.U8(0);            // minOriginSB
    eblc.U8(0);            // minAdvanceSB
    eblc.U8(unsigned(m.ascent()));
    eblc.U8(unsigned(-m.descent) & 0xFF);  // minAfterBL
    eblc.U16(0);
}

// One strike at a size of the glyph height in pixels, all glyphs in one
// index subtable of format 2 (one image size, the metrics once) over images
// of format 5 (bit-aligned rows), which for 8 pixels wide are the glyph
// rows themselves.
SfntTable Eblc(const FontMetrics& m) {
    constexpr std::uint32_t kArrayOffset = 8 + 48;
    constexpr std::uint32_t kArraySize = 8;
    constexpr std::uint32_t kSubtableSize = 20;
    SfntTable eblc("EBLC");
    eblc.U32(0x00020000);
    eblc.U32(1);
    eblc.U32(kArrayOffset);
    eblc.U32(kArraySize + kSubtableSize);
    eblc.U32(1);  // numberOfIndexSubTables
    eblc.U32(0);  // colorRef
    PutLineMetrics(eblc, m);
    PutLineMetrics(eblc, m);
    eblc.U16(0);
    eblc.U16(unsigned(m.glyphCount() - 1));
    eblc.U8(unsigned(m.height));  // ppemX
    eblc.U8(unsigned(m.height));  // ppemY
    eblc.U8(1);                   // bitDepth
    eblc.U8(1);                   // flags: horizontal metrics
    eblc.U16(0);
    eblc.U16(unsigned(m.glyphCount() - 1));
    eblc.U32(kArraySize);
    eblc.U16(2);
    eblc.U16(5);
    eblc.U32(4);  // the images start after the EBDT version
    eblc.U32(std::uint32_t(m.height * kGlyphWidth / 8));
    eblc.U8(unsigned(m.height));
    eblc.U8(kGlyphWidth);
    eblc.U8(0);                     // horiBearingX
    eblc.U8(unsigned(m.ascent()));  // horiBearingY
    eblc.U8(kGlyphWidth);           // horiAdvance
    eblc.U8(unsigned(-kGlyphWidth / 2) & 0xFF);
    eblc.U8(0);
    eblc.U8(unsigned(m.height));
    return eblc;
}

SfntTable Ebdt(const SfntGlyphs& glyphs, const FontMetrics& m) {
    SfntTable ebdt("EBDT");
    ebdt.U32(0x00020000);
    for (int row = 0; row < m.height; ++row) ebdt.U8(0);  // .notdef
    ebdt.Append(glyphs.rows.first(std::size_t(m.count * m.height)));
    return ebdt;
}

template <typename... Tables>
std::vector<SfntTable> TableList(Tables&&... tables) {
    std::vector<SfntTable> list;
    list.reserve(sizeof...(tables));
    (list.push_back(std::forward<Tables>(tables)), ...);
    return list;
}

}  // namespace

std::vector<std::uint8_t> WriteSfnt(SfntKind kind, const SfntGlyphs& glyphs, const WriteOptions& options) {
    const FontMetrics m = MetricsOf(glyphs);
    const GlyphOutlines glyphOutlines = OutlineGlyphs(glyphs, m);
    const std::vector<OutlineGlyph>& outlines = glyphOutlines.glyphs;
    const FontSummary summary = Summarise(outlines, m);
    const CharacterGlyphs characters = MapCharacters(m, options);
    const QString family = FamilyOf(options);
    // In the order the OpenType recommendations give for TrueType fonts.
    if (kind == SfntKind::BitmapOnly)
        return SfntFile(TableList(Head(m, summary, false), Hhea(m, summary), Maxp(kind, m, summary),
                                  Os2(m, characters, outlines), Hmtx(m, outlines), Cmap(characters), Eblc(m),
                                  Ebdt(glyphs, m), Name(family), Post(m)));
    GlyfAndLoca glyf = Outlines(outlines, m);
    return SfntFile(TableList(Head(m, summary, glyf.longLoca), Hhea(m, summary), Maxp(kind, m, summary),
                              Os2(m, characters, outlines), Hmtx(m, outlines), Cmap(characters), Prep(),
                              std::move(glyf.loca), std::move(glyf.glyf), Eblc(m), Ebdt(glyphs, m), Name(family),
                              Post(m), Gasp(m)));
}

std::vector<std::uint8_t> WriteTtf(const GlyphTable& glyphs, const WriteOptions& options) {
    return WriteSfnt(SfntKind::TrueType, {glyphs, kGlyphBytes, kGlyphCount}, options);
}

std::vector<std::uint8_t> WriteOtb(const GlyphTable& glyphs, const WriteOptions& options) {
    return WriteSfnt(SfntKind::BitmapOnly, {glyphs, kGlyphBytes, kGlyphCount}, options);
}

}  // namespace tilbex
