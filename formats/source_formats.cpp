#include "source_formats.h"

#include <QString>
#include <algorithm>
#include <array>

namespace tilbex {

namespace {

// Names gcc would not take for an array, in ISO C and in its default GNU
// dialect alike: the keywords of C11 and C23, the GNU ones, the macros the
// GNU dialect predefines, the _Pragma operator, and main, which gcc warns
// about as anything but a function. The GNU keywords that start with "__"
// need no entry, as a symbol never holds two "_" in a row.
constexpr auto kCReserved = std::to_array<std::string_view>({
    "auto",       "break",      "case",           "char",          "const",    "continue", "default",       "do",
    "double",     "else",       "enum",           "extern",        "float",    "for",      "goto",          "if",
    "inline",     "int",        "long",           "register",      "restrict", "return",   "short",         "signed",
    "sizeof",     "static",     "struct",         "switch",        "typedef",  "union",    "unsigned",      "void",
    "volatile",   "while",      "_Alignas",       "_Alignof",      "_Atomic",  "_Bool",    "_Complex",      "_Generic",
    "_Imaginary", "_Noreturn",  "_Static_assert", "_Thread_local", "alignas",  "alignof",  "bool",          "constexpr",
    "false",      "nullptr",    "static_assert",  "thread_local",  "true",     "typeof",   "typeof_unqual", "_BitInt",
    "_Decimal32", "_Decimal64", "_Decimal128",    "asm",           "_Float16", "_Float32", "_Float64",      "_Float128",
    "_Float32x",  "_Float64x",  "_Float128x",     "_Fract",        "_Accum",   "_Sat",     "linux",         "unix",
    "i386",       "_Pragma",    "main",
});

// The 6502's mnemonics (ACME would assemble a label named like one as the
// instruction) and the register names ca65 reserves.
constexpr auto k6502Reserved = std::to_array<std::string_view>({
    "adc", "and", "asl", "bcc", "bcs", "beq", "bit", "bmi", "bne", "bpl", "brk", "bvc", "bvs", "clc", "cld",
    "cli", "clv", "cmp", "cpx", "cpy", "dec", "dex", "dey", "eor", "inc", "inx", "iny", "jmp", "jsr", "lda",
    "ldx", "ldy", "lsr", "nop", "ora", "pha", "php", "pla", "plp", "rol", "ror", "rti", "rts", "sbc", "sec",
    "sed", "sei", "sta", "stx", "sty", "tax", "tay", "tsx", "txa", "txs", "tya", "a",   "x",   "y",   "z",
});

// What pasmo takes for an instruction, register, condition, operator or
// directive rather than a label.
constexpr auto kZ80Reserved = std::to_array<std::string_view>({
    "adc",    "add",   "and",     "bit",    "call",  "ccf",  "cp",   "cpd",  "cpdr",  "cpi",   "cpir", "cpl",
    "daa",    "dec",   "di",      "djnz",   "ei",    "ex",   "exx",  "halt", "im",    "in",    "inc",  "ind",
    "indr",   "ini",   "inir",    "jp",     "jr",    "ld",   "ldd",  "lddr", "ldi",   "ldir",  "neg",  "nop",
    "or",     "otdr",  "otir",    "out",    "outd",  "outi", "pop",  "push", "res",   "reti",  "retn", "rl",
    "rla",    "rlc",   "rlca",    "rld",    "rr",    "rra",  "rrc",  "rrca", "rrd",   "rst",   "sbc",  "scf",
    "set",    "sla",   "sll",     "sra",    "srl",   "sub",  "xor",  "a",    "b",     "c",     "d",    "e",
    "h",      "l",     "i",       "r",      "af",    "bc",   "de",   "hl",   "ix",    "iy",    "sp",   "ixh",
    "ixl",    "iyh",   "iyl",     "nz",     "z",     "nc",   "po",   "pe",   "p",     "m",     "high", "low",
    "mod",    "not",   "shl",     "shr",    "eq",    "ne",   "lt",   "le",   "gt",    "ge",    "nul",  "defined",
    "org",    "equ",   "defl",    "db",     "dw",    "ds",   "defb", "defw", "defs",  "defm",  "end",  "if",
    "else",   "endif", "include", "incbin", "macro", "endm", "rept", "irp",  "exitm", "local", "proc", "endp",
    "public",
});

bool IsPlainChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lowered;
}

// C is case-sensitive; the assemblers read mnemonics in any case.
bool IsReserved(SourceLanguage language, std::string_view symbol) {
    const auto contains = [](const auto& words, std::string_view word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    switch (language) {
        case SourceLanguage::C:
            return contains(kCReserved, symbol);
        case SourceLanguage::Ca65:
        case SourceLanguage::Acme:
            return contains(k6502Reserved, Lowered(symbol));
        case SourceLanguage::Z80:
            return contains(kZ80Reserved, Lowered(symbol));
    }
    return false;
}

// A value of digits hex digits as the language writes numbers.
std::string HexText(SourceLanguage language, unsigned value, int digits) {
    constexpr std::string_view kUpper = "0123456789ABCDEF";
    constexpr std::string_view kLower = "0123456789abcdef";
    const auto spelled = [&](std::string_view alphabet) {
        std::string text;
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += alphabet[value >> shift & 15];
        return text;
    };
    switch (language) {
        case SourceLanguage::C:
            return "0x" + spelled(kUpper);
        case SourceLanguage::Ca65:
            return "$" + spelled(kUpper);
        case SourceLanguage::Acme:
            return "$" + spelled(kLower);
        case SourceLanguage::Z80:
            // A number must start with a digit, or it would read as a name.
            return (value >> (4 * (digits - 1)) >= 0xA ? "0" : "") + spelled(kUpper) + "H";
    }
    return spelled(kUpper);
}

// A map row is written in lines of at most this many values: z80asm drops
// the line after one of exactly 299 characters without a word, which rows
// of 64 or 80 values can reach.
constexpr std::size_t kMapValuesPerLine = 16;

// One line of data and what its comment says.
struct DataLine {
    std::span<const std::uint8_t> bytes;
    std::string comment;
};

// A line's values: bytes, or words of two bytes each, the low byte first.
std::string JoinedValues(SourceLanguage language, std::span<const std::uint8_t> bytes, bool words) {
    const std::string_view separator = language == SourceLanguage::C ? ", " : ",";
    std::string text;
    const std::size_t step = words ? 2 : 1;
    for (std::size_t i = 0; i + step <= bytes.size(); i += step) {
        if (i > 0) text += separator;
        text += words ? HexText(language, unsigned(bytes[i] | bytes[i + 1] << 8), 4) : HexText(language, bytes[i], 2);
    }
    return text;
}

// The data directive of bytes or of 16-bit words.
std::string_view Directive(SourceLanguage language, bool words) {
    switch (language) {
        case SourceLanguage::C:
            return words ? "const unsigned short " : "const unsigned char ";
        case SourceLanguage::Ca65:
            return words ? ".word " : ".byte ";
        case SourceLanguage::Acme:
            return words ? "!word " : "!byte ";
        case SourceLanguage::Z80:
            return words ? "DEFW " : "DEFB ";
    }
    return {};
}

std::string SourceText(SourceLanguage language, const WriteOptions& options, std::string_view description,
                       std::span<const DataLine> lines, bool words = false, std::string_view suffix = {}) {
    const std::string symbol = SourceSymbol(language, options.name) + std::string(suffix);
    std::size_t total = 0;
    for (const DataLine& line : lines) total += line.bytes.size() / (words ? 2 : 1);
    const std::string directive(Directive(language, words));
    std::string text;
    switch (language) {
        case SourceLanguage::C:
            text += "/* " + std::string(description) + " */\n";
            text += std::string(options.headerFile ? "static " : "") + directive + symbol + "[" +
                    std::to_string(total) + "] = {\n";
            for (const DataLine& line : lines)
                text += "    " + JoinedValues(language, line.bytes, words) + ", /* " + line.comment + " */\n";
            text += "};\n";
            return text;
        case SourceLanguage::Ca65:
            text += "; " + std::string(description) + "\n";
            text += "        .export " + symbol + "\n" + symbol + ":\n";
            break;
        case SourceLanguage::Acme:
            text += "; " + std::string(description) + "\n" + symbol + "\n";
            break;
        case SourceLanguage::Z80:
            text += "; " + std::string(description) + "\n" + symbol + ":\n";
            break;
    }
    for (const DataLine& line : lines)
        text += "        " + directive + JoinedValues(language, line.bytes, words) + " ; " + line.comment + "\n";
    return text;
}

// "65 'A'"; a code the machine shows no character for (graphics) just "7".
std::string GlyphComment(const CharacterMapping& mapping, CharCode code) {
    std::string comment = std::to_string(code);
    const std::u32string chars = CharsForCode(mapping, code);
    if (!chars.empty()) comment += " '" + QString::fromUcs4(chars.data(), 1).toStdString() + "'";
    return comment;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::string SourceSymbol(SourceLanguage language, std::string_view name) {
    std::string symbol;
    for (const char c : name) {
        // A UTF-8 character becomes one "_", from its lead byte, and a run
        // of "_" one "_".
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        const char kept = IsPlainChar(c) ? c : '_';
        if (kept != '_' || !symbol.ends_with('_')) symbol += kept;
    }
    // A name with nothing left to read ("шрифт" is "_") is the default one.
    if (symbol.find_first_not_of('_') == std::string::npos) symbol = "font";
    if (symbol[0] >= '0' && symbol[0] <= '9') symbol.insert(0, "data_");
    if (IsReserved(language, symbol)) symbol += '_';
    return symbol;
}

std::vector<std::uint8_t> WriteGlyphSource(SourceLanguage language, const GlyphTable& glyphs,
                                           const WriteOptions& options) {
    const int first = options.first;
    const int count = std::min(options.count, kGlyphCount - first);
    if (count < 1) return {};
    std::vector<DataLine> lines;
    for (int code = first; code < first + count; ++code)
        lines.push_back({std::span(glyphs).subspan(std::size_t(code) * kGlyphBytes, kGlyphBytes),
                         GlyphComment(options.mapping, CharCode(code))});
    const std::string description = "tilbex font: glyphs " + std::to_string(first) + " to " +
                                    std::to_string(first + count - 1) +
                                    " of 8x8 pixels, 8 bytes each, row 0 first, bit 7 the leftmost pixel";
    return Bytes(SourceText(language, options, description, lines));
}

std::vector<std::uint8_t> WriteGroupedSource(SourceLanguage language, const SourceGroups& data,
                                             const WriteOptions& options) {
    const std::size_t valueBytes = data.words ? 2 : 1;
    const std::size_t groupBytes = data.groupValues * valueBytes;
    if (groupBytes == 0 || data.bytes.empty() || data.bytes.size() % groupBytes != 0) return {};
    std::vector<DataLine> lines;
    for (std::size_t group = 0; group * groupBytes < data.bytes.size(); ++group) {
        const auto values = data.bytes.subspan(group * groupBytes, groupBytes);
        for (std::size_t first = 0; first < data.groupValues; first += kMapValuesPerLine) {
            const std::size_t count = std::min(kMapValuesPerLine, data.groupValues - first);
            std::string comment = std::string(data.group) + " " + std::to_string(group);
            if (count < data.groupValues)
                comment += ", " + std::string(data.part) + " " + std::to_string(first) + "-" +
                           std::to_string(first + count - 1);
            lines.push_back({values.subspan(first * valueBytes, count * valueBytes), std::move(comment)});
        }
    }
    return Bytes(SourceText(language, options, data.description, lines, data.words));
}

std::vector<std::uint8_t> WriteMapSource(SourceLanguage language, const MapScreen& map, const WriteOptions& options) {
    if (map.cols < 1 || map.rows < 1 || map.codes.size() < std::size_t(map.cols) * std::size_t(map.rows)) return {};
    const std::string description = "tilbex character map: " + std::to_string(map.cols) + "x" +
                                    std::to_string(map.rows) + " cells, " + std::string(map.values) + ", row by row";
    std::vector<std::uint8_t> text = WriteGroupedSource(
        language,
        {map.codes.first(std::size_t(map.cols) * std::size_t(map.rows)), false, std::size_t(map.cols), "row",
         "columns", description},
        options);
    if (map.registers) {
        const DataLine registers{*map.registers, "$D021 $D022 $D023 $D024"};
        const std::vector<std::uint8_t> more =
            Bytes(SourceText(language, options, "C64 colour registers: background, then the three shared colours",
                             std::span(&registers, 1), false, "_registers"));
        text.insert(text.end(), more.begin(), more.end());
    }
    return text;
}

}  // namespace tilbex
