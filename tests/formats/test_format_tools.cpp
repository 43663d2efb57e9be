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

using namespace tilbex;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray output;  // standard output and error together
};

Run RunTool(const QString& folder, const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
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
    LoadPreset(state, 24);
    return state.glyphs;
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
            QTest::addRow("%s: an 80x50 map", qPrintable(tool)) << format << tool << "map"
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
        if (subject == "map") {
            std::vector<std::uint8_t> codes(80 * 50);
            for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = std::uint8_t(i * 7);
            expected = ToBytes(codes);
            source = Format(qPrintable(format)).writeMap({codes, 80, 50}, glyphs, options);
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

    // kbd's psfxtable reads the PSF2 file and writes it out unchanged.
    void psfxtableTakesThePsf() {
        REQUIRE_TOOLS("psfxtable");
        const QByteArray written = ToBytes(Format("psf").write(RandomTable(3), {}));
        QVERIFY(WriteFile(Path("font.psf"), written));
        RUN_SILENTLY(dir_.path(), "psfxtable", "-i", "font.psf", "-o", "copy.psf", "-nt");
        QCOMPARE(ReadFile(Path("copy.psf")), written);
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
