/*
 * Checks, for each machine preset, that its glyph bitmaps and its character mapping agree. One
 * side turns a block character's name into a demand of paper, ink or shade per pixel; the other
 * loads the preset into a document and reads its glyph table. The two meet in a comparison limited
 * to the columns the machine shows. The remaining tests take the mapping both ways, from typed
 * character to code and from code to text, partly over all presets and partly against fixed rows
 * of expected codes. Preset names link the data rows to the presets.
 */
#include <QRegularExpression>
#include <QtTest>
#include <array>
#include <optional>

#include "block_names.h"
#include "charset_presets.h"
#include "document.h"
#include "text_codes.h"

using namespace tilbex;

namespace {

// What a block character's name asks of each pixel of a cell.
enum class Pixel { Paper, Ink, Shade };
// Value-initialised pixels are Paper, so whatever a name doesn't mention is demanded blank, not
// left open. Columns count from the first shown one, not from bit 7.
struct Demand {
    std::array<std::array<Pixel, 8>, 8> pixels{};  // [row][column], only the shown columns count
    int shadeInkPer8 = 0;                          // ink pixels per 8 in shaded parts
};

// A character cell as a machine shows it: the Microsha shows the low six
// bits of each row, every other machine all eight.
struct Cell {
    // Offset from the leftmost bit of a row: with 2, the shown columns are the bits 32 down to 1,
    // and bits 128 and 64 are never looked at.
    int firstColumn;
    int columns;
};

Cell CellOf(const CharsetPreset& machine) { return machine.name == "microsha" ? Cell{2, 6} : Cell{0, 8}; }

// Sides of a cell by how many eighths they take; nothing when that many
// eighths are no whole number of pixels.
std::optional<int> Eighths(const QString& fraction, int length) {
    static const QHash<QString, int> kEighths{{"ONE EIGHTH", 1},   {"ONE QUARTER", 2},  {"THREE EIGHTHS", 3},
                                              {"HALF", 4},         {"FIVE EIGHTHS", 5}, {"THREE QUARTERS", 6},
                                              {"SEVEN EIGHTHS", 7}};
    // A phrase missing from the table reads as 0 and gives a size of 0, not nothing. The pattern
    // in DemandOfName lists the same seven phrases, so both lists have to change together.
    const int eighths = kEighths.value(fraction);
    // With 6 columns a HALF is 4 * 6 = 24, so 3 pixels, but a ONE QUARTER is 12, which 8 doesn't
    // divide, so there is no answer. A length of 8 always works.
    if (eighths * length % 8 != 0) return std::nullopt;
    return eighths * length / 8;
}

// Collects a demand from several painting calls. Calls add up, and where they overlap the later
// one wins. A call that returns false has painted nothing itself, but earlier calls remain, so
// callers drop the builder's demand then.
class DemandBuilder {
public:
    explicit DemandBuilder(Cell cell) : cell_(cell) {}
    // The part of side (UPPER, LOWER, LEFT, RIGHT) that takes fraction.
    bool side(const QString& side, const QString& fraction, Pixel what) {
        const bool across = side == "LEFT" || side == "RIGHT";
        // Only the width varies between machines; a cell is always eight rows high, so UPPER and
        // LOWER can't fail for the seven known fractions.
        const auto size = Eighths(fraction, across ? cell_.columns : 8);
        if (!size) return false;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < cell_.columns; ++c) {
                const int at = across ? c : r;
                const int length = across ? cell_.columns : 8;
                // UPPER and LEFT count from the near edge, the other two from the far one. RIGHT
                // HALF of 6 columns has size 3 and takes columns 3 to 5; LOWER ONE EIGHTH takes
                // row 7 alone.
                const bool inside = (side == "UPPER" || side == "LEFT") ? at < *size : at >= length - *size;
                if (inside) demand_.pixels[r][c] = what;
            }
        return true;
    }
    // Takes names such as "UPPER LEFT". Only LOWER and RIGHT are looked for, so any other word
    // counts as upper or left.
    bool quadrant(const QString& name) {
        if (cell_.columns % 2) return false;
        const bool lower = name.startsWith("LOWER");
        const bool right = name.endsWith("RIGHT");
        for (int r = lower ? 4 : 0; r < (lower ? 8 : 4); ++r)
            for (int c = right ? cell_.columns / 2 : 0; c < (right ? cell_.columns : cell_.columns / 2); ++c)
                demand_.pixels[r][c] = Pixel::Ink;
        return true;
    }
    // The index counts from 0 and must stay below 8. All eight positions are painted even in a
    // narrower cell, as Mismatch ignores columns beyond the shown ones.
    void line(bool vertical, int index) {
        for (int i = 0; i < 8; ++i) (vertical ? demand_.pixels[i][index] : demand_.pixels[index][i]) = Pixel::Ink;
    }
    // One density serves the whole demand, so two differently dense shades can't be combined in
    // one glyph.
    void shade(int inkPer8) { demand_.shadeInkPer8 = inkPer8; }
    Demand demand() const { return demand_; }
    Cell cell() const { return cell_; }

private:
    Cell cell_;
    Demand demand_;
};

