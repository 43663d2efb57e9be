#include "glyph_numbers.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "glyph_table.h"

namespace tilbex {

namespace {

// Where the numbers go, up to the room the caller has.
struct ByteSink {
    std::vector<std::uint8_t> bytes;
    std::size_t maxBytes = 0;

    bool full() const { return bytes.size() >= maxBytes; }
    void take(std::uint8_t byte) {
        if (!full()) bytes.push_back(byte);
    }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool IsSeparator(char c) { return c == ',' || IsBlank(c); }
bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view StripPunctuation(std::string_view token) {
    constexpr std::string_view kOpening = "{([";
    constexpr std::string_view kClosing = "})]";
    while (!token.empty() && kOpening.find(token.front()) != std::string_view::npos) token.remove_prefix(1);
    while (!token.empty() && kClosing.find(token.back()) != std::string_view::npos) token.remove_suffix(1);
    return token;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// What digits spell in the base, 256 standing for anything larger; nothing
// when they spell no number: empty, or another character.
std::optional<int> ValueInBase(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c);
        if (digit >= base) return std::nullopt;
        value = std::min(value * base + digit, 256);
    }
    return value;
}

// Decimal, $hex (6502 assemblers), 0xhex (C), hex with an H after it
// beginning with a digit (Z80 assemblers: 0FFH) or %binary.
std::optional<int> NumberValue(std::string_view token) {
    if (token.starts_with('$')) return ValueInBase(token.substr(1), 16);
    if (token.starts_with('%')) return ValueInBase(token.substr(1), 2);
    if (token.starts_with("0x") || token.starts_with("0X")) return ValueInBase(token.substr(2), 16);
    if (token.size() > 1 && IsDecimalDigit(token.front()) && (token.back() == 'H' || token.back() == 'h'))
        return ValueInBase(token.substr(0, token.size() - 1), 16);
    return ValueInBase(token, 10);
}

void TakeNumber(std::string_view token, ByteSink& sink) {
    const std::optional<int> value = NumberValue(StripPunctuation(token));
    if (value && *value <= 255) sink.take(std::uint8_t(*value));
}

// A line of a BASIC listing starts with its line number, then (after blanks
// or none, as C64 listings have it) a keyword: "10 DATA 60,102" or
// "10DATA60,102". A Z80 or C number that starts the same way ("0FFH",
// "0x3C") is a number.
bool IsBasicLine(std::string_view line) {
    line = TrimBlanks(line);
    std::size_t at = 0;
    while (at < line.size() && IsDecimalDigit(line[at])) ++at;
    if (at == 0) return false;
    const std::size_t digitsEnd = at;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size() || !IsLetter(line[at])) return false;
    if (at > digitsEnd) return true;
    std::size_t wordEnd = at;
    while (wordEnd < line.size() && (IsLetter(line[wordEnd]) || IsDecimalDigit(line[wordEnd]))) ++wordEnd;
    return !NumberValue(line.substr(0, wordEnd));
}

bool StartsWithWord(std::string_view text, std::string_view upperWord) {
    if (text.size() < upperWord.size()) return false;
    for (std::size_t i = 0; i < upperWord.size(); ++i)
        if (char(text[i] & ~0x20) != upperWord[i]) return false;
    return true;
}

// The pieces of text between separator characters that stand outside
// double quotes, as BASIC splits statements at ':' and DATA items at ','.
template <typename Piece>
void ForEachUnquotedPiece(std::string_view text, char separator, Piece piece) {
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] == '"') quoted = !quoted;
        if (at == text.size() || (!quoted && text[at] == separator)) {
            piece(text.substr(start, at - start));
            start = at + 1;
        }
    }
}

// Only the numbers of its DATA statements; a REM statement ends the line.
void ReadBasicLine(std::string_view line, ByteSink& sink) {
    line = TrimBlanks(line);
    std::size_t at = 0;
    while (at < line.size() && IsDecimalDigit(line[at])) ++at;
    bool remark = false;
    ForEachUnquotedPiece(line.substr(at), ':', [&](std::string_view statement) {
        statement = TrimBlanks(statement);
        if (remark || StartsWithWord(statement, "REM")) {
            remark = true;
            return;
        }
        if (!StartsWithWord(statement, "DATA")) return;
        ForEachUnquotedPiece(statement.substr(4), ',',
                             [&](std::string_view item) { TakeNumber(TrimBlanks(item), sink); });
    });
}

// After a quoted text or character that starts at 'at' (C strings and
// characters, assembler character constants): past its closing quote, or at
// the end of the line when it has none (Z80's AF').
std::size_t AfterQuoted(std::string_view line, std::size_t at) {
    const char quote = line[at];
    for (++at; at < line.size(); ++at) {
        if (line[at] == '\\') ++at;
        else if (line[at] == quote) return at + 1;
    }
    return line.size();
}

bool StartsComment(std::string_view line, std::size_t at) {
    return line[at] == ';' || line.substr(at).starts_with("//") || line.substr(at).starts_with("/*");
}

// Program text: numbers standing alone between commas and blanks, outside
// comments and quotes. A C block comment may run on over several lines;
// inComment carries it from one line to the next.
void ReadProgramLine(std::string_view line, bool& inComment, ByteSink& sink) {
    std::size_t at = 0;
    while (at < line.size() && !sink.full()) {
        if (inComment) {
            const std::size_t end = line.find("*/", at);
            if (end == std::string_view::npos) return;
            inComment = false;
            at = end + 2;
        } else if (IsSeparator(line[at])) {
            ++at;
        } else if (line.substr(at).starts_with("/*")) {
            inComment = true;
            at += 2;
        } else if (StartsComment(line, at)) {
            return;  // ';' in assembler, '//' in C: the rest of the line
        } else if (IsQuote(line[at])) {
            at = AfterQuoted(line, at);
        } else {
            std::size_t end = at;
            while (end < line.size() && !IsSeparator(line[end]) && !IsQuote(line[end]) && !StartsComment(line, end))
                ++end;
            TakeNumber(line.substr(at, end - at), sink);
            at = end;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> GlyphBytesFromText(std::string_view text, std::size_t maxGlyphs) {
    ByteSink sink{{}, maxGlyphs * kGlyphBytes};
    bool inComment = false;
    std::size_t start = 0;
    while (start <= text.size() && !sink.full()) {
        const std::size_t end = std::min(text.find_first_of("\n\r", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (!inComment && IsBasicLine(line))
            ReadBasicLine(line, sink);
        else
            ReadProgramLine(line, inComment, sink);
        start = end + 1;
    }
    sink.bytes.resize(sink.bytes.size() / kGlyphBytes * kGlyphBytes);
    return std::move(sink.bytes);
}

}  // namespace tilbex
