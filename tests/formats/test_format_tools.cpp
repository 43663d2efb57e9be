// The files the writers make, checked by the programs they are made for:
// the C compiler, the assemblers and the X11 and console font tools of
// Debian, each run on the written file with the resulting bytes compared to
// the glyphs. A test is skipped only when its tool is not installed
// (scripts/setup installs them all).

#include <QDir>
#include <QProcess>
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

GlyphTable C64Glyphs() {
    AppState state;
    LoadPreset(state.doc, *FindPresetByName("c64-caps"));
    return state.doc.glyphs;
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
            const ReadResult read = Format("psf").read(Span(ReadFile(fonts.filePath(name))), {});
            QVERIFY2(read.ok(), qPrintable(name));
            QCOMPARE(ToBytes(read.glyphs.bytes), plain.mid(4, 2048));
        }
    }
};

QTEST_MAIN(FormatToolsTest)
#include "test_format_tools.moc"
