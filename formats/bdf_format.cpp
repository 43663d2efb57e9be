#include "bdf_format.h"

#include <array>
#include <bitset>
#include <charconv>
#include <cstdio>
#include <optional>

#include "glyph_box.h"

namespace tilbex {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::string_view kStartFont = "STARTFONT";

// The file line by line, each split into its keyword and the rest.
class Lines {
public:
    explicit Lines(Bytes file) : text_(reinterpret_cast<const char*>(file.data()), file.size()) {}

    bool Next() {
        if (at_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        line_ = Trimmed(text_.substr(at_, end - at_));
        at_ = end + 1;
        ++number_;
        const std::size_t space = line_.find_first_of(" \t");
        keyword_ = line_.substr(0, space);
        rest_ = space == std::string_view::npos ? std::string_view() : Trimmed(line_.substr(space));
        return true;
    }

    std::string_view line() const { return line_; }
    std::string_view keyword() const { return keyword_; }
    std::string_view rest() const { return rest_; }
    int number() const { return number_; }

    // "Line 12: " before a message about the current line.
    std::string At() const { return "Line " + std::to_string(number_) + ": "; }

private:
    static std::string_view Trimmed(std::string_view text) {
        const std::size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string_view line_;
    std::string_view keyword_;
    std::string_view rest_;
    int number_ = 0;
};

// The first count numbers of values; nothing when there are fewer or one
// is no number.
template <std::size_t Count>
std::optional<std::array<long long, Count>> Numbers(std::string_view values) {
    std::array<long long, Count> numbers{};
    for (long long& number : numbers) {
        const std::size_t first = values.find_first_not_of(" \t");
        if (first == std::string_view::npos) return std::nullopt;
        values.remove_prefix(first);
        // Read as int, so that sums of two numbers cannot overflow.
        int value = 0;
        const auto [end, error] = std::from_chars(values.data(), values.data() + values.size(), value);
        if (error != std::errc() || (end != values.data() + values.size() && *end != ' ' && *end != '\t'))
            return std::nullopt;
        number = value;
        values.remove_prefix(std::size_t(end - values.data()));
    }
    return numbers;
}

// A glyph's code: a whole number, however many digits it has. One too
// large for long long is as far outside 0..255 as any, so it is given as
// the first code beyond them.
std::optional<long long> ParseCode(std::string_view values) {
    const std::string_view number = values.substr(0, values.find_first_of(" \t"));
    long long code = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code);
    if (end != number.data() + number.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) return kGlyphCount;
    if (error != std::errc()) return std::nullopt;
    return code;
}

std::optional<GlyphBox> ParseBox(std::string_view values) {
    const auto numbers = Numbers<4>(values);
    if (!numbers || (*numbers)[0] < 0 || (*numbers)[1] < 0) return std::nullopt;
    return GlyphBox{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool AllHex(std::string_view text) {
    for (const char c : text)
        if (HexDigit(c) < 0) return false;
    return true;
}

// The glyphs found so far, each at its code, with the character its name
// gives.
struct FoundGlyphs {
    std::array<std::array<std::uint8_t, kGlyphBytes>, kGlyphCount> rows{};
    std::array<std::optional<char32_t>, kGlyphCount> named{};
    std::bitset<kGlyphCount> present;
};

// The character a glyph name gives the way font tools write it: "uni00A9",
// "u1FB82"; nothing for any other name.
std::optional<char32_t> NamedCharacter(std::string_view name) {
    const std::size_t digits = name.starts_with("uni") ? 3 : name.starts_with("u") ? 1 : 0;
    const std::string_view hex = name.substr(digits);
    if (digits == 0 || hex.size() < 4 || hex.size() > 6) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (error != std::errc() || end != hex.data() + hex.size() || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return char32_t(value);
}

// Whether the XLFD name ends in a registry and encoding whose codes are
// the characters themselves: "...-iso10646-1".
bool CodesAreUnicode(std::string_view fontName) {
    const std::size_t dash = fontName.rfind('-');
    if (dash == std::string_view::npos || dash == 0) return false;
    const std::size_t before = fontName.rfind('-', dash - 1);
    if (before == std::string_view::npos) return false;
    return CodesAreCharacters(fontName.substr(before + 1, dash - before - 1), fontName.substr(dash + 1));
}

class BdfReader {
public:
    explicit BdfReader(Bytes file) : lines_(file) {}

    // Empty when the whole font was read.
    std::string Read() {
        if (!lines_.Next() || lines_.keyword() != kStartFont)
            return "Not a BDF font: the file does not start with STARTFONT.";
        while (lines_.Next()) {
            const std::string_view keyword = lines_.keyword();
            std::string error;
            if (keyword == "FONT") unicodeCodes_ = CodesAreUnicode(lines_.rest());
            if (keyword == "ENDFONT") {
                if (found_.present.none()) return "No glyph has a code from 0 to 255.";
                return {};
            }
            if (keyword == "STARTPROPERTIES")
                error = SkipProperties();
            else if (keyword == "FONTBOUNDINGBOX")
                error = ReadFontBox();
            else if (keyword == "STARTCHAR")
                error = ReadGlyph();
            if (!error.empty()) return error;
        }
        return "The file ends before ENDFONT.";
    }

    // With the characters the glyph names give, or for a font of Unicode
    // codes its codes; none when neither says anything.
    ImportedGlyphs Glyphs() const {
        ImportedGlyphs glyphs;
        bool anyCharacter = false;
        for (int code = 0; code < kGlyphCount; ++code) {
            if (!found_.present[code]) continue;
            glyphs.codes.push_back(CharCode(code));
            glyphs.bytes.insert(glyphs.bytes.end(), found_.rows[code].begin(), found_.rows[code].end());
            const std::optional<char32_t> named = found_.named[code];
            glyphs.characters.push_back(named          ? GlyphCharacters{std::u32string(1, *named)}
                                        : unicodeCodes_ ? CharactersOfCode(CharCode(code))
                                                        : GlyphCharacters{});
            anyCharacter = anyCharacter || !glyphs.characters.back().empty();
        }
        if (!anyCharacter) glyphs.characters.clear();
        return glyphs;
    }

private:
    // Property values are free text, so nothing inside the block counts as
    // a keyword.
    std::string SkipProperties() {
        const int start = lines_.number();
        while (lines_.Next())
            if (lines_.keyword() == "ENDPROPERTIES") return {};
        return "The properties from line " + std::to_string(start) + " have no ENDPROPERTIES.";
    }

    std::string ReadFontBox() {
        fontBox_ = ParseBox(lines_.rest());
        if (!fontBox_) return lines_.At() + "FONTBOUNDINGBOX needs a width and height of 0 or more and two offsets.";
        return {};
    }

    std::string ReadGlyph() {
        const int start = lines_.number();
        if (!fontBox_) return lines_.At() + "STARTCHAR comes before FONTBOUNDINGBOX.";
        const std::optional<char32_t> named = NamedCharacter(lines_.rest());
        std::optional<long long> code;
        std::optional<GlyphBox> box;
        while (lines_.Next()) {
            const std::string_view keyword = lines_.keyword();
            if (keyword == "ENCODING") {
                code = ParseCode(lines_.rest());
                if (!code) return lines_.At() + "ENCODING needs a number.";
            } else if (keyword == "BBX") {
                box = ParseBox(lines_.rest());
                if (!box) return lines_.At() + "BBX needs a width and height of 0 or more and two offsets.";
            } else if (keyword == "BITMAP") {
                if (!code) return lines_.At() + "the glyph from line " + std::to_string(start) + " has no ENCODING.";
                if (!box) return lines_.At() + "the glyph from line " + std::to_string(start) + " has no BBX.";
                if (*code < 0 || *code >= kGlyphCount) return SkipBitmap(start);
                return ReadBitmap(CharCode(*code), *box, named);
            } else if (keyword == "STARTCHAR" || keyword == "ENDCHAR" || keyword == "ENDFONT") {
                return lines_.At() + "the glyph from line " + std::to_string(start) + " has no BITMAP.";
            }
        }
        return "The file ends inside the glyph from line " + std::to_string(start) + ".";
    }

    // A glyph with a code outside 0..255 is left out whatever its size.
    std::string SkipBitmap(int start) {
        while (lines_.Next()) {
            if (lines_.keyword() == "ENDCHAR") return {};
            if (lines_.keyword() == "STARTCHAR" || lines_.keyword() == "ENDFONT") break;
        }
        return "The glyph from line " + std::to_string(start) + " has no ENDCHAR.";
    }

    std::string ReadBitmap(CharCode code, const GlyphBox& box, std::optional<char32_t> named) {
        const std::optional<CellPlace> place = PlaceInCell(*fontBox_, box);
        if (!place) return lines_.At() + DoesNotFitText(code, box);
        std::array<std::uint8_t, kGlyphBytes> rows{};
        for (long long r = 0; r < box.height; ++r) {
            if (!lines_.Next() || lines_.keyword() == "ENDCHAR")
                return lines_.At() + "glyph " + std::to_string(code) + " has " + std::to_string(r) +
                       " bitmap rows where its BBX gives " + std::to_string(box.height) + ".";
            const std::string_view row = lines_.line();
            if (box.width > 0 && (row.size() < 2 || !AllHex(row)))
                return lines_.At() + "a bitmap row of glyph " + std::to_string(code) + " needs 2 hex digits.";
            if (box.width > 0)
                rows[std::size_t(place->top + r)] =
                    CellRow(std::uint8_t(HexDigit(row[0]) << 4 | HexDigit(row[1])), box, *place);
        }
        if (!lines_.Next() || lines_.keyword() != "ENDCHAR")
            return lines_.At() + "ENDCHAR expected after the " + std::to_string(box.height) + " rows of glyph " +
                   std::to_string(code) + ".";
        found_.rows[code] = rows;
        found_.named[code] = named;
        found_.present.set(code);
        return {};
    }

    Lines lines_;
    std::optional<GlyphBox> fontBox_;
    bool unicodeCodes_ = false;
    FoundGlyphs found_;
};

// An XLFD field holds no "-", "?", "*", "," or quote; a name made of
// letters, digits and "_" is safe in the FONT name and the properties.
std::string FamilyName(std::string_view name) {
    std::string family;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        // A UTF-8 character becomes one "_", from its lead byte.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) family += plain ? c : '_';
    }
    return family.empty() ? std::string("tilbex") : family;
}

std::string Hex2(std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 15]};
}

// The two last fields of the XLFD name, CHARSET_REGISTRY and
// CHARSET_ENCODING: the X11 code page of the machine's codes where X11 has
// one (its encodings folder holds ibm-cp437 and ibm-cp866), and otherwise
// the machine's own, which X11 calls font-specific.
struct X11Charset {
    std::string_view registry;
    std::string_view encoding;
};

// A font's own table is its own code page.
X11Charset CharsetOf(const CharacterMapping& mapping) {
    if (mapping.font) return {"Misc", "FontSpecific"};
    switch (mapping.builtin) {
        case TextMapping::Cp437:
            return {"IBM", "CP437"};
        case TextMapping::Ibm866:
            return {"IBM", "CP866"};
        case TextMapping::ZxSpectrum:
        case TextMapping::JupiterAce:
            return {"Sinclair", "FontSpecific"};
        case TextMapping::C64ScreenCodes:
            return {"Commodore", "FontSpecific"};
        case TextMapping::AtariInternal:
            return {"Atari", "FontSpecific"};
        case TextMapping::Zx80:
            return {"ZX80", "FontSpecific"};
        case TextMapping::Koi7:
            return {"KOI7", "FontSpecific"};
    }
    return {"IBM", "CP437"};
}

// "uni2502" for the character the machine shows at the code, the name by
// which font tools such as FontForge know its Unicode; "char7" for a code
// that shows none.
std::string GlyphName(const CharacterMapping& mapping, CharCode code) {
    const std::u32string chars = CharsForCode(mapping, code);
    if (chars.empty()) return "char" + std::to_string(code);
    const auto c = static_cast<std::uint32_t>(chars.front());
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), c > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(c));
    return name.data();
}

}  // namespace

