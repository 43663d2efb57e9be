// The TrueType and bitmap OpenType fonts, read and drawn by what a desktop
// draws text with: FreeType (linked here), PIL, fontTools' ttx, fontconfig's
// fc-scan and HarfBuzz's hb-view. Every character must come out as exactly
// the pixels of its glyph, at the glyph height and at two and three times
// it. A test is skipped only when its tool is not installed (scripts/setup
// installs them all).

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <set>

#include "charset_presets.h"
#include "document.h"
#include "format_fixtures.h"
#include "gzip_data.h"
#include "text_codes.h"
#include "tilbex_version.h"
#include "ttf_format.h"

using namespace tilbex;

namespace {

// Glyphs of any height, as the writer takes them.
struct TestGlyphs {
    QByteArray rows;
    int height = kGlyphBytes;
    int count = kGlyphCount;
    TextMapping mapping = kDefaultTextMapping;

    SfntGlyphs Sfnt() const { return {Span(rows), height, count}; }
    std::uint8_t Row(int code, int row) const { return std::uint8_t(rows[code * height + row]); }
};

TestGlyphs PresetGlyphs(const CharsetPreset& preset) {
    Document document;
    LoadPreset(document, preset);
    return {QByteArray(reinterpret_cast<const char*>(document.glyphs.data()), kTableBytes), kGlyphBytes, kGlyphCount,
            preset.mapping};
}

QByteArray FontOf(SfntKind kind, const TestGlyphs& glyphs, const std::string& name = "font") {
    WriteOptions options;
    options.mapping = glyphs.mapping;
    options.name = name;
    return ToBytes(WriteSfnt(kind, glyphs.Sfnt(), options));
}

// Character to code: what the machine's mapping gives each code (the lower
// code keeping a character two show), and U+E000 + c for every code c.
using Characters = std::map<char32_t, int>;

Characters ExpectedCharacters(const TestGlyphs& glyphs) {
    Characters expected;
    for (int code = 0; code < std::min(glyphs.count, kGlyphCount); ++code)
        for (const char32_t c : CharsForCode(glyphs.mapping, CharCode(code))) expected.emplace(c, code);
    for (int code = 0; code < glyphs.count; ++code) expected[0xE000 + char32_t(code)] = code;
    return expected;
}

QString Hex(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

// The first difference of two character tables, empty when they are equal.
QString Difference(const Characters& actual, const Characters& expected) {
    for (const auto& [c, code] : expected) {
        const auto found = actual.find(c);
        if (found == actual.end()) return QStringLiteral("%1 (code %2) is missing").arg(Hex(c)).arg(code);
        if (found->second != code)
            return QStringLiteral("%1 shows code %2, not %3").arg(Hex(c)).arg(found->second).arg(code);
    }
    for (const auto& [c, code] : actual)
        if (!expected.contains(c)) return QStringLiteral("%1 (code %2) is not the machine's").arg(Hex(c)).arg(code);
    return {};
}

// The glyph's pixels scale times as large: '1' ink, '0' paper, row by row.
QByteArray ExpectedCell(const TestGlyphs& glyphs, int code, int scale) {
    QByteArray cell;
    for (int y = 0; y < glyphs.height * scale; ++y)
        for (int x = 0; x < 8 * scale; ++x) cell += (glyphs.Row(code, y / scale) & (0x80 >> (x / scale))) ? '1' : '0';
    return cell;
}

class FreeTypeFace {
public:
    explicit FreeTypeFace(const QByteArray& file) : file_(file) {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(file_.constData()), FT_Long(file_.size()), 0,
                               &face_) != 0)
            face_ = nullptr;
    }
    ~FreeTypeFace() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FT_Face face() const { return face_; }

