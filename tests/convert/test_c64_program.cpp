// A C64 project's screen out of tilbex-convert: the C64 program run in a
// small 6502 written here from the processor's documented behaviour, its
// screen drawn from the memory it leaves by the machine's rules and
// compared with the converter's map PNG; the raw map bytes, the registers
// in source exports, --mode, and every refusal.

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "../c64_screen_rules.h"
#include "app_state.h"
#include "charset_presets.h"
#include "project_format.h"

using namespace tilbex;

namespace {

const QString kProgram = QStringLiteral(TILBEX_CONVERT);

// The 6502's instructions a screen-copying program needs, each as the
// processor's manual describes it: registers A and X, the Z, N, C and I
// flags, 64 KiB of memory.
class Cpu6502 {
public:
    std::array<std::uint8_t, 65536> memory{};
    std::uint16_t pc = 0;
    std::uint8_t a = 0;
    std::uint8_t x = 0;
    bool zero = false;
    bool negative = false;
    bool carry = false;
    bool interruptsOff = false;

    // Runs one instruction; false for an opcode this processor does not know.
    bool step() {
        const std::uint8_t opcode = memory[pc];
        const std::uint8_t immediate = memory[std::uint16_t(pc + 1)];
        const std::uint16_t absolute = std::uint16_t(immediate | memory[std::uint16_t(pc + 2)] << 8);
        switch (opcode) {
            case 0x78:  // SEI
                interruptsOff = true;
                pc += 1;
                return true;
            case 0xA2:  // LDX #
                x = flags(immediate);
                pc += 2;
                return true;
            case 0xA9:  // LDA #
                a = flags(immediate);
                pc += 2;
                return true;
            case 0xBD:  // LDA abs,X
                a = flags(memory[std::uint16_t(absolute + x)]);
                pc += 3;
                return true;
            case 0x9D:  // STA abs,X
                memory[std::uint16_t(absolute + x)] = a;
                pc += 3;
                return true;
            case 0x8D:  // STA abs
                memory[absolute] = a;
                pc += 3;
                return true;
            case 0xE8:  // INX
                x = flags(std::uint8_t(x + 1));
                pc += 1;
                return true;
            case 0xE0:  // CPX #: carry when X >= the operand, Z and N from X - operand
                carry = x >= immediate;
                flags(std::uint8_t(x - immediate));
                pc += 2;
                return true;
            case 0xD0:  // BNE: relative to the next instruction
                pc = std::uint16_t(pc + 2 + (zero ? 0 : std::int8_t(immediate)));
                return true;
            case 0x4C:  // JMP abs
                pc = absolute;
                return true;
            default:
                return false;
        }
    }

