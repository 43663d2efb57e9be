#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glyph_ops.h"
#include "glyph_table.h"
#include "machine_palettes.h"
#include "screen_mode.h"
#include "text_codes.h"

namespace tilbex {

struct Document;

// One way a machine can show its screen besides its plain text mode.
struct MachineMode {
    std::string_view name;   // short name, as projects and the converter know it
    std::string_view title;  // as menus show it
    ScreenMode mode;
};

// One built-in machine: everything that differs between the machines whose
// character sets the program carries. Core knows them by name; the menus,
// their command numbers and the messages that list machines all come from
// these rows, so a new machine is a new row and its set's file.
struct CharsetPreset {
    std::string_view name;   // short machine name, e.g. "c64-caps"
    std::string_view title;  // "C64 CAPS", as the menus, the picture dialog and messages name it
    // The Charset and Compare with menus show the machines in groups between
    // separators, in this group order and then in table order.
    int menuGroup;
    std::span<const std::uint8_t> glyphData;  // N bytes, starting at code 0
    bool inverseFill;                         // the next N bytes get the inverse-video copy
    Rgb paper;
    Rgb ink;
    TextMapping mapping;  // how the machine stores typed text in screen memory
    // The colours of a screen with a colour per cell; nullptr for a machine
    // whose screen has one colour pair.
    const MachinePalette* palette;
    std::string_view shortName = {};  // what a command line may call it instead: "c64"; none for none
    std::span<const MachineMode> modes = {};  // none for a machine with its text mode only
};

// The menus number each machine's commands from a base by its place in the
// table, in blocks with room for this many machines.
constexpr std::size_t kMachineRoom = 36;

// The machines in table order, the order of their command numbers.
std::span<const CharsetPreset> AllPresets();

// The machines of a table in the order of the Charset menu: by menu group,
// then in table order.
std::vector<const CharsetPreset*> PresetsInMenuOrder(std::span<const CharsetPreset> machines);

// The machines of a table with a palette whose colours are kept in that
// layout, or with any palette for nothing: by layout, then in table order.
std::vector<const CharsetPreset*> MachinesWithColours(std::span<const CharsetPreset> machines,
                                                      std::optional<ColourLayout> layout = std::nullopt);

// The machines' titles as a sentence lists them: "A, B or C" with last "or".
std::string TitleList(const std::vector<const CharsetPreset*>& machines, std::string_view last);

// The set of that name or short name; nullptr for a name that is none of
// the sets'.
const CharsetPreset* FindPresetByName(std::string_view name);

// The codes typed text goes in: those of the machine, code page 437 with none.
TextMapping MappingOf(const CharsetPreset* machine);

// What the document's codes show: the font's own table when it came with
// one, else the machine's mapping.
CharacterMapping DocumentMapping(const Document& document);

// The palette the document's painted colours are shown in: the machine's,
// nullptr when it has one colour pair (or there is none).
const MachinePalette* ShownPalette(const Document& document);

// The paper and ink of the cells that hold the machine's default: the
// views' colours, with the C64's chosen background as the paper.
ViewColors DefaultCellColours(const Document& document);

// What a cell holding the machine's default is, as indices of the palette.
CellColour DefaultCellColour(const MachinePalette& palette, int background);

// The code the document's machine shows a space with: what typing a space,
// Backspace, cut and Delete leave, and the blank that compacting keeps in
// place; nothing for a machine without one.
std::optional<CharCode> MachineSpaceCode(const Document& document);

// The set's glyph at code, its inverse-video copy included; nothing for a
// code past what the set covers (loading it leaves that glyph alone).
std::optional<std::array<std::uint8_t, kGlyphBytes>> PresetGlyph(const CharsetPreset& preset, CharCode code);

// The codes whose glyph is not the set's glyph at that code; codes the set
// does not cover never differ.
GlyphFlags GlyphsDifferingFrom(const GlyphTable& glyphs, const CharsetPreset& preset);

// Puts the set's glyphs back at the codes of range that it covers.
void RevertToPreset(GlyphTable& glyphs, const CharsetPreset& preset, GlyphRange range);

// Replaces the start of the table with a machine's character set and switches
// the views to its colours and typed text to its machine's codes (a font's
// own table of characters goes); bytes past
// the set keep their contents. A machine with a palette takes every painted
// cell colour and the background to the nearest of its own; a machine with
// one colour pair leaves them for the next one with colours.
void LoadPreset(Document& document, const CharsetPreset& preset);

// The machine (one with a palette) becomes the one whose palette numbers the
// painted colours, each painted cell, hidden ones too, and the background
// taken to the nearest of its own first.
void TakeColourMachine(Document& document, const CharsetPreset& machine);

}  // namespace tilbex