    // The characters of the charmap of that platform and encoding, each
    // with the code its glyph shows (glyph index - 1); nothing when the
    // font has no such charmap.
    std::optional<Characters> Charmap(int platform, int encoding) const {
        for (int i = 0; i < face_->num_charmaps; ++i) {
            FT_CharMap charmap = face_->charmaps[i];
            if (charmap->platform_id != platform || charmap->encoding_id != encoding) continue;
            if (FT_Set_Charmap(face_, charmap) != 0) return std::nullopt;
            Characters characters;
            FT_UInt index = 0;
            for (FT_ULong c = FT_Get_First_Char(face_, &index); index != 0; c = FT_Get_Next_Char(face_, c, &index))
                characters[char32_t(c)] = int(index) - 1;
            return characters;
        }
        return std::nullopt;
    }

private:
    QByteArray file_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The cell a glyph is drawn into: its bitmap placed by FreeType's bearings
// against the baseline, '1' for full ink, '0' for paper and '?' for
// anything between or outside the cell.
QByteArray DrawnCell(FT_GlyphSlot slot, int width, int height, int baseline) {
    QByteArray cell(width * height, '0');
    const FT_Bitmap& bitmap = slot->bitmap;
    for (int y = 0; y < int(bitmap.rows); ++y) {
        for (int x = 0; x < int(bitmap.width); ++x) {
            const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
            const int value =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0) : row[x];
            if (value == 0) continue;
            const int cx = slot->bitmap_left + x, cy = baseline - slot->bitmap_top + y;
            if (cx < 0 || cy < 0 || cx >= width || cy >= height) return QByteArray(width * height, '?');
            cell[cy * width + cx] = value == 255 ? '1' : '?';
        }
    }
    return cell;
}

