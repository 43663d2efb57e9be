/*
 * Checks the translation between Unicode characters and the 256 codes of a character set, in both
 * directions. Hand-written rows pin single characters under the built-in mappings. Sweeps over
 * codes and characters then check that CodeForTypedChar and CharsForCode agree, and that two code
 * pages match glibc's iconv. Further tests build a FontCharacters table of their own, use it as a
 * mapping and turn it into bytes and back. The tests share no state, so they can run alone or in
 * any order.
 */
#include <iconv.h>

#include <QtTest>
#include <array>
#include <optional>

#include "charset_presets.h"
#include "text_codes.h"

using namespace tilbex;

// Test-data columns carry their values as QVariant, so the enum is registered with Qt's meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TextMapping)

namespace {

// Lies outside 0..255, so it cannot be mistaken for a code. 0 would not do: it is a real code, the
// C64 "@" for one.
constexpr int kNone = -1;

// Takes a built-in TextMapping as well as a font's own table, since both convert to
// CharacterMapping. The optional is folded into one int so that "no code" can stand in a data
// column beside real codes.
int CodeOr(const CharacterMapping& mapping, char32_t typed) {
    const std::optional<CharCode> code = CodeForTypedChar(mapping, typed);
    // Tests whether there is a value, not the value itself, so a found code 0 comes back as 0 and
    // not as kNone.
    return code ? int(*code) : kNone;
}

// Goes through UTF-32 so that a character beyond U+FFFF is one element and not half a surrogate
// pair. An empty text gives 0, and anything after the first character is ignored.
char32_t OnlyChar(const QString& text) { return text.toUcs4().value(0); }

// The character glibc's converter gives for one byte of a code page, or 0.
char32_t DecodeByIconv(const char* codePage, int code) {
    // The target encoding comes first, the source second. Naming the byte order keeps glibc from
    // writing a byte order mark, which would fill the four bytes of out before the character
    // itself.
    const iconv_t cd = iconv_open("UTF-32LE", codePage);
    // An unknown code page gives the same 0 as a byte that cannot be decoded; the caller reports
    // both alike.
    if (cd == iconv_t(-1)) return 0;
    char in = char(code);
    unsigned char out[4] = {};
    // iconv moves the pointers and counts down the sizes it is given, so it gets separate
    // variables rather than the buffers.
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    // outLeft reaches 0 only if four bytes were written, which is exactly one UTF-32 character.
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != std::size_t(-1) && outLeft == 0;
    iconv_close(cd);
    // Puts the little-endian bytes together by hand, so the result does not depend on the host's
    // byte order. Byte 130 of CP437 gives E9 00 00 00, which becomes U+00E9, é.
    return ok ? char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24) : 0;
}

}  // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the rows for the slot of the same name, which then runs once a row.
class TextCodesTest : public QObject {
    Q_OBJECT
private slots:
    void typedCharacters_data() {
        QTest::addColumn<TextMapping>("mapping");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        using enum TextMapping;
        QTest::newRow("437 A") << Cp437 << "A" << 65;
        QTest::newRow("437 a") << Cp437 << "a" << 97;
        QTest::newRow("437 é") << Cp437 << "é" << 130;
        QTest::newRow("437 light shade") << Cp437 << "░" << 176;
        QTest::newRow("437 smile") << Cp437 << "☺" << 1;
        QTest::newRow("437 house") << Cp437 << "⌂" << 127;
        QTest::newRow("437 full block") << Cp437 << "█" << 219;
        // The no-break space has a code of its own, 255, apart from the ordinary space at 32.
        QTest::newRow("437 no-break space") << Cp437 << "\u00A0" << 255;
        QTest::newRow("437 has no euro") << Cp437 << "€" << kNone;
        QTest::newRow("437 has no Cyrillic") << Cp437 << "Ж" << kNone;
        QTest::newRow("437 tab") << Cp437 << "\t" << kNone;
        QTest::newRow("866 A") << Ibm866 << "A" << 65;
        // This А is the Cyrillic letter and lands on 128, while the Latin A in the row above lands
        // on 65. The two look the same in the source, so take care when editing or retyping these
        // rows.
        QTest::newRow("866 Cyrillic А") << Ibm866 << "А" << 128;
        QTest::newRow("866 Ж") << Ibm866 << "Ж" << 134;
        QTest::newRow("866 Я") << Ibm866 << "Я" << 159;
        QTest::newRow("866 а") << Ibm866 << "а" << 160;
        QTest::newRow("866 п") << Ibm866 << "п" << 175;
        // The small letters lie in two runs: а to п fill 160..175, then р to я go on at 224..239.
        // The shades and box characters lie between, beginning with ░ at 176.
        QTest::newRow("866 р") << Ibm866 << "р" << 224;
        QTest::newRow("866 я") << Ibm866 << "я" << 239;
        // Code page 866 has Ё and ё at 240 and 241. This set keeps ≡ at 240, as code page 437
        // does, and has the two letters at 252 and 253.
        QTest::newRow("866 Ё") << Ibm866 << "Ё" << 252;
        QTest::newRow("866 ё") << Ibm866 << "ё" << 253;
        QTest::newRow("866 keeps ≡") << Ibm866 << "≡" << 240;
        QTest::newRow("866 light shade") << Ibm866 << "░" << 176;
        QTest::newRow("866 has no é") << Ibm866 << "é" << kNone;
        QTest::newRow("Spectrum A") << ZxSpectrum << "A" << 65;
        QTest::newRow("Spectrum a") << ZxSpectrum << "a" << 97;
        QTest::newRow("Spectrum pound") << ZxSpectrum << "£" << 96;
        QTest::newRow("Spectrum copyright") << ZxSpectrum << "©" << 127;
        QTest::newRow("Spectrum caret") << ZxSpectrum << "^" << 94;
        // Two characters may share a code: the caret and the up arrow both type as 94.
        QTest::newRow("Spectrum up arrow") << ZxSpectrum << "↑" << 94;
        QTest::newRow("Spectrum tilde") << ZxSpectrum << "~" << 126;
        // The backtick's ASCII number, 96, belongs to the pound sign here, so the backtick has no
        // code at all.
        QTest::newRow("Spectrum backtick") << ZxSpectrum << "`" << kNone;
        // From @ to ] the screen code is the ASCII number less 64: @ is 64 - 64 = 0 and Z is 90 -
        // 64 = 26. £ stands at 28 in place of the backslash. Space to ? keep their ASCII numbers,
        // and small letters fall on the capitals.
        QTest::newRow("C64 @") << C64ScreenCodes << "@" << 0;
        QTest::newRow("C64 A") << C64ScreenCodes << "A" << 1;
        QTest::newRow("C64 a") << C64ScreenCodes << "a" << 1;
        QTest::newRow("C64 Z") << C64ScreenCodes << "Z" << 26;
        QTest::newRow("C64 [") << C64ScreenCodes << "[" << 27;
        QTest::newRow("C64 pound") << C64ScreenCodes << "£" << 28;
        QTest::newRow("C64 ]") << C64ScreenCodes << "]" << 29;
        QTest::newRow("C64 left arrow") << C64ScreenCodes << "←" << 31;
        QTest::newRow("C64 caret as up arrow") << C64ScreenCodes << "^" << 30;
        QTest::newRow("C64 underscore as left arrow") << C64ScreenCodes << "_" << 31;
        QTest::newRow("C64 space") << C64ScreenCodes << " " << 32;
        QTest::newRow("C64 0") << C64ScreenCodes << "0" << 48;
        QTest::newRow("C64 ?") << C64ScreenCodes << "?" << 63;
        QTest::newRow("C64 has no {") << C64ScreenCodes << "{" << kNone;
        QTest::newRow("C64 has no é") << C64ScreenCodes << "é" << kNone;
        // ASCII 32..95 moves down by 32, so space becomes 0 and _ becomes 95 - 32 = 63. Small
        // letters keep their numbers, so unlike on the C64 a and A are different codes.
        QTest::newRow("Atari space") << AtariInternal << " " << 0;
        QTest::newRow("Atari !") << AtariInternal << "!" << 1;
        QTest::newRow("Atari 0") << AtariInternal << "0" << 16;
        QTest::newRow("Atari A") << AtariInternal << "A" << 33;
        QTest::newRow("Atari _") << AtariInternal << "_" << 63;
        QTest::newRow("Atari a") << AtariInternal << "a" << 97;
        QTest::newRow("Atari z") << AtariInternal << "z" << 122;
        QTest::newRow("Atari bar") << AtariInternal << "|" << 124;
        QTest::newRow("Atari has no backtick") << AtariInternal << "`" << kNone;
        QTest::newRow("Atari has no ~") << AtariInternal << "~" << kNone;
        QTest::newRow("Atari has no pound") << AtariInternal << "£" << kNone;
        // The order is the machine's own and no fixed shift of ASCII: punctuation comes first, the
        // digits fill 28..37 and the letters 38..63.
        QTest::newRow("ZX80 space") << Zx80 << " " << 0;
        QTest::newRow("ZX80 quote") << Zx80 << "\"" << 1;
        QTest::newRow("ZX80 pound") << Zx80 << "£" << 12;
        QTest::newRow("ZX80 ?") << Zx80 << "?" << 15;
        QTest::newRow("ZX80 =") << Zx80 << "=" << 22;
        QTest::newRow("ZX80 .") << Zx80 << "." << 27;
        QTest::newRow("ZX80 0") << Zx80 << "0" << 28;
        QTest::newRow("ZX80 9") << Zx80 << "9" << 37;
        QTest::newRow("ZX80 A") << Zx80 << "A" << 38;
        QTest::newRow("ZX80 a") << Zx80 << "a" << 38;
        QTest::newRow("ZX80 Z") << Zx80 << "Z" << 63;
        QTest::newRow("ZX80 has no !") << Zx80 << "!" << kNone;
        QTest::newRow("ZX80 has no @") << Zx80 << "@" << kNone;
        QTest::newRow("KOI-7 A") << Koi7 << "A" << 65;
        // Code 97 is the Cyrillic А in this set, so a Latin a cannot keep its ASCII number and
        // goes to the Latin capital at 65.
        QTest::newRow("KOI-7 Latin a as capital") << Koi7 << "a" << 65;
        QTest::newRow("KOI-7 _") << Koi7 << "_" << 95;
        QTest::newRow("KOI-7 dollar") << Koi7 << "$" << 36;
        QTest::newRow("KOI-7 currency sign") << Koi7 << "¤" << 36;
        // The Cyrillic capitals do not follow the alphabet: Ю is 96, А 97 and Ц 99. Small Cyrillic
        // letters type as these capitals.
        QTest::newRow("KOI-7 Ю") << Koi7 << "Ю" << 96;
        QTest::newRow("KOI-7 А") << Koi7 << "А" << 97;
        QTest::newRow("KOI-7 а as capital") << Koi7 << "а" << 97;
        QTest::newRow("KOI-7 Ц") << Koi7 << "Ц" << 99;
        QTest::newRow("KOI-7 Я") << Koi7 << "Я" << 113;
        QTest::newRow("KOI-7 ж as capital") << Koi7 << "ж" << 118;
        QTest::newRow("KOI-7 Ч") << Koi7 << "Ч" << 126;
        QTest::newRow("KOI-7 has no Ъ") << Koi7 << "Ъ" << kNone;
        QTest::newRow("KOI-7 has no Ё") << Koi7 << "Ё" << kNone;
        QTest::newRow("KOI-7 has no {") << Koi7 << "{" << kNone;
    }
    void typedCharacters() {
        QFETCH(TextMapping, mapping);
        QFETCH(QString, typed);
        QFETCH(int, code);
        QCOMPARE(CodeOr(mapping, OnlyChar(typed)), code);
    }

