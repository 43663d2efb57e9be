// The files the writers make, checked by the programs they are made for:
// the C compiler, the assemblers and the X11 and console font tools of
// Debian, each run on the written file with the resulting bytes compared to
// the glyphs. A test is skipped only when its tool is not installed
// (scripts/setup installs them all).

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app_state.h"
#include "charset_presets.h"
#include "format_fixtures.h"
#include "source_formats.h"
#include "text_codes.h"

using namespace tilbex;

Q_DECLARE_METATYPE(TextMapping)

namespace {

struct Run {
    int exitCode = -1;
    QByteArray output;
};

// output is standard output and error together, or standard output alone
// for a tool that talks on its error channel whatever it does.
Run RunTool(const QString& folder, const QString& program, const QStringList& arguments,
            QProcess::ProcessChannelMode channels = QProcess::MergedChannels) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(channels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#define REQUIRE_TOOLS(...)                                                       \
    for (const char* tool : {__VA_ARGS__})                                       \
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) \
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));

// Runs one tool step; it must succeed without a word.
#define RUN_SILENTLY(folder, program, ...)                                                          \
    do {                                                                                            \
        const Run run = RunTool(folder, QStringLiteral(program), QStringList{__VA_ARGS__});         \
        QVERIFY2(run.exitCode == 0 && run.output.isEmpty(),                                         \
                 qPrintable(QStringLiteral(program ": exit %1: ").arg(run.exitCode) + run.output)); \
    } while (false)

ReadResult ReadAs(const char* id, const QByteArray& file) { return ReadFont(Format(id), Span(file), {}); }

// Two readings of a font give the same glyphs at the same codes, or both
// refuse it.
#define COMPARE_READINGS(first, second, what)                                                            \
    do {                                                                                                 \
        const ReadResult a = (first), b = (second);                                                      \
        QVERIFY2(a.ok() == b.ok(), qPrintable(QStringLiteral("%1: %2 / %3")                              \
                                                  .arg(what, QString::fromStdString(a.error),            \
                                                       QString::fromStdString(b.error))));               \
        QVERIFY2(a.glyphs.codes == b.glyphs.codes, qPrintable(what));                                    \
        QVERIFY2(a.glyphs.bytes == b.glyphs.bytes, qPrintable(what));                                    \
    } while (false)

// A BDF font of glyphs of every size and place inside an 8x8 cell (and some
// empty ones), at the codes 0 to 255 and beyond, with advances of every
// width so that bdftopcf keeps each glyph's own box.
QByteArray VariedBdf(quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray glyphs;
    int count = 0;
    const auto add = [&](int code, int width, int height, int x, int y) {
        glyphs += "STARTCHAR c" + QByteArray::number(code) + "\nENCODING " + QByteArray::number(code) +
                  "\nSWIDTH 600 0\nDWIDTH " + QByteArray::number(random.bounded(1, 10)) + " 0\nBBX " +
                  QByteArray::number(width) + " " + QByteArray::number(height) + " " + QByteArray::number(x) + " " +
                  QByteArray::number(y) + "\nBITMAP\n";
        for (int r = 0; r < height; ++r)
            glyphs += QByteArray::number(random.bounded(256) & (0xFF00 >> width) & 0xFF, 16)
                          .rightJustified(2, '0')
                          .toUpper() +
                      "\n";
        glyphs += "ENDCHAR\n";
        ++count;
    };
    add(0, 8, 8, 0, -1);  // the whole cell
    for (int code = 1; code < 300; ++code) {
        if (code % 37 == 0) {
            add(code, 0, 0, 0, 0);
            continue;
        }
        const int width = random.bounded(1, 9), height = random.bounded(1, 9);
        add(code, width, height, random.bounded(0, 9 - width), random.bounded(-1, 8 - height));
    }
    return "STARTFONT 2.1\nFONT -tilbex-varied-medium-r-normal--8-80-75-75-p-50-iso10646-1\nSIZE 8 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS " +
           QByteArray::number(count) + "\n" + glyphs + "ENDFONT\n";
}

GlyphTable C64Glyphs() {
    AppState state;
    LoadPreset(state.doc, *FindPresetByName("c64-caps"));
    return state.doc.glyphs;
}