struct Run {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

Run RunTool(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Debian's Python, with the modules its packages install (another python3
// first on the path may lack them); empty when none has the module.
QString PythonWith(const QString& module) {
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")})
        if (!python.isEmpty() && RunTool(python, {"-c", "import " + module}).exitCode == 0) return python;
    return {};
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

#define REQUIRE_TOOL(tool) \
    if (QStandardPaths::findExecutable(QStringLiteral(tool)).isEmpty()) QSKIP(tool " is not installed");

// A table of the file: where it is and how long.
struct TableEntry {
    QByteArray tag;
    quint32 checksum = 0;
    quint32 offset = 0;
    quint32 length = 0;
};

quint32 BigEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

std::vector<TableEntry> Directory(const QByteArray& file) {
    std::vector<TableEntry> tables;
    const quint32 count = BigEndian(file, 4, 2);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype at = 12 + 16 * qsizetype(i);
        tables.push_back(
            {file.mid(at, 4), BigEndian(file, at + 4, 4), BigEndian(file, at + 8, 4), BigEndian(file, at + 12, 4)});
    }
    return tables;
}

quint32 Checksum(const QByteArray& bytes) {
    QByteArray padded = bytes;
    while (padded.size() % 4) padded.append('\0');
    quint32 sum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4) sum += BigEndian(padded, at, 4);
    return sum;
}

const TableEntry* FindTable(const std::vector<TableEntry>& tables, const char* tag) {
    for (const TableEntry& table : tables)
        if (table.tag == tag) return &table;
    return nullptr;
}

// An 8 x 16 console font of Debian's, as the glyphs of a taller font.
std::optional<TestGlyphs> ConsoleFont16() {
    QFile file(QStringLiteral("/usr/share/consolefonts/Lat15-VGA16.psf.gz"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray packed = file.readAll();
    const Unpacked psf = Gunzip(Span(packed), 1 << 20);
    // PSF1: magic 36 04, mode, height 16, then 256 glyphs of 16 rows.
    if (psf.status != Unpacked::Status::Ok || psf.bytes.size() < 4 + 256 * 16 || psf.bytes[3] != 16)
        return std::nullopt;
    return TestGlyphs{QByteArray(reinterpret_cast<const char*>(psf.bytes.data()) + 4, 256 * 16), 16, 256,
                      TextMapping::Cp437};
}

// The built-in sets, and a console font of 8 x 16 where Debian has one.
std::vector<std::pair<QByteArray, TestGlyphs>> AllFonts() {
    std::vector<std::pair<QByteArray, TestGlyphs>> fonts;
    for (const CharsetPreset& preset : AllPresets())
        fonts.emplace_back(QByteArray(preset.name.data(), qsizetype(preset.name.size())), PresetGlyphs(preset));
    if (std::optional<TestGlyphs> console = ConsoleFont16()) fonts.emplace_back("Lat15-VGA16", *console);
    return fonts;
}

const char* KindName(SfntKind kind) { return kind == SfntKind::TrueType ? "ttf" : "otb"; }

}  // namespace

Q_DECLARE_METATYPE(TestGlyphs)
Q_DECLARE_METATYPE(SfntKind)

class TestDesktopFonts : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Draws every character of the font with FreeType, each in a cell of
    // the glyph scaled, and compares it with the glyph.
    static void CheckFreeTypeDrawing(const TestGlyphs& glyphs, SfntKind kind, int scale, FT_Int32 flags,
                                     FT_Render_Mode mode) {
        const FreeTypeFace font(FontOf(kind, glyphs));
        FT_Face face = font.face();
        QVERIFY(face);
        QCOMPARE(FT_Set_Pixel_Sizes(face, 0, FT_UInt(glyphs.height * scale)), 0);
        const int baseline = (glyphs.height - std::max(1, glyphs.height / 8)) * scale;
        for (const auto& [c, code] : ExpectedCharacters(glyphs)) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            QCOMPARE(int(index), code + 1);
            QCOMPARE(FT_Load_Glyph(face, index, flags), 0);
            // At the glyph height the strike's bitmaps, else the outlines.
            QCOMPARE(face->glyph->format, scale == 1 ? FT_GLYPH_FORMAT_BITMAP : FT_GLYPH_FORMAT_OUTLINE);
            QCOMPARE(FT_Render_Glyph(face->glyph, mode), 0);
            QCOMPARE(face->glyph->advance.x, FT_Pos(8 * scale * 64));
            const QByteArray drawn = DrawnCell(face->glyph, 8 * scale, glyphs.height * scale, baseline);
            QVERIFY2(drawn == ExpectedCell(glyphs, code, scale),
                     qPrintable(QStringLiteral("%1 (code %2) differs").arg(Hex(c)).arg(code)));
        }
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Both subtables of the cmap, of both kinds of font: the machine's
    // characters and the private-use range, and in format 4 the part of
    // them below U+10000.
    void cmapHoldsTheMachinesCharactersAndThePrivateUseRange_data() {
        QTest::addColumn<TestGlyphs>("glyphs");
        QTest::addColumn<SfntKind>("kind");
        for (const auto& [name, glyphs] : AllFonts())
            for (const SfntKind kind : {SfntKind::TrueType, SfntKind::BitmapOnly})
                QTest::addRow("%s %s", name.constData(), KindName(kind)) << glyphs << kind;
    }
    void cmapHoldsTheMachinesCharactersAndThePrivateUseRange() {
        QFETCH(TestGlyphs, glyphs);
        QFETCH(SfntKind, kind);
        const FreeTypeFace font(FontOf(kind, glyphs));
        QVERIFY(font.face());
        QCOMPARE(int(font.face()->num_glyphs), glyphs.count + 1);
        const Characters expected = ExpectedCharacters(glyphs);
        const std::optional<Characters> full = font.Charmap(3, 10);
        QVERIFY(full);
        QCOMPARE(Difference(*full, expected), QString());
        Characters bmp;
        for (const auto& [c, code] : expected)
            if (c <= 0xFFFF) bmp[c] = code;
        const std::optional<Characters> format4 = font.Charmap(3, 1);
        QVERIFY(format4);
        QCOMPARE(Difference(*format4, bmp), QString());
    }

    // At the glyph height from the strike (also FreeType's default load),
    // at two and three times it from the outlines: monochrome with the
    // font's own hinting and without any, and the default grey rendering of
    // PIL or SDL_ttf, which must not bring the auto-hinter in.
    void freeTypeDrawsEveryCharacterAsItsGlyph_data() {
        QTest::addColumn<TestGlyphs>("glyphs");
        QTest::addColumn<SfntKind>("kind");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("mode");
        const int mono = FT_LOAD_TARGET_MONO;
        for (const auto& [name, glyphs] : AllFonts()) {
            const char* set = name.constData();
            QTest::addRow("%s ttf strike", set)
                << glyphs << SfntKind::TrueType << 1 << mono << int(FT_RENDER_MODE_MONO);
            QTest::addRow("%s otb strike", set)
                << glyphs << SfntKind::BitmapOnly << 1 << int(FT_LOAD_DEFAULT) << int(FT_RENDER_MODE_NORMAL);
            for (const int scale : {2, 3}) {
                QTest::addRow("%s %dx mono hinted", set, scale)
                    << glyphs << SfntKind::TrueType << scale << mono << int(FT_RENDER_MODE_MONO);
                QTest::addRow("%s %dx mono unhinted", set, scale)
                    << glyphs << SfntKind::TrueType << scale << int(mono | FT_LOAD_NO_HINTING)
                    << int(FT_RENDER_MODE_MONO);
                QTest::addRow("%s %dx default", set, scale)
                    << glyphs << SfntKind::TrueType << scale << int(FT_LOAD_DEFAULT) << int(FT_RENDER_MODE_NORMAL);
            }
        }
    }
    void freeTypeDrawsEveryCharacterAsItsGlyph() {
        QFETCH(TestGlyphs, glyphs);
        QFETCH(SfntKind, kind);
        QFETCH(int, scale);
        QFETCH(int, flags);
        QFETCH(int, mode);
        CheckFreeTypeDrawing(glyphs, kind, scale, flags, FT_Render_Mode(mode));
    }

    // A font of 512 glyphs reaches the upper 256 at U+E100 on and draws
    // them.
    void aFontOf512GlyphsHasThemAll() {
        QByteArray rows = ToBytes(std::vector<std::uint8_t>(512 * 8));
        for (qsizetype i = 0; i < rows.size(); ++i) rows[i] = char(i * 37 / 8 + i);
        const TestGlyphs glyphs{rows, 8, 512, TextMapping::Cp437};
        CheckFreeTypeDrawing(glyphs, SfntKind::TrueType, 1, FT_LOAD_DEFAULT, FT_RENDER_MODE_MONO);
        CheckFreeTypeDrawing(glyphs, SfntKind::TrueType, 2, FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO);
        CheckFreeTypeDrawing(glyphs, SfntKind::BitmapOnly, 1, FT_LOAD_DEFAULT, FT_RENDER_MODE_MONO);
        const FreeTypeFace font(FontOf(SfntKind::TrueType, glyphs));
        QCOMPARE(int(FT_Get_Char_Index(font.face(), 0xE1FF)), 512);
    }

    // PIL as a program would call it, with its defaults: grey rendering,
    // FreeType's default loading, text at (0, 0) below the ascent.
    void pilDrawsEveryCharacterAsItsGlyph_data() {
        QTest::addColumn<TestGlyphs>("glyphs");
        QTest::addColumn<int>("scale");
        for (const auto& [name, glyphs] : AllFonts())
            for (const int scale : {2, 3}) QTest::addRow("%s %dx", name.constData(), scale) << glyphs << scale;
    }
    void pilDrawsEveryCharacterAsItsGlyph() {
        QFETCH(TestGlyphs, glyphs);
        QFETCH(int, scale);
        const QString python = PythonWith(QStringLiteral("PIL"));
        if (python.isEmpty()) QSKIP("python3-pil is not installed");
        const QString font = Path(QStringLiteral("pil.ttf"));
        QVERIFY(WriteFile(font, FontOf(SfntKind::TrueType, glyphs)));
        const Characters expected = ExpectedCharacters(glyphs);
        QByteArray input;
        for (const auto& entry : expected) input += QByteArray::number(uint(entry.first), 16) + '\n';
        const Run run = RunTool(python,
                                {QFINDTESTDATA("draw_with_pil.py"), font, QString::number(glyphs.height * scale),
                                 QString::number(8 * scale), QString::number(glyphs.height * scale)},
                                input);
        QVERIFY2(run.exitCode == 0 && run.errors.isEmpty(), run.errors.constData());
        const QList<QByteArray> lines = run.output.trimmed().split('\n');
        QCOMPARE(lines.size(), qsizetype(expected.size()));
        auto entry = expected.begin();
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.split(' ');
            QCOMPARE(fields.size(), 2);
            QCOMPARE(fields[0].toUInt(nullptr, 16), uint(entry->first));
            QVERIFY2(fields[1] == ExpectedCell(glyphs, entry->second, scale),
                     qPrintable(QStringLiteral("%1 (code %2) differs").arg(Hex(entry->first)).arg(entry->second)));
            ++entry;
        }
    }