    bool inTightLoop() const {
        return memory[pc] == 0x4C && (memory[std::uint16_t(pc + 1)] | memory[std::uint16_t(pc + 2)] << 8) == pc;
    }

private:
    std::uint8_t flags(std::uint8_t value) {
        zero = value == 0;
        negative = value & 0x80;
        return value;
    }
};

// LOAD "X",8,1 puts the file at its load address; RUN reaches the SYS of
// its first BASIC line (token $9E, then the address in decimal digits).
std::optional<std::uint16_t> LoadAndFindSys(Cpu6502& cpu, const QByteArray& prg) {
    if (prg.size() < 2) return std::nullopt;
    const int load = std::uint8_t(prg[0]) | std::uint8_t(prg[1]) << 8;
    if (load + prg.size() - 2 > 65536) return std::nullopt;
    std::copy(prg.begin() + 2, prg.end(), cpu.memory.begin() + load);
    int at = load + 4;  // past the link to the next line and the line number
    while (at < 65536 && cpu.memory[std::size_t(at)] == ' ') ++at;
    if (cpu.memory[std::size_t(at)] != 0x9E) return std::nullopt;
    ++at;
    while (cpu.memory[std::size_t(at)] == ' ') ++at;
    int address = 0;
    for (; cpu.memory[std::size_t(at)] >= '0' && cpu.memory[std::size_t(at)] <= '9'; ++at)
        address = address * 10 + (cpu.memory[std::size_t(at)] - '0');
    return std::uint16_t(address);
}

// The screen the video chip shows from the memory: the screen and the
// character set where $D018 puts them, the mode from $D011 and $D016.
QImage ScreenFromMemory(const Cpu6502& cpu) {
    const std::uint8_t* memory = cpu.memory.data();
    const int screenAt = (memory[0xD018] >> 4) * 0x400;
    const int glyphsAt = (memory[0xD018] & 0x0E) * 0x400;
    std::vector<std::uint8_t> colours(memory + 0xD800, memory + 0xD800 + 1000);
    for (std::uint8_t& c : colours) c &= 15;  // colour RAM keeps four bits
    const bool extended = memory[0xD011] & 0x40;
    const bool multicolour = memory[0xD016] & 0x10;
    const c64rules::Screen screen{memory + glyphsAt,
                                  memory + screenAt,
                                  colours.data(),
                                  40,
                                  25,
                                  extended      ? c64rules::Mode::Extended
                                  : multicolour ? c64rules::Mode::Multicolour
                                                : c64rules::Mode::Hires,
                                  {memory[0xD021] & 15, memory[0xD022] & 15, memory[0xD023] & 15, memory[0xD024] & 15}};
    return c64rules::Picture(screen);
}

// A C64 project of random glyphs, codes and colours on a cols x rows map.
Project RandomProject(quint32 seed, ScreenMode mode, int cols = 40, int rows = 25, const char* machine = "c64-caps") {
    QRandomGenerator random(seed);
    Project project;
    Document& document = project.document;
    LoadPreset(document, *FindPresetByName(machine));
    for (std::uint8_t& byte : document.glyphs) byte = std::uint8_t(random.bounded(256));
    SetVisibleSize(document.map, cols, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            SetCell(document.map, x, y, std::int32_t(random.bounded(256)));
            if (random.bounded(5) != 0)
                SetCellColour(document.map, x, y, CellColour{std::uint8_t(random.bounded(16)), 0, false, false});
        }
    document.mode = mode;
    document.background = int(random.bounded(16));
    document.sharedColours = {std::uint8_t(random.bounded(16)), std::uint8_t(random.bounded(16)),
                              std::uint8_t(random.bounded(16))};
    return project;
}

struct Result {
    int status = -1;
    QByteArray err;
};

}  // namespace

class C64ProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    Result Convert(const QStringList& arguments) const {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(kProgram, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
        return {process.exitCode(), process.readAllStandardError()};
    }