    // A font's own table decides alone: typing takes the lowest code that
    // lists a character (no capitals for small letters), naming skips what
    // a lower code lists, reading gives a code's first character, "?" for
    // none.
    void fontTableDecides() {
        FontCharacters table;
        table.codes[0] = {U"©"};
        table.codes[3] = {U"¯", U"ˉ"};
        // The second entry is a sequence of two code points, the others are single characters. Å
        // is listed here and again under 66, to show which code wins.
        table.codes[65] = {U"A", U"A\u0301", U"Å"};
        table.codes[66] = {U"Å", U"B"};
        const CharacterMapping mapping(table);
        QCOMPARE(CodeOr(mapping, U'©'), 0);
        QCOMPARE(CodeOr(mapping, U'ˉ'), 3);
        QCOMPARE(CodeOr(mapping, U'Å'), 65);
        QCOMPARE(CodeOr(mapping, U'a'), kNone);
        // The accent occurs only inside a sequence, and a part of a sequence cannot be typed
        // alone.
        QCOMPARE(CodeOr(mapping, U'\u0301'), kNone);
        QCOMPARE(CharsForCode(mapping, 3), std::u32string(U"¯ˉ"));
        // Å is left out because 65 already lists it. The next line still reads 66 as Å, since
        // reading takes the code's first entry whatever lower codes list.
        QCOMPARE(CharsForCode(mapping, 66), std::u32string(U"B"));
        QCOMPARE(TextCharForCode(mapping, 66), U'Å');
        QCOMPARE(TextCharForCode(mapping, 1), U'?');
        QVERIFY(FontCharactersOf(mapping) == table);
    }

