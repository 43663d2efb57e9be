#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "c64_screen.h"
#include "document.h"

namespace tilbex {

// The C64's whole text screen, which a program shows.
constexpr int kC64ScreenColumns = 40;
constexpr int kC64ScreenRows = 25;

// A C64 screen as the machine keeps it in memory.
struct C64ScreenMemory {
    std::vector<std::uint8_t> codes;    // the visible cells row by row
    std::vector<std::uint8_t> colours;  // colour RAM, 0..15 each
    int cols = 0;
    int rows = 0;
    ScreenMode mode = ScreenMode::Hires;
    C64Registers registers{};
};

// The document's screen, or nothing when its machine is not the C64.
std::optional<C64ScreenMemory> C64ScreenOf(const Document& document);

// Why a screen makes no C64 program ("The map is 40x24 cells; a C64
// program shows a screen of 40x25 (C64 40x25)."), empty when it makes one.
std::string C64ProgramRefusal(const C64ScreenMemory* screen);

// A program the C64 loads at $0801 (LOAD "X",8,1 or LOAD "X",8) and RUNs:
// a BASIC line SYS 2061 to machine code that copies the 256 glyphs to
// $3000, the screen codes to $0400 and the colours to $D800, sets the video
// chip to show them in the document's mode ($D018 $1C, $D011 $1B plus $40
// for extended background, $D016 $C8 plus $10 for multicolour), the border
// and $D021..$D024 to the registers, and loops forever. Empty when
// C64ProgramRefusal gives a reason.
std::vector<std::uint8_t> C64Program(const GlyphTable& glyphs, const C64ScreenMemory& screen);

}  // namespace tilbex