// The pixels a block character's name defines in a cell, or nothing when
// the cell cannot show them exactly (a sextant's thirds of eight rows).
std::optional<Demand> DemandOfName(const QString& name, Cell cell) {
    DemandBuilder b(cell);
    const QString fraction = "(ONE EIGHTH|ONE QUARTER|THREE EIGHTHS|HALF|FIVE EIGHTHS|THREE QUARTERS|SEVEN EIGHTHS)";
    QRegularExpressionMatch m;
    // Anchors the pattern to the whole name and leaves the captures in m for the branch that
    // follows; the next call overwrites them. The inner group is needed because several patterns
    // have alternatives at top level, where the anchors would otherwise bind only to the first and
    // last.
    const auto match = [&](const QString& pattern) {
        m = QRegularExpression("^(?:" + pattern + ")$").match(name);
        return m.hasMatch();
    };
    // Two halves make the full block because the fraction table has no entry for eight eighths.
    // Both are halves of eight rows, so this works at six columns too.
    if (match("FULL BLOCK"))
        return b.side("UPPER", "HALF", Pixel::Ink) && b.side("LOWER", "HALF", Pixel::Ink) ? std::optional(b.demand())
                                                                                          : std::nullopt;
    if (match("(UPPER|LOWER|LEFT|RIGHT) " + fraction + " BLOCK"))
        return b.side(m.captured(1), m.captured(2), Pixel::Ink) ? std::optional(b.demand()) : std::nullopt;
    if (match("QUADRANT (.+)")) {
        // "UPPER LEFT AND LOWER RIGHT" becomes two quadrants painted into the same demand.
        for (const QString& part : m.captured(1).split(" AND "))
            if (!b.quadrant(part)) return std::nullopt;
        return b.demand();
    }
    if (match("(VERTICAL|HORIZONTAL) ONE EIGHTH BLOCK-(\\d+)")) {
        const bool vertical = m.captured(1) == "VERTICAL";
        // An eighth of six columns is less than a pixel, so vertical lines need the full width.
        // Horizontal ones are a row each and fit every cell.
        if (vertical && cell.columns != 8) return std::nullopt;
        // Each digit is a line of its own, counted from 1: a name ending in 1358 asks for rows 0,
        // 2, 4 and 7.
        for (const QChar digit : m.captured(2)) b.line(vertical, digit.digitValue() - 1);
        return b.demand();
    }
    // The two strips may share a corner pixel, which is simply painted twice. In six columns LEFT
    // or RIGHT fails here, while UPPER AND LOWER still works.
    if (match("(LEFT|RIGHT|UPPER) AND (LOWER|UPPER) ONE EIGHTH BLOCK"))
        return b.side(m.captured(1), "ONE EIGHTH", Pixel::Ink) && b.side(m.captured(2), "ONE EIGHTH", Pixel::Ink)
                   ? std::optional(b.demand())
                   : std::nullopt;
    if (match("(LIGHT|MEDIUM|DARK) SHADE|(INVERSE MEDIUM SHADE)|(CHECKER BOARD FILL)")) {
        b.side("UPPER", "HALF", Pixel::Shade);
        b.side("LOWER", "HALF", Pixel::Shade);
        // The first capture is empty for the inverse shade and the checker board, so both fall
        // through to 4 of 8, like MEDIUM. LIGHT asks for 2 and DARK for 6.
        b.shade(m.captured(1) == "LIGHT" ? 2 : m.captured(1) == "DARK" ? 6 : 4);
        return b.demand();
    }
    if (match("(UPPER|LOWER|LEFT|RIGHT) HALF MEDIUM SHADE")) {
        b.shade(4);
        return b.side(m.captured(1), "HALF", Pixel::Shade) ? std::optional(b.demand()) : std::nullopt;
    }
    if (match("(UPPER|LEFT) HALF (BLOCK|INVERSE MEDIUM SHADE) AND (LOWER|RIGHT) HALF (BLOCK|INVERSE MEDIUM SHADE)")) {
        // The density is set even when both halves turn out to be BLOCK; without shaded pixels it
        // has no effect.
        b.shade(4);
        const auto kind = [](const QString& what) { return what == "BLOCK" ? Pixel::Ink : Pixel::Shade; };
        return b.side(m.captured(1), "HALF", kind(m.captured(2))) && b.side(m.captured(3), "HALF", kind(m.captured(4)))
                   ? std::optional(b.demand())
                   : std::nullopt;
    }
    return std::nullopt;  // a sextant, or a name no cell of whole pixels shows
}

