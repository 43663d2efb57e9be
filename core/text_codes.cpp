#include "text_codes.h"

#include <array>
#include <span>
#include <string_view>

namespace tilbex {

namespace {

// chars[i] is shown by code firstCode + i. The first run covering a code
// holds the character the machine draws there; later runs may add
// characters typed for it. A character may be in several runs when several
// codes show it: typing takes the lowest.
struct CodeRun {
    int firstCode;
    std::u32string_view chars;
};

struct MappingTable {
    std::span<const CodeRun> runs;
    // Characters that only stand in for codes that show none, when cells are
    // taken as text; typing never reaches them.
    std::span<const CodeRun> standIns;
    // Codes inverseFirst.. are the inverse-video forms of the codes
    // inverseFirst - inverseOffset..; none where inverseOffset is 0.
    int inverseFirst;
    int inverseOffset;
    bool capitalsOnly;
};

// Printable ASCII, codes 32..126.
constexpr std::u32string_view kAscii =
    U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

constexpr std::u32string_view Ascii(char32_t first, char32_t last) {
    return kAscii.substr(first - U' ', last - first + 1);
}

// Codes whose glyph is empty read as spaces.
constexpr std::u32string_view kSpaces = U"                                ";  // 32
constexpr std::u32string_view Spaces(int count) { return kSpaces.substr(0, std::size_t(count)); }

// The pieces that code pages 437 and 866 share.
constexpr std::u32string_view kPcSymbols = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";  // 1..31
constexpr std::u32string_view kPcHouse = U"⌂";                                  // 127
constexpr std::u32string_view kPcBoxDrawing =                                   // 176..223
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀";
constexpr std::u32string_view kPcMaths = U"≡±≥≤⌠⌡÷≈°∙·√";  // 240..251

// Both PC sets draw "_" as the bottom pixel row and their single lines one
// pixel wide, which are also blocks of one eighth.
constexpr CodeRun kPcEighthUnderline{95, U"▁"};
constexpr CodeRun kPcEighthVertical{179, U"🭲"};
constexpr CodeRun kPcEighthHorizontal{196, U"🭹"};
constexpr std::array kPcStandIns{CodeRun{0, U" "}};

constexpr std::array kCp437Runs{
    CodeRun{1, kPcSymbols},      CodeRun{32, kAscii},
    CodeRun{127, kPcHouse},      CodeRun{128, U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"},
    CodeRun{176, kPcBoxDrawing}, CodeRun{224, U"αßΓπΣσµτΦΘΩδ∞φε∩"},
    CodeRun{240, kPcMaths},      CodeRun{252, U"ⁿ²■\u00A0"},
    kPcEighthUnderline,          kPcEighthVertical,
    kPcEighthHorizontal,
};

// The built-in 866 set keeps the 437 maths symbols at 240..251 and has Ё and ё
// at 252 and 253, where the glyphs are.
constexpr std::array kIbm866Runs{
    CodeRun{1, kPcSymbols},      CodeRun{32, kAscii},
    CodeRun{127, kPcHouse},      CodeRun{128, U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп"},
    CodeRun{176, kPcBoxDrawing}, CodeRun{224, U"рстуфхцчшщъыьэюя"},
    CodeRun{240, kPcMaths},      CodeRun{252, U"Ёё■\u00A0"},
    kPcEighthUnderline,          kPcEighthVertical,
    kPcEighthHorizontal,
};

// Both Sinclair machines draw an up arrow at 94, where "^" is typed; 96 is
// the pound sign, not the backtick; "_" is the bottom pixel row.
constexpr CodeRun kSinclairText[]{
    CodeRun{32, Ascii(U' ', U']')},
    CodeRun{94, U"↑_£"},
    CodeRun{97, Ascii(U'a', U'~')},
    CodeRun{127, U"©"},
    CodeRun{94, U"^▁"},
};

// Code 128 + q: bit 0 of q lights the top-right quarter, bit 1 the top-left,
// bit 2 the bottom-right, bit 3 the bottom-left.
constexpr std::array kSpectrumRuns{
    kSinclairText[0], kSinclairText[1], kSinclairText[2],
    kSinclairText[3], kSinclairText[4], CodeRun{129, U"▝▘▀▗▐▚▜▖▞▌▛▄▟▙█"},
};
constexpr std::array kSpectrumStandIns{CodeRun{0, Spaces(32)}, CodeRun{128, U" "}};

// Codes 0..31 repeat eight quadrant patterns with the bottom-left quarter
// never lit; their inverse-video forms at 128.. light it.
constexpr std::u32string_view kAceQuadrants = U"▝▘▀▗▐▚▜";
constexpr std::u32string_view kAceInverseQuadrants = U"█▙▟▄▛▌▞▖";
constexpr std::array kJupiterAceRuns{
    kSinclairText[0],
    kSinclairText[1],
    kSinclairText[2],
    kSinclairText[3],
    kSinclairText[4],
    CodeRun{1, kAceQuadrants},
    CodeRun{9, kAceQuadrants},
    CodeRun{17, kAceQuadrants},
    CodeRun{25, kAceQuadrants},
    CodeRun{128, kAceInverseQuadrants},
    CodeRun{136, kAceInverseQuadrants},
    CodeRun{144, kAceInverseQuadrants},
    CodeRun{152, kAceInverseQuadrants},
    CodeRun{160, U"█"},
    CodeRun{223, U"🮆"},
};
constexpr std::array kJupiterAceStandIns{CodeRun{0, U" "}, CodeRun{8, U" "}, CodeRun{16, U" "}, CodeRun{24, U" "}};

// The C64 draws "^" and "_" as the arrows at 30 and 31, as the Spectrum
// draws "^" at 94. Its lines are two pixels wide; 96 is the shifted space.
constexpr std::array kC64Runs{
    CodeRun{0, U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[£]↑←"},
    CodeRun{30, U"^_"},
    CodeRun{32, Ascii(U' ', U'?')},
    CodeRun{64, U"─♠│─"},
    CodeRun{73, U"╮╰╯"},
    CodeRun{77, U"╲╱"},
    CodeRun{81, U"●"},
    CodeRun{83, U"♥"},
    CodeRun{85, U"╭╳○♣"},
    CodeRun{90, U"♦┼🮌│π◥\u00A0"},
    CodeRun{97, U"▌▄▔▁▎▒🮇🮏◤🮇├▗"},
    CodeRun{109, U"└┐▂┌┴┬┤▎▍🮈🮂🮃▃"},
    CodeRun{123, U"▖▝┘▘▚"},
    CodeRun{160, U"█"},
    CodeRun{220, U"🮔"},
    CodeRun{223, U"◣█▐▀▇🮆🮊🮐▊🮑◢▊"},
    CodeRun{236, U"▛"},
    CodeRun{239, U"🮅"},
    CodeRun{244, U"🮊🮉▋▆▅🮄"},
    CodeRun{251, U"▜▙"},
    CodeRun{254, U"▟▞"},
};
// Lines drawn off the middle of the cell, and corners along its edges.
constexpr std::array kC64StandIns{
    CodeRun{68, U"───││"}, CodeRun{76, U"└"}, CodeRun{79, U"┌┐"}, CodeRun{82, U"─"},
    CodeRun{84, U"│"},     CodeRun{89, U"│"}, CodeRun{122, U"┘"},
};

// Codes 64..95 and 123 on are graphics, except the bar at 124; so is 96, a
// diamond where ASCII has the backtick, which the machine lacks.
constexpr std::array kAtariRuns{
    CodeRun{0, Ascii(U' ', U'_')},
    CodeRun{97, Ascii(U'a', U'z')},
    CodeRun{124, U"|"},
    CodeRun{64, U"♥├🮇┘┤┐╱╲◢▗◣▝▘🮂▂▖"},
    CodeRun{80, U"♣┌─┼●▄▎┬┴▌└␛↑↓←→♦"},
    CodeRun{123, U"♠"},
    CodeRun{125, U"↖◀▶"},
    CodeRun{128, U"█"},
    CodeRun{194, U"▊"},
    CodeRun{200, U"◤▛◥▙▟▆🮅▜"},
    CodeRun{213, U"▀🮊"},
    CodeRun{217, U"▐"},
};

// Codes 2..11 are block graphics, 64..127 the inverse video of 0..63.
constexpr std::array kZx80Runs{
    CodeRun{0, U" \""},
    CodeRun{12, U"£$:?()-+*/=><;,."},
    CodeRun{28, U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    CodeRun{2, U"▌▄▘▝▖▗▞▒🮏🮎"},
    CodeRun{64, U"█"},
    CodeRun{66, U"▐▀▟▙▜▛▚🮐🮑🮒"},
};

// KOI-7 puts the currency sign where ASCII has "$"; the Microsha draws it so
// and takes "$" there too. Code 127 is a solid block one row short. The
// machine shows the low six bits of each row, so its graphics are what
// those six columns show: code 1 is the top-left quarter of them.
constexpr std::array kKoi7Runs{
    CodeRun{32, Ascii(U' ', U'#')},
    CodeRun{36, U"¤"},
    CodeRun{37, Ascii(U'%', U'_')},
    CodeRun{96, U"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧ"},
    CodeRun{36, U"$"},
    CodeRun{1, U"▘▝▀▗▚▐▜"},
    CodeRun{9, U"🯅"},
    CodeRun{11, U"↑"},
    CodeRun{15, U"↓▖▌▞▛▄▙▟█"},
    CodeRun{27, U"│─"},
    CodeRun{30, U"●"},
    CodeRun{128, U"█▟▙▄▛▞▌▖█"},
    CodeRun{138, U"█"},
    CodeRun{140, U"██"},
    CodeRun{144, U"▜▐▚▗▀▝▘"},
    CodeRun{152, U"███"},
    CodeRun{159, U"██"},
    CodeRun{255, U"▁"},
};
constexpr std::array kKoi7StandIns{
    CodeRun{0, U" "},    CodeRun{8, U" "},  CodeRun{10, U" "},  CodeRun{12, U"  "},
    CodeRun{24, U"   "}, CodeRun{31, U" "}, CodeRun{127, U"█"}, CodeRun{151, U" "},
};

constexpr bool RunsFitCodes(std::span<const CodeRun> runs) {
    for (const CodeRun& run : runs)
        if (run.firstCode < 0 || run.firstCode + static_cast<int>(run.chars.size()) > kGlyphCount) return false;
    return true;
}
static_assert(RunsFitCodes(kCp437Runs) && RunsFitCodes(kIbm866Runs) && RunsFitCodes(kSpectrumRuns) &&
              RunsFitCodes(kJupiterAceRuns) && RunsFitCodes(kC64Runs) && RunsFitCodes(kAtariRuns) &&
              RunsFitCodes(kZx80Runs) && RunsFitCodes(kKoi7Runs));
static_assert(RunsFitCodes(kPcStandIns) && RunsFitCodes(kSpectrumStandIns) && RunsFitCodes(kJupiterAceStandIns) &&
              RunsFitCodes(kC64StandIns) && RunsFitCodes(kKoi7StandIns));

MappingTable TableFor(TextMapping mapping) {
    switch (mapping) {
        case TextMapping::Cp437:
            return {kCp437Runs, kPcStandIns, kGlyphCount, 0, false};
        case TextMapping::Ibm866:
            return {kIbm866Runs, kPcStandIns, kGlyphCount, 0, false};
        case TextMapping::ZxSpectrum:
            return {kSpectrumRuns, kSpectrumStandIns, kGlyphCount, 0, false};
        case TextMapping::JupiterAce:
            return {kJupiterAceRuns, kJupiterAceStandIns, 128, 128, false};
        case TextMapping::C64ScreenCodes:
            return {kC64Runs, kC64StandIns, 128, 128, true};
        case TextMapping::AtariInternal:
            return {kAtariRuns, {}, 128, 128, false};
        case TextMapping::Zx80:
            return {kZx80Runs, {}, 64, 64, true};
        case TextMapping::Koi7:
            return {kKoi7Runs, kKoi7StandIns, 128, 128, true};
    }
    return {kCp437Runs, kPcStandIns, kGlyphCount, 0, false};
}

// The ZX80's inverse codes stop where its set does, at 127.
bool IsInverseCode(const MappingTable& table, int code) {
    return code >= table.inverseFirst && code < table.inverseFirst + table.inverseOffset;
}

// Latin and Cyrillic lower-case letters to their capitals.
constexpr char32_t CapitalOf(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'я')) return c - 0x20;
    if (c == U'ё') return U'Ё';
    return c;
}

constexpr char32_t SmallOf(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'А' && c <= U'Я')) return c + 0x20;
    if (c == U'Ё') return U'ё';
    return c;
}

std::optional<char32_t> RunCharAt(std::span<const CodeRun> runs, int code) {
    for (const CodeRun& run : runs) {
        const int at = code - run.firstCode;
        if (at >= 0 && at < static_cast<int>(run.chars.size())) return run.chars[std::size_t(at)];
    }
    return std::nullopt;
}

std::optional<CharCode> BuiltinCodeForTypedChar(TextMapping mapping, char32_t typed) {
    const MappingTable table = TableFor(mapping);
    const char32_t c = table.capitalsOnly ? CapitalOf(typed) : typed;
    std::optional<int> plain;
    std::optional<int> inverse;
    for (const CodeRun& run : table.runs)
        for (std::size_t at = run.chars.find(c); at != std::u32string_view::npos; at = run.chars.find(c, at + 1)) {
            const int code = run.firstCode + static_cast<int>(at);
            std::optional<int>& best = IsInverseCode(table, code) ? inverse : plain;
            if (!best || code < *best) best = code;
        }
    if (const auto code = plain ? plain : inverse) return static_cast<CharCode>(*code);
    return std::nullopt;
}

std::u32string BuiltinCharsForCode(TextMapping mapping, CharCode code) {
    const MappingTable table = TableFor(mapping);
    std::u32string chars;
    for (const CodeRun& run : table.runs) {
        const int at = code - run.firstCode;
        if (at < 0 || at >= static_cast<int>(run.chars.size())) continue;
        const char32_t c = run.chars[static_cast<std::size_t>(at)];
        if (BuiltinCodeForTypedChar(mapping, c) != code) continue;
        chars += c;
        if (table.capitalsOnly && SmallOf(c) != c) chars += SmallOf(c);
    }
    return chars;
}

char32_t BuiltinTextCharForCode(TextMapping mapping, CharCode code) {
    const MappingTable table = TableFor(mapping);
    if (const auto shown = RunCharAt(table.runs, code)) return *shown;
    if (const auto standIn = RunCharAt(table.standIns, code)) return *standIn;
    if (IsInverseCode(table, code)) return BuiltinTextCharForCode(mapping, CharCode(code - table.inverseOffset));
    return U'?';
}


// A font's table: the lowest code that lists the character alone.
std::optional<CharCode> FontCodeForChar(const FontCharacters& table, char32_t c) {
    for (int code = 0; code < kGlyphCount; ++code)
        for (const std::u32string& entry : table.codes[std::size_t(code)])
            if (entry.size() == 1 && entry.front() == c) return CharCode(code);
    return std::nullopt;
}

constexpr std::uint8_t kSequenceStart = 0xFE;
constexpr std::uint8_t kEntriesEnd = 0xFF;

void PutUtf8(std::vector<std::uint8_t>& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(std::uint8_t(c));
    } else if (c < 0x800) {
        out.insert(out.end(), {std::uint8_t(0xC0 | c >> 6), std::uint8_t(0x80 | (c & 0x3F))});
    } else if (c < 0x10000) {
        out.insert(out.end(),
                   {std::uint8_t(0xE0 | c >> 12), std::uint8_t(0x80 | (c >> 6 & 0x3F)), std::uint8_t(0x80 | (c & 0x3F))});
    } else {
        out.insert(out.end(), {std::uint8_t(0xF0 | c >> 18), std::uint8_t(0x80 | (c >> 12 & 0x3F)),
                               std::uint8_t(0x80 | (c >> 6 & 0x3F)), std::uint8_t(0x80 | (c & 0x3F))});
    }
}

// One UTF-8 character from bytes[at], moving at past it; nothing for a
// byte that starts none, a character cut short, an overlong form or a
// value past U+10FFFF or among the surrogates.
std::optional<char32_t> TakeUtf8(std::span<const std::uint8_t> bytes, std::size_t& at) {
    const std::uint8_t lead = bytes[at];
    const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at + std::size_t(length) > bytes.size()) return std::nullopt;
    constexpr std::array<char32_t, 5> kLowest{0, 0, 0x80, 0x800, 0x10000};
    char32_t c = length == 1 ? lead : char32_t(lead & (0x7F >> length));
    for (int i = 1; i < length; ++i) {
        const std::uint8_t next = bytes[at + std::size_t(i)];
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    if (c < kLowest[std::size_t(length)] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    at += std::size_t(length);
    return c;
}

}  // namespace

std::vector<std::uint8_t> FontCharacterBytes(const FontCharacters& table) {
    std::vector<std::uint8_t> bytes;
    for (const GlyphCharacters& entries : table.codes) {
        // Single characters first, then the sequences, as the layout has it.
        for (const std::u32string& entry : entries)
            if (entry.size() == 1) PutUtf8(bytes, entry.front());
        for (const std::u32string& entry : entries) {
            if (entry.size() < 2) continue;
            bytes.push_back(kSequenceStart);
            for (const char32_t c : entry) PutUtf8(bytes, c);
        }
        bytes.push_back(kEntriesEnd);
    }
    return bytes;
}

std::optional<std::vector<GlyphCharacters>> ParseFontCharacterBytes(std::span<const std::uint8_t> bytes,
                                                                    std::size_t count) {
    std::vector<GlyphCharacters> glyphs(count);
    std::size_t at = 0;
    for (GlyphCharacters& entries : glyphs) {
        bool inSequence = false;
        while (true) {
            if (at >= bytes.size()) return std::nullopt;
            if (bytes[at] == kEntriesEnd) break;
            if (bytes[at] == kSequenceStart) {
                entries.emplace_back();
                inSequence = true;
                ++at;
                continue;
            }
            const std::optional<char32_t> c = TakeUtf8(bytes, at);
            if (!c) return std::nullopt;
            if (inSequence)
                entries.back() += *c;
            else
                entries.push_back(std::u32string(1, *c));
        }
        ++at;
        // A sequence of nothing holds no character.
        std::erase_if(entries, [](const std::u32string& entry) { return entry.empty(); });
    }
    return glyphs;
}

std::string Utf8Of(char32_t c) {
    std::vector<std::uint8_t> bytes;
    PutUtf8(bytes, c);
    return {bytes.begin(), bytes.end()};
}

FontCharacters FontCharactersOf(const CharacterMapping& mapping) {
    if (mapping.font) return *mapping.font;
    FontCharacters table;
    for (int code = 0; code < kGlyphCount; ++code)
        for (const char32_t c : BuiltinCharsForCode(mapping.builtin, CharCode(code)))
            table.codes[std::size_t(code)].push_back(std::u32string(1, c));
    return table;
}

std::optional<CharCode> CodeForTypedChar(const CharacterMapping& mapping, char32_t typed) {
    if (mapping.font) return FontCodeForChar(*mapping.font, typed);
    return BuiltinCodeForTypedChar(mapping.builtin, typed);
}

// The characters a lower code lists too are typed as that code and left
// out, as they are for a machine.
std::u32string CharsForCode(const CharacterMapping& mapping, CharCode code) {
    if (!mapping.font) return BuiltinCharsForCode(mapping.builtin, code);
    std::u32string chars;
    for (const std::u32string& entry : mapping.font->codes[code])
        if (entry.size() == 1 && FontCodeForChar(*mapping.font, entry.front()) == code) chars += entry.front();
    return chars;
}

char32_t TextCharForCode(const CharacterMapping& mapping, CharCode code) {
    if (!mapping.font) return BuiltinTextCharForCode(mapping.builtin, code);
    for (const std::u32string& entry : mapping.font->codes[code])
        if (entry.size() == 1) return entry.front();
    return U'?';
}

}  // namespace tilbex
