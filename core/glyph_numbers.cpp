#include "glyph_numbers.h"

#include <optional>

#include "glyph_table.h"

namespace tilbex {

namespace {

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view StripPunctuation(std::string_view token) {
    constexpr std::string_view kOpening = "{([";
    constexpr std::string_view kClosing = "})];";
    while (!token.empty() && kOpening.find(token.front()) != std::string_view::npos) token.remove_prefix(1);
    while (!token.empty() && kClosing.find(token.back()) != std::string_view::npos) token.remove_suffix(1);
    return token;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The byte that digits spell in the base, or nothing when they spell no
// byte: empty, another character, or above 255.
std::optional<std::uint8_t> ByteInBase(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c);
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        if (value > 255) return std::nullopt;
    }
    return std::uint8_t(value);
}

std::optional<std::uint8_t> ByteOf(std::string_view token) {
    if (token.starts_with('$')) return ByteInBase(token.substr(1), 16);
    if (token.starts_with('%')) return ByteInBase(token.substr(1), 2);
    if (token.starts_with("0x") || token.starts_with("0X")) return ByteInBase(token.substr(2), 16);
    return ByteInBase(token, 10);
}

}  // namespace

std::vector<std::uint8_t> GlyphBytesFromText(std::string_view text, std::size_t maxGlyphs) {
    std::vector<std::uint8_t> bytes;
    const std::size_t maxBytes = maxGlyphs * kGlyphBytes;
    std::size_t at = 0;
    while (at < text.size() && bytes.size() < maxBytes) {
        while (at < text.size() && IsSeparator(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        if (const std::optional<std::uint8_t> byte = ByteOf(StripPunctuation(text.substr(at, end - at))))
            bytes.push_back(*byte);
        at = end;
    }
    bytes.resize(bytes.size() / kGlyphBytes * kGlyphBytes);
    return bytes;
}

}  // namespace tilbex