// Nothing for a character outside the table of block names, which is how the test below passes
// over letters and other signs.
std::optional<QString> BlockName(char32_t c) {
    for (const auto& [character, name] : kBlockNames)
        if (character == c) return QString::fromLatin1(name);
    return std::nullopt;
}

// The machine's glyphs as choosing its set gives them, inverse video included.
GlyphTable MachineGlyphs(const CharsetPreset& machine) {
    Document d;
    LoadPreset(d, machine);
    return d.glyphs;
}

// Column 0 is the highest bit, 128, and column 7 the lowest. This takes columns of the stored
// byte, so callers add the cell's first column themselves.
bool InkAt(const GlyphTable& glyphs, int code, int row, int column) {
    return glyphs[code * kGlyphBytes + row] & (128 >> column);
}

// Empty when the glyph shows exactly what the name defines; else what differs.
QString Mismatch(const GlyphTable& glyphs, int code, Cell cell, const Demand& demand) {
    for (int r = 0; r < 8; ++r) {
        int shadeInk = 0;
        int shadeCount = 0;
        for (int c = 0; c < cell.columns; ++c) {
            const bool ink = InkAt(glyphs, code, r, cell.firstColumn + c);
            const Pixel want = demand.pixels[r][c];
            // Shaded pixels are only counted, not compared one by one, so a dither pattern may
            // start on either colour.
            if (want == Pixel::Shade) {
                ++shadeCount;
                shadeInk += ink;
            } else if (ink != (want == Pixel::Ink)) {
                return QStringLiteral("pixel %1 of row %2").arg(c).arg(r);
            }
        }
        // Multiplying both sides avoids a division: six shaded pixels at 4 per 8 need 3 of ink, as
        // 3 * 8 = 6 * 4. A row without shade compares 0 with 0. Each row has to reach the density
        // by itself.
        if (shadeInk * 8 != shadeCount * demand.shadeInkPer8) return QStringLiteral("shade of row %1").arg(r);
    }
    return {};
}

