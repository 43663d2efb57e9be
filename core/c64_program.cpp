#include "c64_program.h"

#include <array>
#include <span>
#include <utility>

#include "c64_screen.h"
#include "screen_layouts.h"

namespace tilbex {

namespace {

constexpr std::uint16_t kLoadAddress = 0x0801;
constexpr std::uint16_t kGlyphsAt = 0x3000;
constexpr std::uint16_t kScreenAt = 0x0400;
constexpr std::uint16_t kColourRamAt = 0xD800;
constexpr int kScreenBytes = kC64ScreenColumns * kC64ScreenRows;
// The screen and colour RAM are copied in four runs of 250 bytes, so that
// nothing past their 1,000 bytes is written (the CIA follows colour RAM).
constexpr int kScreenRun = kScreenBytes / 4;

// The 6502's instructions the program uses.
enum Opcode : std::uint8_t {
    kSei = 0x78,
    kLdxImmediate = 0xA2,
    kLdaImmediate = 0xA9,
    kLdaAbsoluteX = 0xBD,
    kStaAbsoluteX = 0x9D,
    kStaAbsolute = 0x8D,
    kInx = 0xE8,
    kCpxImmediate = 0xE0,
    kBne = 0xD0,
    kJmpAbsolute = 0x4C,
};

// Machine code laid down at a known address, with the data after it.
class Assembler {
public:
    std::vector<std::uint8_t> bytes;

    std::uint16_t here() const { return std::uint16_t(kLoadAddress + bytes.size()); }
    void op(std::uint8_t opcode) { bytes.push_back(opcode); }
    void op(std::uint8_t opcode, std::uint8_t value) { bytes.insert(bytes.end(), {opcode, value}); }
    void op(std::uint8_t opcode, std::uint16_t address) {
        bytes.insert(bytes.end(), {opcode, std::uint8_t(address & 0xFF), std::uint8_t(address >> 8)});
    }
    // A branch back to an address within reach.
    void branchBack(std::uint8_t opcode, std::uint16_t target) { op(opcode, std::uint8_t(target - (here() + 2))); }
    void store(std::uint16_t address, std::uint8_t value) {
        op(kLdaImmediate, value);
        op(kStaAbsolute, address);
    }
};

// The BASIC line 10 SYS 2061, then the end of the program: the machine
// code follows at 2061 ($080D).
void BasicLine(Assembler& code) {
    const std::uint16_t next = kLoadAddress + 10;
    code.bytes = {std::uint8_t(next & 0xFF), std::uint8_t(next >> 8), 10, 0, 0x9E, '2', '0', '6', '1', 0, 0, 0};
}

// Copies runs of count bytes (count at most 256, 0 meaning 256), from each
// source to its destination, in one loop over X.
void CopyLoop(Assembler& code, std::span<const std::pair<std::uint16_t, std::uint16_t>> runs, int count) {
    code.op(kLdxImmediate, std::uint8_t(0));
    const std::uint16_t loop = code.here();
    for (const auto& [from, to] : runs) {
        code.op(kLdaAbsoluteX, from);
        code.op(kStaAbsoluteX, to);
    }
    code.op(kInx);
    if (count < 256) code.op(kCpxImmediate, std::uint8_t(count));
    code.branchBack(kBne, loop);
}

}  // namespace

std::optional<C64ScreenMemory> C64ScreenOf(const Document& document) {
    if (!HasScreenModes(document)) return std::nullopt;
    return C64ScreenMemory{VisibleCellBytes(document.map), VisibleColourBytes(document), document.map.cols,
                           document.map.rows, ShownMode(document), RegistersOf(document)};
}

std::string C64ProgramRefusal(const C64ScreenMemory* screen) {
    if (!screen) return "A C64 program shows a screen of the C64: choose C64 CAPS first.";
    if (screen->cols != kC64ScreenColumns || screen->rows != kC64ScreenRows)
        return "The map is " + std::to_string(screen->cols) + "x" + std::to_string(screen->rows) +
               " cells; a C64 program shows a screen of 40x25 (C64 40x25).";
    return {};
}

std::vector<std::uint8_t> C64Program(const GlyphTable& glyphs, const C64ScreenMemory& screen) {
    if (!C64ProgramRefusal(&screen).empty()) return {};
    const std::vector<std::uint8_t>& codes = screen.codes;
    const std::vector<std::uint8_t>& colours = screen.colours;
    const C64Registers& registers = screen.registers;
    const ScreenMode mode = screen.mode;

    // The code's length does not depend on where the data lies, so it is
    // laid down once to learn it and again with the data's addresses.
    const auto assemble = [&](std::uint16_t data) {
        Assembler code;
        BasicLine(code);
        code.op(kSei);
        std::array<std::pair<std::uint16_t, std::uint16_t>, 8> glyphRuns;
        for (std::uint16_t page = 0; page < glyphRuns.size(); ++page)
            glyphRuns[page] = {std::uint16_t(data + 256 * page), std::uint16_t(kGlyphsAt + 256 * page)};
        CopyLoop(code, glyphRuns, 256);
        std::array<std::pair<std::uint16_t, std::uint16_t>, 8> screenRuns;
        const std::uint16_t screenData = data + kTableBytes;
        for (std::uint16_t run = 0; run < 4; ++run) {
            const std::uint16_t offset = std::uint16_t(kScreenRun * run);
            screenRuns[run] = {std::uint16_t(screenData + offset), std::uint16_t(kScreenAt + offset)};
            screenRuns[4 + run] = {std::uint16_t(screenData + kScreenBytes + offset),
                                   std::uint16_t(kColourRamAt + offset)};
        }
        CopyLoop(code, screenRuns, kScreenRun);
        code.store(0xD018, 0x1C);
        code.store(0xD011, mode == ScreenMode::ExtendedBackground ? 0x1B + 0x40 : 0x1B);
        code.store(0xD016, mode == ScreenMode::Multicolour ? 0xC8 + 0x10 : 0xC8);
        code.store(0xD020, registers[0]);
        for (std::uint16_t reg = 0; reg < registers.size(); ++reg) code.store(0xD021 + reg, registers[reg]);
        const std::uint16_t forever = code.here();
        code.op(kJmpAbsolute, forever);
        return code.bytes;
    };
    std::vector<std::uint8_t> program = assemble(0);
    program = assemble(std::uint16_t(kLoadAddress + program.size()));
    program.insert(program.end(), glyphs.begin(), glyphs.end());
    program.insert(program.end(), codes.begin(), codes.end());
    program.insert(program.end(), colours.begin(), colours.end());
    program.insert(program.begin(), {std::uint8_t(kLoadAddress & 0xFF), std::uint8_t(kLoadAddress >> 8)});
    return program;
}

}  // namespace tilbex
