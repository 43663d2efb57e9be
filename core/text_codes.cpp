#include "text_codes.h"

#include <array>
#include <span>
#include <string_view>

namespace tilbex {

namespace {

// chars[i] gives code firstCode + i. Runs may overlap in codes, so that two
// typed characters can give the same code: the first run that covers a code
// holds the character the machine draws there, later ones characters typed
// for it. No character is in two runs.
struct CodeRun {
    int firstCode;
    std::u32string_view chars;
};

struct MappingTable {
    std::span<const CodeRun> runs;
    bool capitalsOnly;
};

// Printable ASCII, codes 32..126.
constexpr std::u32string_view kAscii =
    U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

constexpr std::u32string_view Ascii(char32_t first, char32_t last) {
    return kAscii.substr(first - U' ', last - first + 1);
}

// The pieces that code pages 437 and 866 share.
constexpr std::u32string_view kPcSymbols = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";  // 1..31
constexpr std::u32string_view kPcHouse = U"⌂";                                  // 127
constexpr std::u32string_view kPcBoxDrawing =                                   // 176..223
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀";
constexpr std::u32string_view kPcMaths = U"≡±≥≤⌠⌡÷≈°∙·√";  // 240..251

constexpr std::array kCp437Runs{
    CodeRun{1, kPcSymbols},      CodeRun{32, kAscii},
    CodeRun{127, kPcHouse},      CodeRun{128, U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"},
    CodeRun{176, kPcBoxDrawing}, CodeRun{224, U"αßΓπΣσµτΦΘΩδ∞φε∩"},
    CodeRun{240, kPcMaths},      CodeRun{252, U"ⁿ²■\u00A0"},
};

// The built-in 866 set keeps the 437 maths symbols at 240..251 and has Ё and ё
// at 252 and 253, where the glyphs are.
constexpr std::array kIbm866Runs{
    CodeRun{1, kPcSymbols},      CodeRun{32, kAscii},
    CodeRun{127, kPcHouse},      CodeRun{128, U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп"},
    CodeRun{176, kPcBoxDrawing}, CodeRun{224, U"рстуфхцчшщъыьэюя"},
    CodeRun{240, kPcMaths},      CodeRun{252, U"Ёё■\u00A0"},
};

// Both machines draw an up arrow at 94, where "^" is typed; 96 is the pound
// sign, not the backtick.
constexpr std::array kSinclairRuns{
    CodeRun{32, Ascii(U' ', U']')},
    CodeRun{94, U"↑_£"},
    CodeRun{97, Ascii(U'a', U'~')},
    CodeRun{127, U"©"},
    CodeRun{94, U"^"},
};

// The C64 draws "^" and "_" as the arrows at 30 and 31, as the Spectrum
// draws "^" at 94.
constexpr std::array kC64Runs{
    CodeRun{0, U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[£]↑←"},
    CodeRun{30, U"^_"},
    CodeRun{32, Ascii(U' ', U'?')},
};

// Codes 64..95 and 123 on are graphics, except the bar at 124; so is 96, a
// diamond where ASCII has the backtick, which the machine lacks.
constexpr std::array kAtariRuns{
    CodeRun{0, Ascii(U' ', U'_')},
    CodeRun{97, Ascii(U'a', U'z')},
    CodeRun{124, U"|"},
};

// Codes 2..11 are block graphics.
constexpr std::array kZx80Runs{
    CodeRun{0, U" \""},
    CodeRun{12, U"£$:?()-+*/=><;,."},
    CodeRun{28, U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
};

// KOI-7 puts the currency sign where ASCII has "$"; the Microsha draws it so
// and takes "$" there too. Code 127 is a solid block, not a letter.
constexpr std::array kKoi7Runs{
    CodeRun{32, Ascii(U' ', U'#')},
    CodeRun{36, U"¤"},
    CodeRun{37, Ascii(U'%', U'_')},
    CodeRun{96, U"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧ"},
    CodeRun{36, U"$"},
};

// Every run fits the codes, and no character is in two runs, where typing
// and the exports could take it two ways.
constexpr bool RunsAreSound(std::span<const CodeRun> runs) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].firstCode < 0 || runs[i].firstCode + static_cast<int>(runs[i].chars.size()) > kGlyphCount)
            return false;
        for (std::size_t j = 0; j < runs.size(); ++j)
            for (std::size_t k = 0; k < runs[i].chars.size(); ++k)
                if (runs[j].chars.find(runs[i].chars[k]) != (i == j ? k : std::u32string_view::npos)) return false;
    }
    return true;
}
static_assert(RunsAreSound(kCp437Runs) && RunsAreSound(kIbm866Runs) && RunsAreSound(kSinclairRuns) &&
              RunsAreSound(kC64Runs) && RunsAreSound(kAtariRuns) && RunsAreSound(kZx80Runs) && RunsAreSound(kKoi7Runs));

MappingTable TableFor(TextMapping mapping) {
    switch (mapping) {
        case TextMapping::Cp437:
            return {kCp437Runs, false};
        case TextMapping::Ibm866:
            return {kIbm866Runs, false};
        case TextMapping::SinclairAscii:
            return {kSinclairRuns, false};
        case TextMapping::C64ScreenCodes:
            return {kC64Runs, true};
        case TextMapping::AtariInternal:
            return {kAtariRuns, false};
        case TextMapping::Zx80:
            return {kZx80Runs, true};
        case TextMapping::Koi7:
            return {kKoi7Runs, true};
    }
    return {kCp437Runs, false};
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

}  // namespace

std::optional<CharCode> CodeForTypedChar(TextMapping mapping, char32_t typed) {
    const MappingTable table = TableFor(mapping);
    const char32_t c = table.capitalsOnly ? CapitalOf(typed) : typed;
    for (const CodeRun& run : table.runs) {
        const std::size_t at = run.chars.find(c);
        if (at != std::u32string_view::npos) return static_cast<CharCode>(run.firstCode + static_cast<int>(at));
    }
    return std::nullopt;
}

std::u32string CharsForCode(TextMapping mapping, CharCode code) {
    const MappingTable table = TableFor(mapping);
    std::u32string chars;
    for (const CodeRun& run : table.runs) {
        const int at = code - run.firstCode;
        if (at < 0 || at >= static_cast<int>(run.chars.size())) continue;
        chars += run.chars[static_cast<std::size_t>(at)];
        if (table.capitalsOnly && SmallOf(chars.back()) != chars.back()) chars += SmallOf(chars.back());
    }
    return chars;
}

}  // namespace tilbex