    // ttx dumps every table and compiles the dump back into a font without
    // a word, and the font it compiles dumps to the same tables.
    void ttxReadsEveryTableAndWritesItBack_data() {
        QTest::addColumn<TestGlyphs>("glyphs");
        QTest::addColumn<SfntKind>("kind");
        const TestGlyphs c64 = PresetGlyphs(*FindPresetByName("c64-caps"));
        const TestGlyphs blank{QByteArray(kTableBytes, '\0')};
        const GlyphTable table = RandomTable(7);
        const TestGlyphs random{QByteArray(reinterpret_cast<const char*>(table.data()), kTableBytes)};
        for (const SfntKind kind : {SfntKind::TrueType, SfntKind::BitmapOnly}) {
            QTest::addRow("c64 %s", KindName(kind)) << c64 << kind;
            QTest::addRow("blank %s", KindName(kind)) << blank << kind;
            QTest::addRow("random %s", KindName(kind)) << random << kind;
            if (std::optional<TestGlyphs> console = ConsoleFont16())
                QTest::addRow("8x16 %s", KindName(kind)) << *console << kind;
        }
    }
    void ttxReadsEveryTableAndWritesItBack() {
        QFETCH(TestGlyphs, glyphs);
        QFETCH(SfntKind, kind);
        const QString python = PythonWith(QStringLiteral("fontTools"));
        if (python.isEmpty()) QSKIP("python3-fonttools is not installed");
        const QString font = Path(QStringLiteral("font.") + KindName(kind));
        const QString back = Path(QStringLiteral("back.") + KindName(kind));
        QVERIFY(WriteFile(font, FontOf(kind, glyphs)));
        for (const QStringList& step : {QStringList{"-o", Path("font.ttx"), font},
                                        {"-o", back, Path("font.ttx")},
                                        QStringList{"-o", Path("back.ttx"), back}}) {
            const Run run = RunTool(python, QStringList{"-m", "fontTools.ttx", "-q", "-f"} + step);
            QVERIFY2(run.exitCode == 0 && run.errors.isEmpty() && run.output.isEmpty(),
                     qPrintable(step.join(' ') + ": " + run.errors + run.output));
        }
        // Compiling sets a new modification date and so a new checksum.
        const auto tables = [](const QString& path) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) return QStringList();
            QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            lines.removeIf([](const QString& line) {
                return line.contains("<ttFont ") || line.contains("<checkSumAdjustment") || line.contains("<modified");
            });
            return lines;
        };
        const QStringList written = tables(Path("font.ttx"));
        QVERIFY(written.size() > 100);
        QCOMPARE(tables(Path("back.ttx")), written);
    }

    // fontconfig takes the font as a monospaced one of the family the name
    // gives, with every character of the machine and the private-use range.
    void fcScanReportsAMonospacedFamilyAndItsCharacters_data() {
        QTest::addColumn<TestGlyphs>("glyphs");
        QTest::addColumn<SfntKind>("kind");
        for (const auto& [name, glyphs] : AllFonts())
            for (const SfntKind kind : {SfntKind::TrueType, SfntKind::BitmapOnly})
                QTest::addRow("%s %s", name.constData(), KindName(kind)) << glyphs << kind;
    }
    void fcScanReportsAMonospacedFamilyAndItsCharacters() {
        QFETCH(TestGlyphs, glyphs);
        QFETCH(SfntKind, kind);
        REQUIRE_TOOL("fc-scan");
        const QString font = Path(QStringLiteral("scanned.") + KindName(kind));
        QVERIFY(WriteFile(font, FontOf(kind, glyphs, "Retro Zeichen 8")));
        const Run run = RunTool(QStringLiteral("fc-scan"), {"--format", "%{spacing}|%{family}|%{charset}", font});
        QVERIFY2(run.exitCode == 0 && run.errors.isEmpty(), run.errors.constData());
        const QList<QByteArray> fields = run.output.split('|');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[0], QByteArray("100"));
        QCOMPARE(fields[1], QByteArray("Retro Zeichen 8"));
        std::set<char32_t> scanned;
        for (const QByteArray& range : fields[2].trimmed().split(' ')) {
            const QList<QByteArray> ends = range.split('-');
            const uint first = ends.front().toUInt(nullptr, 16), last = ends.back().toUInt(nullptr, 16);
            for (uint c = first; c <= last; ++c) scanned.insert(char32_t(c));
        }
        std::set<char32_t> expected;
        for (const auto& entry : ExpectedCharacters(glyphs)) expected.insert(entry.first);
        QCOMPARE(scanned, expected);
    }

    // HarfBuzz shapes and draws a line of text from the outlines: at twice
    // the glyph height it is the glyphs side by side, twice as large.
    void hbViewDrawsTextAsTheGlyphs() {
        REQUIRE_TOOL("hb-view");
        const TestGlyphs c64 = PresetGlyphs(*FindPresetByName("c64-caps"));
        const QString font = Path(QStringLiteral("hello.ttf"));
        const QString picture = Path(QStringLiteral("hello.png"));
        QVERIFY(WriteFile(font, FontOf(SfntKind::TrueType, c64)));
        const QString text = QStringLiteral("HELLO ♠π");
        const Run run =
            RunTool(QStringLiteral("hb-view"), {"--font-size=16", "--margin=0", "--background=000000",
                                                "--foreground=FFFFFF", "-O", "png", "-o", picture, font, text});
        QVERIFY2(run.exitCode == 0 && run.errors.isEmpty(), run.errors.constData());
        const QImage drawn = QImage(picture).convertToFormat(QImage::Format_Grayscale8);
        const std::u32string characters = text.toStdU32String();
        QCOMPARE(drawn.size(), QSize(16 * int(characters.size()), 16));
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const std::optional<CharCode> code = CodeForTypedChar(TextMapping::C64ScreenCodes, characters[i]);
            QVERIFY(code);
            const QByteArray expected = ExpectedCell(c64, *code, 2);
            QByteArray cell;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const int value = qGray(drawn.pixel(16 * int(i) + x, y));
                    cell += value == 255 ? '1' : value == 0 ? '0' : '?';
                }
            QVERIFY2(cell == expected, qPrintable(QStringLiteral("character %1 differs").arg(i)));
        }
    }

    // Ascent 7 and descent 1 pixels, as the BDF export has them, with no
    // line gap: in hhea, in both pairs of OS/2 and in the strike, whose
    // size is the glyph height.
    void lineMetricsAreTheBdfExports_data() {
        QTest::addColumn<SfntKind>("kind");
        QTest::newRow("ttf") << SfntKind::TrueType;
        QTest::newRow("otb") << SfntKind::BitmapOnly;
    }
    void lineMetricsAreTheBdfExports() {
        QFETCH(SfntKind, kind);
        const FreeTypeFace font(FontOf(kind, PresetGlyphs(*FindPresetByName("zx-spectrum"))));
        FT_Face face = font.face();
        QVERIFY(face);
        // FreeType gives the units per em of scalable fonts only.
        QCOMPARE(int(face->units_per_EM), kind == SfntKind::TrueType ? 1024 : 0);
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        QVERIFY(hhea && os2);
        const int pixel = 128;
        QCOMPARE((QList<int>{hhea->Ascender, hhea->Descender, hhea->Line_Gap}), (QList<int>{7 * pixel, -pixel, 0}));
        QCOMPARE((QList<int>{os2->sTypoAscender, os2->sTypoDescender, os2->sTypoLineGap, os2->usWinAscent,
                             os2->usWinDescent}),
                 (QList<int>{7 * pixel, -pixel, 0, 7 * pixel, pixel}));
        QCOMPARE(os2->version, FT_UShort(4));
        QCOMPARE(os2->fsType, FT_UShort(0));
        QCOMPARE(os2->xAvgCharWidth, FT_Short(8 * pixel));
        QCOMPARE(os2->panose[3], FT_Byte(9));  // monospaced
        QCOMPARE(face->num_fixed_sizes, 1);
        QCOMPARE(int(face->available_sizes[0].y_ppem), 8 * 64);
        QCOMPARE(FT_Select_Size(face, 0), 0);
        QCOMPARE((QList<long>{face->size->metrics.ascender, face->size->metrics.descender}),
                 (QList<long>{7 * 64, -64}));
    }

    // The names a font menu and a PostScript printer show, on the Macintosh
    // and the Windows platform alike.
    void namesAreTheFamilysOnBothPlatforms_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("macintosh");  // the family in Mac OS Roman
        QTest::addColumn<QString>("postScript");
        QTest::newRow("plain") << "c64"
                               << "c64" << QByteArray("c64") << "c64";
        QTest::newRow("spaces and umlauts")
            << "Schöne Zeichen 8"
            << "Schöne Zeichen 8" << QByteArray("Sch\x9Ane Zeichen 8") << "SchneZeichen8";
        QTest::newRow("beyond Mac OS Roman") << "Знаки π"
                                             << "Знаки π" << QByteArray("????? \xB9") << "tilbex";
        QTest::newRow("PostScript's own characters") << "a(b)/c%d[e]"
                                                     << "a(b)/c%d[e]" << QByteArray("a(b)/c%d[e]") << "abcde";
        const QString longName = QString(70, QLatin1Char('x'));
        QTest::newRow("long") << longName << longName << longName.toLatin1() << QString(63, QLatin1Char('x'));
        QTest::newRow("empty") << ""
                               << "tilbex" << QByteArray("tilbex") << "tilbex";
    }
    void namesAreTheFamilysOnBothPlatforms() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(QByteArray, macintosh);
        QFETCH(QString, postScript);
        const TestGlyphs c64 = PresetGlyphs(*FindPresetByName("c64-caps"));
        const FreeTypeFace font(FontOf(SfntKind::TrueType, c64, name.toStdString()));
        QVERIFY(font.face());
        std::map<std::pair<int, int>, QString> names;  // (platform, name id)
        std::map<int, QByteArray> macintoshNames;
        for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(font.face()); ++i) {
            FT_SfntName entry;
            QCOMPARE(FT_Get_Sfnt_Name(font.face(), i, &entry), 0);
            const QByteArray bytes(reinterpret_cast<const char*>(entry.string), qsizetype(entry.string_len));
            QString text;
            if (entry.platform_id == 3) {
                QCOMPARE(entry.encoding_id, FT_UShort(1));
                QCOMPARE(entry.language_id, FT_UShort(0x409));
                for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
                    text += QChar(char16_t(quint8(bytes[at]) << 8 | quint8(bytes[at + 1])));
            } else {
                QCOMPARE(entry.platform_id, FT_UShort(1));
                QCOMPARE(entry.encoding_id, FT_UShort(0));
                macintoshNames[entry.name_id] = bytes;
                text = QString::fromLatin1(bytes);
            }
            names[std::pair(int(entry.platform_id), int(entry.name_id))] = text;
        }
        const QString version = QStringLiteral("Version %1; tilbex %1").arg(QLatin1String(kTilbexVersion));
        for (const int platform : {1, 3}) {
            QCOMPARE(names[std::pair(platform, 2)], QStringLiteral("Regular"));
            QCOMPARE(names[std::pair(platform, 5)], version);
            QCOMPARE(names[std::pair(platform, 6)], postScript);
        }
        QCOMPARE(names[std::pair(3, 1)], family);
        QCOMPARE(names[std::pair(3, 4)], family);
        QCOMPARE(macintoshNames[1], macintosh);
        QCOMPARE(macintoshNames[4], macintosh);
        QCOMPARE(QString::fromLatin1(FT_Get_Postscript_Name(font.face())), postScript);
        QVERIFY(FT_IS_FIXED_WIDTH(font.face()));
    }

    // What every reader relies on before reading a table: the directory
    // sorted by tag, each table at a multiple of 4, its checksum right and
    // the whole file summing to the head table's magic; the tables of each
    // kind, and .notdef without contours or ink.
    void fileIsSoundForEveryReader_data() {
        QTest::addColumn<TestGlyphs>("glyphs");
        QTest::addColumn<SfntKind>("kind");
        QTest::addColumn<QByteArrayList>("tags");
        const QByteArrayList otb{"EBDT", "EBLC", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"};
        const QByteArrayList ttf{"EBDT", "EBLC", "OS/2", "cmap", "gasp", "glyf", "head",
                                 "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
        const TestGlyphs c64 = PresetGlyphs(*FindPresetByName("c64-caps"));
        const TestGlyphs full{QByteArray(kTableBytes, '\xFF')};
        QTest::newRow("ttf") << c64 << SfntKind::TrueType << ttf;
        QTest::newRow("otb") << c64 << SfntKind::BitmapOnly << otb;
        QTest::newRow("ttf of full glyphs") << full << SfntKind::TrueType << ttf;
        QTest::newRow("otb of full glyphs") << full << SfntKind::BitmapOnly << otb;
    }
    void fileIsSoundForEveryReader() {
        QFETCH(TestGlyphs, glyphs);
        QFETCH(SfntKind, kind);
        QFETCH(QByteArrayList, tags);
        const QByteArray file = FontOf(kind, glyphs);
        QCOMPARE(BigEndian(file, 0, 4), 0x00010000u);
        const std::vector<TableEntry> tables = Directory(file);
        QByteArrayList written;
        for (const TableEntry& table : tables) {
            written << table.tag;
            QCOMPARE(table.offset % 4, 0u);
            QVERIFY(qsizetype(table.offset + table.length) <= file.size());
            QByteArray bytes = file.mid(table.offset, table.length);
            if (table.tag == "head") bytes.replace(8, 4, QByteArray(4, '\0'));
            QVERIFY2(Checksum(bytes) == table.checksum, table.tag.constData());
        }
        QCOMPARE(written, tags);
        QCOMPARE(Checksum(file), 0xB1B0AFBAu);
        // The search fields of 14 or 10 tables: 8 entries of 16 bytes.
        QCOMPARE(BigEndian(file, 6, 2), 128u);
        QCOMPARE(BigEndian(file, 8, 2), 3u);
        QCOMPARE(BigEndian(file, 10, 2), quint32(16 * tags.size() - 128));
        const TableEntry* maxp = FindTable(tables, "maxp");
        QCOMPARE(BigEndian(file, maxp->offset, 4), kind == SfntKind::TrueType ? 0x00010000u : 0x00005000u);
        // .notdef: the first EBDT image is blank, and glyf holds nothing for glyph 0.
        const TableEntry* ebdt = FindTable(tables, "EBDT");
        QCOMPARE(file.mid(ebdt->offset + 4, glyphs.height), QByteArray(glyphs.height, '\0'));
        if (const TableEntry* loca = FindTable(tables, "loca"))
            QCOMPARE(BigEndian(file, loca->offset, 2), BigEndian(file, loca->offset + 2, 2));
    }

    // The same glyphs give the same bytes; the dates are those of
    // SOURCE_DATE_EPOCH when it holds a time, else a fixed one.
    void sameGlyphsGiveTheSameBytes_data() {
        QTest::addColumn<QByteArray>("epoch");
        QTest::addColumn<qint64>("seconds");  // from 1904, as the head table counts
        constexpr qint64 kFrom1904 = 2082844800;
        QTest::newRow("unset") << QByteArray() << kFrom1904 + 1704067200;
        QTest::newRow("a time") << QByteArray("1767225600") << kFrom1904 + 1767225600;
        QTest::newRow("no number") << QByteArray("soon") << kFrom1904 + 1704067200;
        QTest::newRow("negative") << QByteArray("-5") << kFrom1904 + 1704067200;
    }
    void sameGlyphsGiveTheSameBytes() {
        QFETCH(QByteArray, epoch);
        QFETCH(qint64, seconds);
        if (epoch.isEmpty())
            qunsetenv("SOURCE_DATE_EPOCH");
        else
            qputenv("SOURCE_DATE_EPOCH", epoch);
        const TestGlyphs c64 = PresetGlyphs(*FindPresetByName("c64-caps"));
        for (const SfntKind kind : {SfntKind::TrueType, SfntKind::BitmapOnly}) {
            const QByteArray file = FontOf(kind, c64);
            QCOMPARE(FontOf(kind, c64), file);
            const std::vector<TableEntry> tables = Directory(file);
            const TableEntry* head = FindTable(tables, "head");
            for (const int at : {20, 28})
                QCOMPARE(
                    qint64(BigEndian(file, head->offset + at, 4)) << 32 | BigEndian(file, head->offset + at + 4, 4),
                    seconds);
        }
        qunsetenv("SOURCE_DATE_EPOCH");
    }
};

QTEST_GUILESS_MAIN(TestDesktopFonts)
#include "test_desktop_fonts.moc"