    // The table's bytes are a PSF2 font's: UTF-8 characters, each sequence
    // after FE, FF after each code; bytes of any other shape are no table.
    void fontTableBytes() {
        FontCharacters table;
        table.codes[0] = {U"\u00A9"};
        table.codes[1] = {U"x", U"e\u0301"};
        table.codes[255] = {U"\U0001FB82", U"\u20AC"};
        const std::vector<std::uint8_t> bytes = FontCharacterBytes(table);
        // Code 0 gives C2 A9 FF, code 1 gives x, FE, e with its accent CC 81, then FF. The tenth
        // byte is the lone FF of the empty code 2.
        QCOMPARE(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10),
                 (std::vector<std::uint8_t>{0xC2, 0xA9, 0xFF, 'x', 0xFE, 'e', 0xCC, 0x81, 0xFF, 0xFF}));
        // 2 + 1 for code 0, 5 + 1 for code 1, one FF for each of the 253 empty codes 2..254, and 4
        // + 3 + 1 for code 255: 270 bytes.
        QCOMPARE(bytes.size(), std::size_t(2 + 1 + 5 + 1 + 253 + 7 + 1));
        const auto parsed = ParseFontCharacterBytes(bytes, kGlyphCount);
        QVERIFY(parsed);
        QVERIFY(std::equal(parsed->begin(), parsed->end(), table.codes.begin()));
        // In order: one terminator short of 256 codes, a two-byte character cut off, an overlong
        // form of U+0000 and a surrogate. The short ones hold one FF and are parsed for one code,
        // so only their UTF-8 can be the reason for refusal.
        for (const std::vector<std::uint8_t>& broken :
             {std::vector<std::uint8_t>(255, 0xFF), {0xC2, 0xFF}, {0xC0, 0x80, 0xFF}, {0xED, 0xA0, 0x80, 0xFF}})
            QVERIFY(!ParseFontCharacterBytes(broken, broken.size() < 255 ? 1 : 256));
    }

    // A control character must not be taken for the picture at its number: 127 is the house in
    // Cp437 and © in ZxSpectrum, yet typing U+007F gives no code. U+0000 matters too, being what
    // OnlyChar returns for an empty text.
    void nulAndControlCharactersGiveNothing() {
        for (TextMapping m :
             {TextMapping::Cp437, TextMapping::Ibm866, TextMapping::ZxSpectrum, TextMapping::JupiterAce, TextMapping::C64ScreenCodes,
              TextMapping::AtariInternal, TextMapping::Zx80, TextMapping::Koi7})
            for (char32_t c : {U'\0', U'\b', U'\n', U'\r', U'\x1b', U'\x7f'}) QCOMPARE(CodeOr(m, c), kNone);
    }

    // Whatever is typed under a preset lands on a code whose glyph is that
    // character in the preset's own data.
    void typedLetterShowsItsGlyph_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("rows");
        // The numbers are the glyph's rows from the top, one byte each with a bit a pixel: 24 is
        // 00011000, the tip of the A.
        QTest::newRow("IBM PC CGA A") << "ibm-pc-cga" << "A" << QList<int>{24, 36, 66, 66, 126, 66, 66, 0};
        QTest::newRow("IBM PC CGA light shade") << "ibm-pc-cga" << "░" << QList<int>{34, 136, 34, 136, 34, 136, 34, 136};
        QTest::newRow("C64 CAPS a") << "c64-caps" << "a" << QList<int>{24, 60, 102, 126, 102, 102, 102, 0};
        QTest::newRow("C64 CAPS @") << "c64-caps" << "@" << QList<int>{60, 102, 110, 110, 96, 98, 60, 0};
        QTest::newRow("Atari XL A") << "atari-xl" << "A" << QList<int>{0, 24, 60, 102, 102, 126, 102, 0};
        QTest::newRow("Atari XL a") << "atari-xl" << "a" << QList<int>{0, 0, 60, 6, 62, 102, 62, 0};
        // The Cyrillic and the Latin A are drawn differently in this preset, so this row and the
        // next would fail if one letter landed on the other's code.
        QTest::newRow("IBM PC 866 А") << "ibm-pc-866" << "А" << QList<int>{62, 66, 130, 130, 254, 130, 130, 0};
        QTest::newRow("IBM PC 866 A") << "ibm-pc-866" << "A" << QList<int>{48, 72, 132, 132, 252, 132, 132, 0};
        QTest::newRow("ZX Spectrum ©") << "zx-spectrum" << "©" << QList<int>{60, 66, 153, 161, 161, 153, 66, 60};
        QTest::newRow("ZX80 a") << "zx80" << "a" << QList<int>{0, 62, 65, 65, 127, 65, 65, 0};
        QTest::newRow("Microsha a") << "microsha" << "a" << QList<int>{4, 10, 17, 17, 31, 17, 17, 0};
        QTest::newRow("Jupiter Ace £") << "jupiter-ace" << "£" << QList<int>{0, 28, 34, 120, 32, 32, 126, 0};
    }
    void typedLetterShowsItsGlyph() {
        QFETCH(QString, machine);
        QFETCH(QString, typed);
        QFETCH(QList<int>, rows);
        // The preset found is used without a test for null, so the machine column must name one
        // that exists.
        const std::optional<CharCode> code = CodeForTypedChar(FindPresetByName(machine.toStdString())->mapping, OnlyChar(typed));
        QVERIFY(code);
        // Glyphs lie one after another in code order, kGlyphBytes each. The C64 a has code 1, so
        // its rows begin one glyph into the data.
        const auto data = FindPresetByName(machine.toStdString())->glyphData.subspan(*code * kGlyphBytes, kGlyphBytes);
        QCOMPARE(QList<int>(data.begin(), data.end()), rows);
    }

    // What the exports name a code by: the machine's own character first,
    // then what else typing takes for it.
    void codesShowTheirCharacters_data() {
        QTest::addColumn<TextMapping>("mapping");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("chars");
        using enum TextMapping;
        QTest::newRow("437 0") << Cp437 << 0 << "";
        QTest::newRow("437 smile") << Cp437 << 1 << "☺";
        QTest::newRow("437 A") << Cp437 << 65 << "A";
        QTest::newRow("437 box, also an eighth block") << Cp437 << 179 << "│🭲";
        QTest::newRow("437 no-break space") << Cp437 << 255 << "\u00A0";
        QTest::newRow("866 Ё") << Ibm866 << 252 << "Ё";
        QTest::newRow("C64 @") << C64ScreenCodes << 0 << "@";
        QTest::newRow("C64 A") << C64ScreenCodes << 1 << "Aa";
        QTest::newRow("C64 up arrow") << C64ScreenCodes << 30 << "↑^";
        QTest::newRow("C64 spade") << C64ScreenCodes << 65 << "♠";
        QTest::newRow("C64 line shown lower too") << C64ScreenCodes << 67 << "";
        // 129 is the A of code 1 plus 128. Typing A gives 1, so the reversed form names nothing.
        QTest::newRow("C64 reversed A") << C64ScreenCodes << 129 << "";
        QTest::newRow("Spectrum up arrow") << ZxSpectrum << 94 << "↑^";
        QTest::newRow("Spectrum pound") << ZxSpectrum << 96 << "£";
        QTest::newRow("Spectrum a") << ZxSpectrum << 97 << "a";
        QTest::newRow("Spectrum quadrants") << ZxSpectrum << 129 << "▝";
        QTest::newRow("Atari A") << AtariInternal << 33 << "A";
        QTest::newRow("Atari heart") << AtariInternal << 64 << "♥";
        QTest::newRow("ZX80 A") << Zx80 << 38 << "Aa";
        QTest::newRow("KOI-7 currency") << Koi7 << 36 << "¤$";
        QTest::newRow("KOI-7 Ю") << Koi7 << 96 << "Юю";
    }
    void codesShowTheirCharacters() {
        QFETCH(TextMapping, mapping);
        QFETCH(int, code);
        QFETCH(QString, chars);
        const std::u32string found = CharsForCode(mapping, CharCode(code));
        QCOMPARE(QString::fromUcs4(found.data(), qsizetype(found.size())), chars);
    }

    // Both directions come from one table: every character typed gives a
    // code that names it, and every character a code names types as it.
    void typingAndNamingAgree() {
        // The first loop also rules out a character named by two codes, because it can type as
        // only one of them.
        for (TextMapping m :
             {TextMapping::Cp437, TextMapping::Ibm866, TextMapping::ZxSpectrum, TextMapping::JupiterAce, TextMapping::C64ScreenCodes,
              TextMapping::AtariInternal, TextMapping::Zx80, TextMapping::Koi7}) {
            std::array<std::u32string, kGlyphCount> named;
            for (int code = 0; code < kGlyphCount; ++code) {
                named[std::size_t(code)] = CharsForCode(m, CharCode(code));
                for (const char32_t c : named[std::size_t(code)]) QCOMPARE(CodeOr(m, c), code);
            }
            // Covers U+0000 to U+FFFF. Characters above, such as the 🭲 of Cp437, are checked only
            // by the loop over the names.
            for (char32_t c = 0; c < 0x10000; ++c)
                if (const std::optional<CharCode> code = CodeForTypedChar(m, c))
                    QVERIFY2(named[*code].find(c) != std::u32string::npos,
                             qPrintable(QStringLiteral("U+%1 types as %2, which does not name it")
                                            .arg(quint32(c), 4, 16, QLatin1Char('0'))
                                            .arg(*code)));
        }
    }

    void noMachineUsesTheDefault() {
        QCOMPARE(MappingOf(nullptr), kDefaultTextMapping);
        // Pins the constant itself; the line above would still pass if the default were changed.
        QCOMPARE(kDefaultTextMapping, TextMapping::Cp437);
    }

    // glibc's converters are an independent copy of the two code pages; they
    // read 0..31 and 127 as control characters, and the built-in 866 set
    // differs from code page 866 from 240 on.
    void codePagesAgreeWithIconv_data() {
        QTest::addColumn<TextMapping>("mapping");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("437 ASCII") << TextMapping::Cp437 << "CP437" << 32 << 126;
        QTest::newRow("437 upper half") << TextMapping::Cp437 << "CP437" << 128 << 255;
        QTest::newRow("866 ASCII") << TextMapping::Ibm866 << "CP866" << 32 << 126;
        QTest::newRow("866 letters and boxes") << TextMapping::Ibm866 << "CP866" << 128 << 239;
    }
    void codePagesAgreeWithIconv() {
        QFETCH(TextMapping, mapping);
        QFETCH(QString, codePage);
        QFETCH(int, first);
        QFETCH(int, last);
        for (int code = first; code <= last; ++code) {
            // The temporary QByteArray lives until the end of this statement, so the pointer is
            // valid throughout the call.
            const char32_t c = DecodeByIconv(codePage.toLatin1().constData(), code);
            // Kept apart from the comparison below, so that a converter iconv does not have is
            // reported as such and not as a wrong mapping.
            QVERIFY2(c != 0, qPrintable(QStringLiteral("iconv cannot decode %1 of %2").arg(code).arg(codePage)));
            QCOMPARE(CodeOr(mapping, c), code);
        }
    }
};

// Runs the tests without an application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TextCodesTest)
#include "test_text_codes.moc"