QString Hex(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

class GlyphCharactersTest : public QObject {
    Q_OBJECT
private slots:
    // Both ways between the characters and the codes: typing a block
    // character, and each code's own characters.
    void blockCharactersHaveTheirNamesPixels_data() {
        QTest::addColumn<QString>("machine");
        for (const CharsetPreset& machine : AllPresets())
            QTest::newRow(machine.name.data()) << QString::fromLatin1(machine.name.data());
    }
    void blockCharactersHaveTheirNamesPixels() {
        QFETCH(QString, machine);
        const CharsetPreset& preset = *FindPresetByName(machine.toStdString());
        const GlyphTable glyphs = MachineGlyphs(preset);
        const Cell cell = CellOf(preset);
        int checked = 0;
        // A failing QVERIFY2 returns from this lambda only, so the loops go on and report further
        // wrong characters of the same machine. Only characters that pass are counted.
        const auto check = [&](char32_t c, int code) {
            const auto name = BlockName(c);
            if (!name) return;
            const auto demand = DemandOfName(*name, cell);
            QVERIFY2(
                demand,
                qPrintable(
                    QStringLiteral("%1 %2 cannot be shown exactly, yet code %3 has it").arg(Hex(c), *name).arg(code)));
            const QString mismatch = Mismatch(glyphs, code, cell, *demand);
            QVERIFY2(mismatch.isEmpty(),
                     qPrintable(QStringLiteral("%1 %2 at code %3: %4").arg(Hex(c), *name).arg(code).arg(mismatch)));
            ++checked;
        };
        // Typing yields one code per character; the second loop starts from the codes and so also
        // reaches duplicates that typing never picks.
        for (const auto& [c, name] : kBlockNames)
            if (const auto code = CodeForTypedChar(preset.mapping, c)) check(c, *code);
        for (int code = 0; code < kGlyphCount; ++code)
            for (const char32_t c : CharsForCode(preset.mapping, CharCode(code))) check(c, code);
        // Without this a mapping that reaches no named character at all would pass unnoticed.
        QVERIFY(checked > 0);
    }

    // Cells copied as text and pasted back look as they did: every code
    // that shows a character types back to a code with the same glyph.
    void shownCharactersTypeBackToTheSameGlyph() {
        for (const CharsetPreset& preset : AllPresets()) {
            const GlyphTable glyphs = MachineGlyphs(preset);
            const Cell cell = CellOf(preset);
            for (int code = 0; code < kGlyphCount; ++code) {
                const std::u32string shown = CharsForCode(preset.mapping, CharCode(code));
                // TextCharForCode returns some character for every code, "?" among them, so codes
                // without characters of their own have to be left out first.
                if (shown.empty()) continue;
                const auto typed = CodeForTypedChar(preset.mapping, TextCharForCode(preset.mapping, CharCode(code)));
                QVERIFY2(typed, qPrintable(QStringLiteral("%1 code %2").arg(preset.name.data()).arg(code)));
                // The typed code may differ from the original where several codes share a
                // character, so the pixels are compared, and just the shown ones: differences in
                // hidden bits don't matter.
                for (int r = 0; r < 8; ++r)
                    for (int c = cell.firstColumn; c < cell.firstColumn + cell.columns; ++c)
                        QVERIFY2(InkAt(glyphs, code, r, c) == InkAt(glyphs, *typed, r, c),
                                 qPrintable(QStringLiteral("%1 code %2 types back as %3")
                                                .arg(preset.name.data())
                                                .arg(code)
                                                .arg(*typed)));
            }
        }
    }

    // A code that stands in as a space is an empty glyph.
    void spaceStandInsAreEmptyGlyphs() {
        for (const CharsetPreset& preset : AllPresets()) {
            const GlyphTable glyphs = MachineGlyphs(preset);
            const Cell cell = CellOf(preset);
            for (int code = 0; code < kGlyphCount; ++code) {
                if (TextCharForCode(preset.mapping, CharCode(code)) != U' ') continue;
                for (int r = 0; r < 8; ++r)
                    for (int c = cell.firstColumn; c < cell.firstColumn + cell.columns; ++c)
                        QVERIFY2(!InkAt(glyphs, code, r, c),
                                 qPrintable(QStringLiteral("%1 code %2").arg(preset.name.data()).arg(code)));
            }
        }
    }

    // The new characters of each machine, the lower of two codes, and
    // inverse video only where no plain code has the character.
    void graphicsCharacters_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        const auto row = [](const char* machine, const char* typed, int code) {
            // The expected code -1 means that the character can't be typed on that machine.
            // Machine and character together name the row.
            QTest::addRow("%s %s", machine, typed) << QString(machine) << QString::fromUtf8(typed) << code;
        };
        row("ibm-pc-cga", "♠", 6);
        row("ibm-pc-cga", "▁", 95);
        row("ibm-pc-cga", "🭲", 179);
        row("ibm-pc-cga", "▞", -1);
        row("ibm-pc-866", "╬", 206);
        row("ibm-pc-866", "🭹", 196);
        row("zx-spectrum", "▝", 129);
        row("zx-spectrum", "▙", 142);
        row("zx-spectrum", "█", 143);
        row("zx-spectrum", "▒", -1);
        row("jupiter-ace", "▝", 1);  // not 9, 17 or 25, which show it too
        row("jupiter-ace", "▜", 7);
        row("jupiter-ace", "█", 128);  // inverse video: no plain code has it
        row("jupiter-ace", "▖", 135);
        row("jupiter-ace", "▁", 95);
        row("c64-caps", "♠", 65);
        row("c64-caps", "π", 94);
        row("c64-caps", "─", 64);  // 67 shows it too
        row("c64-caps", "│", 66);  // and 93
        row("c64-caps", "♥", 83);
        row("c64-caps", "♣", 88);
        row("c64-caps", "♦", 90);
        row("c64-caps", "╭", 85);
        row("c64-caps", "◤", 105);
        row("c64-caps", "▒", 102);
        row("c64-caps", "🮇", 103);
        row("c64-caps", "▎", 101);
        // From here the C64 codes are inverse video, 128 above the plain glyph: 230 is the inverse
        // of the shade at 102, and 233 of the triangle at 105.
        row("c64-caps", "█", 160);
        row("c64-caps", "▐", 225);
        row("c64-caps", "◢", 233);
        row("c64-caps", "🮐", 230);
        row("c64-caps", "▟", 254);
        row("atari-xl", "♥", 64);
        row("atari-xl", "♦", 96);
        row("atari-xl", "♣", 80);
        row("atari-xl", "♠", 123);
        row("atari-xl", "→", 95);
        row("atari-xl", "┼", 83);
        row("atari-xl", "◢", 72);
        row("atari-xl", "█", 128);
        row("atari-xl", "▛", 201);
        row("zx80", "▒", 9);
        row("zx80", "▞", 8);
        row("zx80", "🮏", 10);
        // On this machine inverse video is 64 up, not 128: 72 is the inverse of the quadrants at
        // 8.
        row("zx80", "█", 64);
        row("zx80", "▚", 72);
        row("zx80", "🮒", 75);
        row("microsha", "▘", 1);
        row("microsha", "▐", 6);
        row("microsha", "█", 23);  // the six columns the machine shows, before inverse 128
        row("microsha", "🯅", 9);
        row("microsha", "─", 28);
        row("microsha", "▟", 22);
        row("microsha", "▁", 255);
    }
    void graphicsCharacters() {
        QFETCH(QString, machine);
        QFETCH(QString, typed);
        QFETCH(int, code);
        // Converting to UCS-4 first matters for characters such as 🭲, which take two UTF-16 units;
        // the first QChar would be half a character.
        const auto found = CodeForTypedChar(FindPresetByName(machine.toStdString())->mapping, typed.toUcs4().value(0));
        QCOMPARE(found ? int(*found) : -1, code);
    }

    void cellsReadAsText_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("C64 own character") << "c64-caps" << 65 << "♠";
        QTest::newRow("C64 capital, not small") << "c64-caps" << 1 << "A";
        // Reading is looser than typing: a reversed letter reads as the plain one, so pasting it
        // back needn't give the same code.
        QTest::newRow("C64 reversed letter as the letter") << "c64-caps" << 129 << "A";
        QTest::newRow("C64 reversed @ of its own shape") << "c64-caps" << 128 << "@";
        QTest::newRow("C64 line above the middle") << "c64-caps" << 68 << "─";
        QTest::newRow("C64 corner along the edges") << "c64-caps" << 76 << "└";
        QTest::newRow("Spectrum empty quadrant") << "zx-spectrum" << 128 << " ";
        // A code with no character to show for it reads as a question mark.
        QTest::newRow("Spectrum past its set") << "zx-spectrum" << 200 << "?";
        QTest::newRow("Atari reversed heart") << "atari-xl" << 192 << "♥";
        QTest::newRow("ZX80 reversed quote") << "zx80" << 65 << "\"";
        QTest::newRow("ZX80 past its set") << "zx80" << 128 << "?";
        QTest::newRow("Microsha short solid block") << "microsha" << 127 << "█";
        QTest::newRow("Microsha shape without a character") << "microsha" << 14 << "?";
        QTest::newRow("CGA code 0") << "ibm-pc-cga" << 0 << " ";
    }
    void cellsReadAsText() {
        QFETCH(QString, machine);
        QFETCH(int, code);
        QFETCH(QString, text);
        const char32_t c = TextCharForCode(FindPresetByName(machine.toStdString())->mapping, CharCode(code));
        // The length of 1 counts code points, so a character beyond the 16-bit range still becomes
        // a correct surrogate pair.
        QCOMPARE(QString::fromUcs4(&c, 1), text);
    }
};

QTEST_APPLESS_MAIN(GlyphCharactersTest)
#include "test_glyph_characters.moc"