    void WriteProjectFile(const QString& name, const Project& project) const {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const std::vector<std::uint8_t> bytes = WriteProject(project);
        file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }

    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // The program settles into its endless loop with the screen, colours,
    // glyphs and the video chip's registers in place, and the screen they
    // make is the converter's map PNG; --mode overrides the project's.
    void programShowsTheMapPng_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("override");
        QTest::addColumn<int>("shown");
        QTest::newRow("hires") << int(ScreenMode::Hires) << QString() << int(ScreenMode::Hires);
        QTest::newRow("multicolour") << int(ScreenMode::Multicolour) << QString() << int(ScreenMode::Multicolour);
        QTest::newRow("extended") << int(ScreenMode::ExtendedBackground) << QString()
                                  << int(ScreenMode::ExtendedBackground);
        QTest::newRow("hires run as multicolour")
            << int(ScreenMode::Hires) << "multicolour" << int(ScreenMode::Multicolour);
        QTest::newRow("extended run as hires")
            << int(ScreenMode::ExtendedBackground) << "hires" << int(ScreenMode::Hires);
    }
    void programShowsTheMapPng() {
        QFETCH(int, mode);
        QFETCH(QString, override);
        QFETCH(int, shown);
        const Project project = RandomProject(std::uint32_t(40 + mode), ScreenMode(mode));
        WriteProjectFile("screen.tilbex", project);
        QStringList modeOption;
        if (!override.isEmpty()) modeOption = {QStringLiteral("--mode"), override};
        const Result program =
            Convert(QStringList{"--map", "screen.tilbex", "--to", "c64-program", "screen.prg"} + modeOption);
        QCOMPARE(program.status, 0);
        QCOMPARE(Convert(QStringList{"--map", "screen.tilbex", "screen.png"} + modeOption).status, 0);

        Cpu6502 cpu;
        const QByteArray prg = Read("screen.prg");
        QCOMPARE(std::uint8_t(prg[0]) | std::uint8_t(prg[1]) << 8, 0x0801);
        const std::optional<std::uint16_t> sys = LoadAndFindSys(cpu, prg);
        QVERIFY(sys);
        cpu.pc = *sys;
        int steps = 0;
        while (!cpu.inTightLoop() && steps < 1000000) {
            QVERIFY2(cpu.step(), qPrintable(QStringLiteral("opcode $%1 at $%2")
                                                .arg(cpu.memory[cpu.pc], 2, 16, QChar('0'))
                                                .arg(cpu.pc, 4, 16, QChar('0'))));
            ++steps;
        }
        QVERIFY(cpu.inTightLoop());

        const Document& document = project.document;
        for (int i = 0; i < 1000; ++i) {
            const int x = i % 40;
            const int y = i / 40;
            QCOMPARE(int(cpu.memory[std::size_t(0x0400 + i)]), CellAt(document.map, x, y));
            const int colour = CellPainted(document.map, x, y) ? CellColourAt(document.map, x, y).ink : 14;
            QCOMPARE(cpu.memory[std::size_t(0xD800 + i)] & 15, colour);
        }
        QVERIFY(std::equal(document.glyphs.begin(), document.glyphs.end(), cpu.memory.begin() + 0x3000));
        QCOMPARE(int(cpu.memory[0xD018]), 0x1C);
        QCOMPARE(int(cpu.memory[0xD011]), shown == int(ScreenMode::ExtendedBackground) ? 0x5B : 0x1B);
        QCOMPARE(int(cpu.memory[0xD016]), shown == int(ScreenMode::Multicolour) ? 0xD8 : 0xC8);
        QCOMPARE(int(cpu.memory[0xD020]), document.background);
        QCOMPARE(int(cpu.memory[0xD021]), document.background);
        for (int reg = 0; reg < 3; ++reg)
            QCOMPARE(int(cpu.memory[std::size_t(0xD022 + reg)]), int(document.sharedColours[std::size_t(reg)]));
        // Nothing past the screen and the colour RAM was written (the CIA follows).
        QCOMPARE(int(cpu.memory[0xDBE8]), 0);
        QCOMPARE(int(cpu.memory[0x07E8]), 0);

        const QImage png = QImage(Path("screen.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(ScreenFromMemory(cpu), png);
    }

    // --map writes the visible cells' codes, or with --colours their colour
    // RAM bytes, as raw bytes: a .bin name or --to raw.
    void rawMapBytes() {
        Project project = RandomProject(7, ScreenMode::Multicolour, 12, 5);
        WriteProjectFile("small.tilbex", project);
        QCOMPARE(Convert({"--map", "small.tilbex", "codes.bin"}).status, 0);
        QCOMPARE(Convert({"--map", "--colours", "small.tilbex", "--to", "raw", "colours.dat"}).status, 0);
        QByteArray codes;
        QByteArray colours;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 12; ++x) {
                codes += char(CellAt(project.document.map, x, y));
                colours +=
                    char(CellPainted(project.document.map, x, y) ? CellColourAt(project.document.map, x, y).ink : 14);
            }
        QCOMPARE(Read("codes.bin"), codes);
        QCOMPARE(Read("colours.dat"), colours);
    }

    // C and assembler exports of a C64 screen end with its four registers,
    // as gcc and ca65 read them.
    void sourceExportsCarryTheRegisters() {
        Project project = RandomProject(9, ScreenMode::ExtendedBackground, 40, 25);
        project.document.background = 4;
        project.document.sharedColours = {5, 6, 7};
        WriteProjectFile("regs.tilbex", project);
        QCOMPARE(Convert({"--map", "--colours", "regs.tilbex", "screen.c"}).status, 0);
        QCOMPARE(Convert({"--map", "regs.tilbex", "screen.s"}).status, 0);
        QVERIFY(Read("screen.c").contains("const unsigned char screen_registers[4] = {\n    0x04, 0x05, 0x06, 0x07,"));
        QVERIFY(
            Read("screen.s").contains(".export screen_registers\nscreen_registers:\n        .byte $04,$05,$06,$07"));
        if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty()) QSKIP("gcc is not installed");
        QFile main(Path("main.c"));
        QVERIFY(main.open(QIODevice::WriteOnly));
        main.write(
            "#include <stdio.h>\n#include \"screen.c\"\n"
            "int main(void) { printf(\"%d %d %d %d %d\", (int)sizeof screen, screen_registers[0], "
            "screen_registers[1], screen_registers[2], screen_registers[3]); return 0; }\n");
        main.close();
        QProcess gcc;
        gcc.setWorkingDirectory(dir_.path());
        gcc.start(QStringLiteral("gcc"), {"-Wall", "-Werror", "-o", "main", "main.c"});
        QVERIFY(gcc.waitForFinished(60000));
        QCOMPARE(gcc.exitCode(), 0);
        QProcess run;
        run.start(Path("main"));
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.readAllStandardOutput(), QByteArray("1000 4 5 6 7"));
    }

    void refusals_data() {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("40x24") << "c64-40x24" << QStringList{"--map", "p.tilbex", "--to", "c64-program", "o.prg"} << 1
                               << "tilbex-convert: C64 program: The map is 40x24 cells; a C64 program shows a screen "
                                  "of 40x25 (C64 40x25). p.tilbex\n";
        QTest::newRow("ZX Spectrum") << "zx-spectrum"
                                     << QStringList{"--map", "p.tilbex", "--to", "c64-program", "o.prg"} << 1
                                     << "tilbex-convert: C64 program: A C64 program shows a screen of the C64: choose "
                                        "C64 CAPS first. p.tilbex\n";
        QTest::newRow("without --map") << "c64" << QStringList{"p.tilbex", "--to", "c64-program", "o.prg"} << 2
                                       << "tilbex-convert: c64-program holds the character map of a project: give "
                                          "--map\n";
        QTest::newRow("unknown mode") << "c64" << QStringList{"--map", "--mode", "bitmap", "p.tilbex", "o.png"} << 2
                                      << "tilbex-convert: --mode takes hires, multicolour or extended, not 'bitmap'\n";
        QTest::newRow("mode of a Spectrum")
            << "zx-spectrum" << QStringList{"--map", "--mode", "hires", "p.tilbex", "o.png"} << 1
            << "tilbex-convert: tilbex project: --mode draws a C64 screen, and this "
               "project's machine is not the C64. p.tilbex\n";
    }
    void refusals() {
        QFETCH(QString, project);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        WriteProjectFile("p.tilbex", project == "zx-spectrum"
                                         ? RandomProject(3, ScreenMode::Hires, 40, 25, "zx-spectrum")
                                     : project == "c64-40x24" ? RandomProject(3, ScreenMode::Hires, 40, 24)
                                                              : RandomProject(3, ScreenMode::Multicolour));
        const Result result = Convert(arguments);
        QCOMPARE(result.status, status);
        QCOMPARE(QString::fromUtf8(result.err).section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n'), message);
        QVERIFY(!QFile::exists(Path("o.prg")) && !QFile::exists(Path("o.png")));
    }
};

QTEST_GUILESS_MAIN(C64ProgramTest)
#include "test_c64_program.moc"