ReadResult ReadBdf(Bytes file, const ReadOptions&) {
    BdfReader reader(file);
    std::string error = reader.Read();
    if (!error.empty()) return {{}, std::move(error)};
    return {reader.Glyphs(), {}};
}

// An 8 x 8 cell with the baseline one row above its bottom: ascent 7,
// descent 1, as the glyphs of 8-bit machines sit. AVERAGE_WIDTH is in
// tenths of a pixel.
std::vector<std::uint8_t> WriteBdf(const GlyphTable& glyphs, const WriteOptions& options) {
    const std::string family = FamilyName(options.name);
    const X11Charset charset = CharsetOf(options.mapping);
    const std::string registry(charset.registry);
    const std::string encoding(charset.encoding);
    std::string text = "STARTFONT 2.1\n";
    text += "COMMENT 8x8 font written by tilbex\n";
    text += "FONT -tilbex-" + family + "-Medium-R-Normal--8-80-75-75-C-80-" + registry + "-" + encoding + "\n";
    text += "SIZE 8 75 75\n";
    text += "FONTBOUNDINGBOX 8 8 0 -1\n";
    text += "STARTPROPERTIES 17\n";
    text += "FOUNDRY \"tilbex\"\n";
    text += "FAMILY_NAME \"" + family + "\"\n";
    text += "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
    text += "PIXEL_SIZE 8\nPOINT_SIZE 80\nRESOLUTION_X 75\nRESOLUTION_Y 75\n";
    text += "SPACING \"C\"\nAVERAGE_WIDTH 80\n";
    text += "CHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + encoding + "\"\n";
    text += "FONT_ASCENT 7\nFONT_DESCENT 1\nDEFAULT_CHAR 0\n";
    text += "ENDPROPERTIES\n";
    text += "CHARS 256\n";
    for (int code = 0; code < kGlyphCount; ++code) {
        const std::string number = std::to_string(code);
        text += "STARTCHAR " + GlyphName(options.mapping, CharCode(code)) + "\nENCODING " + number + "\n";
        text += "SWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n";
        for (int row = 0; row < kGlyphBytes; ++row) text += Hex2(glyphs[std::size_t(code * kGlyphBytes + row)]) + "\n";
        text += "ENDCHAR\n";
    }
    text += "ENDFONT\n";
    return {text.begin(), text.end()};
}

bool LooksLikeBdf(Bytes file) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    return text.starts_with(kStartFont) && text.size() > kStartFont.size() &&
           (text[kStartFont.size()] == ' ' || text[kStartFont.size()] == '\t');
}

}  // namespace tilbex