// A random screen of codes.
std::vector<std::uint8_t> RandomMap(int cols, int rows, quint32 seed) {
    QRandomGenerator random(seed);
    std::vector<std::uint8_t> codes(std::size_t(cols) * std::size_t(rows));
    for (auto& code : codes) code = std::uint8_t(random.bounded(256));
    return codes;
}

// The character the machine shows at the code (its first), or 0 for none.
char32_t ShownChar(const CharacterMapping& mapping, int code) {
    const std::u32string chars = CharsForCode(mapping, CharCode(code));
    return chars.empty() ? 0 : chars.front();
}

// A built-in set with the mapping its machine types with, as the editor
// exports it after the set is chosen.
struct Machine {
    GlyphTable glyphs;
    WriteOptions options;
};

Machine MachineOf(const QString& name) {
    Document document;
    LoadPreset(document, *FindPresetByName(name.toStdString()));
    Machine machine{document.glyphs, {}};
    machine.options.mapping = MappingOf(document.machine);
    return machine;
}

// What an X11 encoding file (/usr/share/fonts/X11/encodings) maps codes
// to: "0xb3 0x2502" lines; codes it does not list are themselves.
QMap<int, char32_t> X11Encoding(const QString& path) {
    QProcess unpack;
    unpack.start(QStringLiteral("gzip"), {"-dc", path});
    if (!unpack.waitForFinished() || unpack.exitCode() != 0) return {};
    QMap<int, char32_t> mapping;
    for (const QByteArray& line : unpack.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool code = false, point = false;
        if (fields.size() >= 2) {
            const int c = fields[0].toInt(&code, 0);
            const uint u = fields[1].toUInt(&point, 0);
            if (code && point) mapping[c] = char32_t(u);
        }
    }
    return mapping;
}

// The Unicode table of a PSF1 file after its 256 glyphs: for each glyph
// the code points it shows.
QList<QList<quint16>> Psf1UnicodeTable(const QByteArray& psf) {
    QList<QList<quint16>> table;
    qsizetype at = 4 + 256 * psf.at(3);
    QList<quint16> points;
    bool sequences = false;
    while (at + 1 < psf.size() && table.size() < 256) {
        const quint16 value = quint16(quint8(psf[at]) | quint8(psf[at + 1]) << 8);
        at += 2;
        if (value == 0xFFFF) {
            table << points;
            points.clear();
            sequences = false;
        } else if (value == 0xFFFE) {
            sequences = true;
        } else if (!sequences) {
            points << value;
        }
    }
    return table;
}

}  // namespace

class FormatToolsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Which data goes into the source file: the glyphs (all or a run) or a
    // character map, and under which name, reserved words included.
    void sourceAssemblesToItsBytes_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        const QList<std::pair<QString, QString>> chains{{"c", "gcc"},     {"c", "gcc header"}, {"ca65", "ca65"},
                                                        {"acme", "acme"}, {"z80", "pasmo"},    {"z80", "z80asm"}};
        const QMap<QString, QString> reserved{{"c", "int"}, {"ca65", "a"}, {"acme", "lda"}, {"z80", "end"}};
        for (const auto& [format, tool] : chains) {
            QTest::addRow("%s: all glyphs", qPrintable(tool)) << format << tool << "glyphs"
                                                              << "c64 font";
            QTest::addRow("%s: glyphs 32 to 127", qPrintable(tool)) << format << tool << "run"
                                                                    << "8x8";
            QTest::addRow("%s: a 64x30 map", qPrintable(tool)) << format << tool << "64x30"
                                                               << "screen";
            QTest::addRow("%s: an 80x50 map", qPrintable(tool)) << format << tool << "80x50"
                                                                << "screen";
            QTest::addRow("%s: named %s", qPrintable(tool), qPrintable(reserved[format]))
                << format << tool << "glyphs" << reserved[format];
        }
    }
    void sourceAssemblesToItsBytes() {
        QFETCH(QString, format);
        QFETCH(QString, tool);
        QFETCH(QString, subject);
        QFETCH(QString, name);
        const GlyphTable glyphs = C64Glyphs();
        WriteOptions options;
        options.name = name.toStdString();
        options.headerFile = tool == "gcc header";
        QByteArray expected;
        std::vector<std::uint8_t> source;
        if (subject.contains('x')) {
            // Random rows of 64 or 80 codes: written a row a line, some of
            // them came to the 299 characters after which z80asm drops a line.
            const int cols = subject.section('x', 0, 0).toInt();
            const int rows = subject.section('x', 1, 1).toInt();
            const std::vector<std::uint8_t> codes = RandomMap(cols, rows, quint32(cols));
            expected = ToBytes(codes);
            source = Format(qPrintable(format)).writeMap({codes, cols, rows}, glyphs, options);
        } else {
            if (subject == "run") {
                options.first = 32;
                options.count = 96;
            }
            expected = QByteArray(reinterpret_cast<const char*>(glyphs.data()) + 8 * options.first, 8 * options.count);
            source = Format(qPrintable(format)).write(glyphs, options);
        }
        const QString folder = Path(QTest::currentDataTag()).replace(' ', '_').replace(':', '_');
        QVERIFY(QDir().mkpath(folder));
        const QString file =
            QStringLiteral("data") + (options.headerFile ? ".h" : DefaultExtension(Format(qPrintable(format))).data());
        QVERIFY(WriteFile(folder + "/" + file, ToBytes(source)));
        const QString bin = folder + QStringLiteral("/data.bin");

        if (tool.startsWith("gcc")) {
            REQUIRE_TOOLS("gcc");
            // A program that prints the array, compiled with every warning on.
            const QString symbol = QString::fromStdString(SourceSymbol(SourceLanguage::C, options.name));
            const QString declaration =
                options.headerFile
                    ? QStringLiteral("#include \"data.h\"\n")
                    : QStringLiteral("extern const unsigned char %1[%2];\n").arg(symbol).arg(expected.size());
            QVERIFY(WriteFile(folder + "/main.c", "#include <stdio.h>\n" + declaration.toUtf8() +
                                                      "int main(void) { return fwrite(" + symbol.toUtf8() +
                                                      ", 1, sizeof " + symbol.toUtf8() + ", stdout) == 0; }\n"));
            QStringList arguments{"-std=c99", "-Wall", "-Wextra", "-pedantic", "-o", "print", "main.c"};
            if (!options.headerFile) arguments << file;
            const Run compile = RunTool(folder, "gcc", arguments);
            QVERIFY2(compile.exitCode == 0 && compile.output.isEmpty(), compile.output.constData());
            const Run print = RunTool(folder, folder + "/print", {});
            QCOMPARE(print.exitCode, 0);
            QCOMPARE(print.output, expected);
            return;
        }
        if (tool == "ca65") {
            REQUIRE_TOOLS("ca65", "ld65");
            RUN_SILENTLY(folder, "ca65", file, "-o", "data.o");
            RUN_SILENTLY(folder, "ld65", "-t", "none", "data.o", "-o", "data.bin");
        } else if (tool == "acme") {
            REQUIRE_TOOLS("acme");
            RUN_SILENTLY(folder, "acme", "-f", "plain", "--setpc", "0", "-o", "data.bin", file);
        } else if (tool == "pasmo") {
            REQUIRE_TOOLS("pasmo");
            RUN_SILENTLY(folder, "pasmo", file, "data.bin");
        } else {
            REQUIRE_TOOLS("z80asm");
            RUN_SILENTLY(folder, "z80asm", "-o", "data.bin", file);
        }
        QCOMPARE(ReadFile(bin), expected);
    }

    // A C64 program file as cc65's linker makes one: a LOADADDR segment
    // just below the data that holds the data's address, as its C64 target
    // does, then the glyph bytes placed at that address.
    void c64FileIsWhatLd65Links_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("$3000, all glyphs") << 0x3000 << 0 << 256;
        QTest::newRow("$2000, the first 128") << 0x2000 << 0 << 128;
        QTest::newRow("$C800, glyphs 64 to 127") << 0xC800 << 64 << 64;
    }
    void c64FileIsWhatLd65Links() {
        REQUIRE_TOOLS("ca65", "ld65");
        QFETCH(int, address);
        QFETCH(int, first);
        QFETCH(int, count);
        const GlyphTable glyphs = C64Glyphs();
        QVERIFY(WriteFile(Path("glyphs.bin"),
                          QByteArray(reinterpret_cast<const char*>(glyphs.data()) + 8 * first, 8 * count)));
        QVERIFY(WriteFile(Path("prg.s"), ".segment \"LOADADDR\"\n.addr *+2\n.segment \"CODE\"\n.incbin \"glyphs.bin\"\n"));
        QVERIFY(WriteFile(Path("prg.cfg"),
                          QStringLiteral("MEMORY {\n  HEADER: start = $%1, size = 2, file = %O;\n"
                                         "  MAIN: start = $%2, size = $800, file = %O;\n}\n"
                                         "SEGMENTS {\n  LOADADDR: load = HEADER, type = ro;\n"
                                         "  CODE: load = MAIN, type = ro;\n}\n")
                              .arg(address - 2, 4, 16, QLatin1Char('0'))
                              .arg(address, 4, 16, QLatin1Char('0'))
                              .toUtf8()));
        RUN_SILENTLY(dir_.path(), "ca65", "prg.s", "-o", "prg.o");
        RUN_SILENTLY(dir_.path(), "ld65", "-C", "prg.cfg", "prg.o", "-o", "linked.prg");
        WriteOptions options;
        options.loadAddress = std::uint16_t(address);
        options.first = CharCode(first);
        options.count = count;
        QCOMPARE(ToBytes(WriteFont(Format("64c"), glyphs, options)).toHex(), ReadFile(Path("linked.prg")).toHex());
    }

    // bdftopcf takes the BDF without a warning; pcf2bdf turns its PCF back
    // into a BDF that reads as the same glyphs.
    void bdftopcfTakesTheBdf() {
        REQUIRE_TOOLS("bdftopcf", "pcf2bdf");
        const GlyphTable glyphs = RandomTable(7);
        WriteOptions options;
        options.name = "tilbex test";
        QVERIFY(WriteFile(Path("font.bdf"), ToBytes(Format("bdf").write(glyphs, options))));
        RUN_SILENTLY(dir_.path(), "bdftopcf", "-o", "font.pcf", "font.bdf");
        RUN_SILENTLY(dir_.path(), "pcf2bdf", "-o", "back.bdf", "font.pcf");
        const ReadResult back = Format("bdf").read(Span(ReadFile(Path("back.bdf"))), {});
        QVERIFY2(back.ok(), back.error.c_str());
        QCOMPARE(back.glyphs.codes.size(), std::size_t(256));
        GlyphTable read{};
        PlaceImportedGlyphs(read, 0, back.glyphs);
        QCOMPARE(read, glyphs);
    }

    // X11's own fonts, read directly as PCF, give what pcf2bdf's BDF of
    // them gives: the 8x8 ones (4x6, 5x7, 5x8 in many encodings) read, the
    // larger ones are refused.
    void x11FontsReadAsPcf2bdfGivesThem() {
        REQUIRE_TOOLS("pcf2bdf");
        const QDir fonts(QStringLiteral("/usr/share/fonts/X11/misc"));
        const QStringList names = fonts.entryList({QStringLiteral("*.pcf.gz")}, QDir::Files);
        if (names.isEmpty()) QSKIP("no PCF fonts in /usr/share/fonts/X11/misc (package xfonts-base)");
        int read = 0;
        for (const QString& name : names) {
            RUN_SILENTLY(dir_.path(), "pcf2bdf", "-o", "font.bdf", fonts.filePath(name));
            const QByteArray pcf = ReadFile(fonts.filePath(name));
            QCOMPARE(DetectFontFormat(Span(pcf)), &Format("pcf"));
            COMPARE_READINGS(ReadAs("pcf", pcf), ReadAs("bdf", ReadFile(Path("font.bdf"))), name);
            read += ReadAs("pcf", pcf).ok();
        }
        QVERIFY2(read >= 40, qPrintable(QString::number(read)));
    }

    // bdftopcf lays the bitmaps out with each padding, scan unit, bit and
    // byte order it has; each reads as pcf2bdf's BDF of it, and as the BDF
    // it came from where the unit fits the padding. (With a unit wider than
    // the padding, bdftopcf swaps the bytes of each glyph's bitmap apart
    // while pcf2bdf, like X's own reader, swaps them across the whole
    // data; its -p8 gives files whose format says a padding of one byte.)
    void pcfOfEveryLayoutReads_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("likeItsBdf");
        for (const int pad : {1, 2, 4})
            for (const int unit : {1, 2, 4})
                for (const char* bits : {"-m", "-l"})
                    for (const char* bytes : {"-M", "-L"})
                        QTest::addRow("-p%d -u%d %s %s", pad, unit, bits, bytes)
                            << QStringList{QStringLiteral("-p%1").arg(pad), QStringLiteral("-u%1").arg(unit), bits,
                                           bytes}
                            << (unit <= pad);
        QTest::newRow("terminal font") << QStringList{"-t"} << true;
    }
    void pcfOfEveryLayoutReads() {
        REQUIRE_TOOLS("bdftopcf", "pcf2bdf");
        QFETCH(QStringList, options);
        QFETCH(bool, likeItsBdf);
        const QByteArray bdf = VariedBdf(41);
        QVERIFY(WriteFile(Path("varied.bdf"), bdf));
        const Run compile = RunTool(dir_.path(), "bdftopcf", options + QStringList{"-o", "varied.pcf", "varied.bdf"});
        QVERIFY2(compile.exitCode == 0 && compile.output.isEmpty(), compile.output.constData());
        RUN_SILENTLY(dir_.path(), "pcf2bdf", "-o", "back.bdf", "varied.pcf");
        const ReadResult direct = ReadAs("pcf", ReadFile(Path("varied.pcf")));
        QVERIFY2(direct.ok(), direct.error.c_str());
        QCOMPARE(direct.glyphs.codes.size(), std::size_t(256));
        COMPARE_READINGS(direct, ReadAs("bdf", ReadFile(Path("back.bdf"))), QStringLiteral("pcf2bdf's BDF"));
        if (likeItsBdf) COMPARE_READINGS(direct, ReadAs("bdf", bdf), QStringLiteral("the BDF"));
    }

    // bdf2psf, which makes console fonts from BDF, places the ASCII set's
    // glyphs by their code points. (Its table lists look-alikes beside
    // them, such as the no-break space with the space, which show the
    // ASCII glyph.)
    void bdf2psfTakesTheBdf() {
        REQUIRE_TOOLS("bdf2psf");
        const QString sets = QStringLiteral("/usr/share/bdf2psf");
        const GlyphTable glyphs = C64Glyphs();
        QVERIFY(WriteFile(Path("c64.bdf"), ToBytes(Format("bdf").write(glyphs, {}))));
        RUN_SILENTLY(dir_.path(), "bdf2psf", "--fb", "c64.bdf", sets + "/standard.equivalents", sets + "/ascii.set",
                     "256", "c64.psf");
        const QByteArray psf = ReadFile(Path("c64.psf"));
        const ReadResult read = Format("psf").read(Span(psf), {});
        QVERIFY2(read.ok(), read.error.c_str());
        const QList<QList<quint16>> table = Psf1UnicodeTable(psf);
        QSet<quint16> compared;
        for (int slot = 0; slot < table.size(); ++slot)
            for (const quint16 point : table[slot])
                if (point >= 0x20 && point < 0x7F) {
                    QCOMPARE(ToBytes(read.glyphs.bytes).mid(8 * slot, 8),
                             QByteArray(reinterpret_cast<const char*>(glyphs.data()) + 8 * point, 8));
                    compared << point;
                }
        QCOMPARE(compared.size(), 95);
    }

    // kbd's psfxtable reads the PSF2 file, its Unicode table included, and
    // writes it out unchanged.
    void psfxtableTakesThePsf() {
        REQUIRE_TOOLS("psfxtable");
        const QByteArray written = ToBytes(Format("psf").write(RandomTable(3), {}));
        QVERIFY(WriteFile(Path("font.psf"), written));
        RUN_SILENTLY(dir_.path(), "psfxtable", "-i", "font.psf", "-o", "copy.psf");
        QCOMPARE(ReadFile(Path("copy.psf")), written);
    }

    // The machines' exports as their tools read them: the characters the
    // comments, the BDF code page and the PSF table name are the ones the
    // machine shows, as typing in the map takes them.
    void machineExports_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("registry");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QStringList>("comments");
        QTest::newRow("IBM PC CGA") << "ibm-pc-cga"
                                    << "IBM"
                                    << "CP437" << QStringList{"/* 1 '☺' */", "/* 65 'A' */", "/* 179 '│' */"};
        QTest::newRow("C64 CAPS") << "c64-caps"
                                  << "Commodore"
                                  << "FontSpecific" << QStringList{"/* 1 'A' */", "/* 65 '♠' */", "/* 68 */", "/* 28 '£' */"};
        QTest::newRow("ZX Spectrum") << "zx-spectrum"
                                     << "Sinclair"
                                     << "FontSpecific" << QStringList{"/* 65 'A' */", "/* 96 '£' */", "/* 127 '©' */"};
        QTest::newRow("IBM PC 866") << "ibm-pc-866"
                                    << "IBM"
                                    << "CP866" << QStringList{"/* 128 'А' */", "/* 252 'Ё' */"};
    }

    // gcc compiles the C without a word, to the set's bytes; its comments
    // name the machine's characters.
    void machineExportsCompileWithGcc_data() { machineExports_data(); }
    void machineExportsCompileWithGcc() {
        REQUIRE_TOOLS("gcc", "objcopy");
        QFETCH(QString, preset);
        QFETCH(QStringList, comments);
        const Machine machine = MachineOf(preset);
        const QByteArray source = ToBytes(Format("c").write(machine.glyphs, machine.options));
        const QString folder = Path("gcc-" + preset);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteFile(folder + "/font.c", source));
        RUN_SILENTLY(folder, "gcc", "-std=c99", "-Wall", "-Wextra", "-pedantic", "-c", "font.c");
        RUN_SILENTLY(folder, "objcopy", "-O", "binary", "-j", ".rodata", "font.o", "font.bin");
        QCOMPARE(ReadFile(folder + "/font.bin"),
                 QByteArray(reinterpret_cast<const char*>(machine.glyphs.data()), 2048));
        for (const QString& comment : comments) QVERIFY2(source.contains(comment.toUtf8()), qPrintable(comment));
    }

    // bdftopcf takes the BDF of each machine; the code page survives into the
    // PCF (pcf2bdf shows it); where it is an X11 code page, X11's own
    // encoding file gives the machine's characters for the codes; FontForge
    // reads each glyph's character from its name.
    void machineExportsNameTheirCodePageInBdf_data() { machineExports_data(); }
    void machineExportsNameTheirCodePageInBdf() {
        REQUIRE_TOOLS("bdftopcf", "pcf2bdf");
        QFETCH(QString, preset);
        QFETCH(QString, registry);
        QFETCH(QString, encoding);
        const Machine machine = MachineOf(preset);
        const QString folder = Path("bdf-" + preset);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteFile(folder + "/font.bdf", ToBytes(Format("bdf").write(machine.glyphs, machine.options))));
        RUN_SILENTLY(folder, "bdftopcf", "-o", "font.pcf", "font.bdf");
        RUN_SILENTLY(folder, "pcf2bdf", "-o", "back.bdf", "font.pcf");
        const QByteArray back = ReadFile(folder + "/back.bdf");
        const QString charset = registry + "-" + encoding;
        QVERIFY(back.contains(("\nFONT -tilbex-font-Medium-R-Normal--8-80-75-75-C-80-" + charset + "\n").toUtf8()));
        QVERIFY(back.contains(("\nCHARSET_REGISTRY \"" + registry + "\"\n").toUtf8()));
        QVERIFY(back.contains(("\nCHARSET_ENCODING \"" + encoding + "\"\n").toUtf8()));

        if (encoding != "FontSpecific") {
            const QDir encodings(QStringLiteral("/usr/share/fonts/X11/encodings"));
            const QString file = encodings.filePath(charset.toLower() + ".enc.gz");
            QVERIFY2(ReadFile(encodings.filePath("encodings.dir")).contains(charset.toLower().toUtf8() + " ./"),
                     qPrintable(charset + " is no X11 encoding"));
            const QMap<int, char32_t> x11 = X11Encoding(file);
            QVERIFY(!x11.isEmpty());
            // The built-in 866 set keeps code page 437's maths symbols at
            // 240..247 and has Ё and ё at 252 and 253, where code page 866
            // has them at 240 and 241.
            const QList<int> ownGlyphs =
                preset == "ibm-pc-866" ? QList<int>{240, 241, 242, 243, 244, 245, 246, 247, 252, 253} : QList<int>{};
            for (int code = 32; code < 256; ++code)
                if (code != 127 && !ownGlyphs.contains(code))
                    QCOMPARE(quint32(ShownChar(machine.options.mapping, code)),
                             quint32(x11.value(code, char32_t(code))));
        }

        if (QStandardPaths::findExecutable(QStringLiteral("fontforge")).isEmpty()) return;
        QVERIFY(WriteFile(folder + "/list.pe",
                          "Open($1)\ni = 0\nwhile (i < 256)\n  Select(i)\n  Print(i, \" \", GlyphInfo(\"Unicode\"))\n"
                          "  i++\nendloop\n"));
        const Run list =
            RunTool(folder, "fontforge", {"-lang=ff", "-script", "list.pe", "font.bdf"}, QProcess::SeparateChannels);
        QCOMPARE(list.exitCode, 0);
        const QList<QByteArray> lines = list.output.trimmed().split('\n');
        QCOMPARE(lines.size(), 256);
        for (int code = 0; code < 256; ++code) {
            const char32_t shown = ShownChar(machine.options.mapping, code);
            QCOMPARE(lines[code], QByteArray::number(code) + " " + QByteArray::number(shown ? int(shown) : -1));
        }
    }

    // kbd's psfgettable lists the Unicode table of the PSF: for each code
    // the characters typing turns into it, the machine's own first.
    void machineExportsCarryTheirUnicodeTableInPsf_data() { machineExports_data(); }
    void machineExportsCarryTheirUnicodeTableInPsf() {
        REQUIRE_TOOLS("psfgettable");
        QFETCH(QString, preset);
        const Machine machine = MachineOf(preset);
        const QString folder = Path("psf-" + preset);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteFile(folder + "/font.psf", ToBytes(Format("psf").write(machine.glyphs, machine.options))));
        RUN_SILENTLY(folder, "psfgettable", "font.psf", "table.txt");
        QStringList listed;
        for (const QByteArray& line : ReadFile(folder + "/table.txt").split('\n'))
            if (!line.startsWith('#') && !line.isEmpty()) listed << QString::fromLatin1(line);
        QStringList expected;
        for (int code = 0; code < 256; ++code) {
            QStringList points;
            for (const char32_t c : CharsForCode(machine.options.mapping, CharCode(code)))
                points << QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0'));
            expected << QStringLiteral("0x%1\t").arg(code, 3, 16, QLatin1Char('0')) + points.join(' ');
        }
        QCOMPARE(listed, expected);
    }

    // The 8x8 console fonts of Debian read as the glyphs that kbd's
    // psfxtable finds in them (it reads them unpacked).
    void consoleFontsReadAsKbdReadsThem() {
        REQUIRE_TOOLS("psfxtable");
        const QDir fonts(QStringLiteral("/usr/share/consolefonts"));
        const QStringList names = fonts.entryList({QStringLiteral("*-VGA8.psf.gz")}, QDir::Files);
        if (names.isEmpty()) QSKIP("no 8x8 console fonts in /usr/share/consolefonts");
        for (const QString& name : names) {
            QProcess unpack;
            unpack.setStandardOutputFile(Path("font.psf"));
            unpack.start(QStringLiteral("gzip"), {"-dc", fonts.filePath(name)});
            QVERIFY(unpack.waitForFinished() && unpack.exitCode() == 0);
            RUN_SILENTLY(dir_.path(), "psfxtable", "-i", "font.psf", "-o", "plain.psf", "-nt");
            const QByteArray plain = ReadFile(Path("plain.psf"));
            QCOMPARE(plain.left(2), QByteArray("\x36\x04"));
            QCOMPARE(plain.at(3), '\x08');
            const ReadResult read = ReadAs("psf", ReadFile(fonts.filePath(name)));
            QVERIFY2(read.ok(), qPrintable(name));
            QCOMPARE(ToBytes(read.glyphs.bytes), plain.mid(4, 2048));
        }
    }
};

QTEST_MAIN(FormatToolsTest)
#include "test_format_tools.moc"
