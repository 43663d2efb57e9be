/*
 * Holds the built-in machines as a constant table and applies them to a document: glyphs, screen
 * colours, text mapping and painted colours. LoadPreset copies the glyphs, sets document.machine
 * and, for a machine with a palette, has TakeColourMachine convert the painted colours. The
 * document thus keeps two machine pointers, the one on show and the one whose palette its colour
 * numbers belong to, and they can differ while a machine without colours is loaded. ShownPalette
 * compares the two to tell whether painted colours show.
 */
#include "charset_presets.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cell_colours.h"
#include "charset_data.h"
#include "document.h"

namespace tilbex {

namespace {

constexpr auto kC64Modes = std::to_array<MachineMode>({
    {"hires", "Hires", ScreenMode::Hires},
    {"multicolour", "Multicolour", ScreenMode::Multicolour},
    {"extended", "Extended background", ScreenMode::ExtendedBackground},
});

// Menu groups: 0 the PCs, 1 the Sinclair-like machines, 2 the others.
constinit const auto kPresets = std::to_array<CharsetPreset>({
    {.name = "ibm-pc-cga",
     .title = "IBM PC CGA",
     .menuGroup = 0,
     .glyphData = kEmbedded_ibm_pc_cga,
     .inverseFill = false,
     .paper = {0, 0, 0},
     .ink = {255, 255, 255},
     .mapping = TextMapping::Cp437,
     .palette = &kCgaPalette,
     .shortName = "pc"},
    {.name = "c64-caps",
     .title = "C64 CAPS",
     .menuGroup = 2,
     .glyphData = kEmbedded_c64_caps,
     .inverseFill = false,
     .paper = {46, 44, 155},
     .ink = {112, 109, 235},
     .mapping = TextMapping::C64ScreenCodes,
     .palette = &kC64Palette,
     .shortName = "c64",
     .modes = kC64Modes},
    {.name = "atari-xl",
     .title = "Atari XL",
     .menuGroup = 2,
     .glyphData = kEmbedded_atari_xl,
     .inverseFill = true,
     .paper = {1, 78, 157},
     .ink = {97, 174, 253},
     .mapping = TextMapping::AtariInternal,
     .palette = nullptr,
     .shortName = "atari"},
    {.name = "ibm-pc-866",
     .title = "IBM PC 866",
     .menuGroup = 0,
     .glyphData = kEmbedded_ibm_pc_866,
     .inverseFill = false,
     .paper = {0, 0, 0},
     .ink = {255, 255, 255},
     .mapping = TextMapping::Ibm866,
     .palette = &kCgaPalette,
     .shortName = "pc866"},
    {.name = "zx-spectrum",
     .title = "ZX Spectrum",
     .menuGroup = 1,
     .glyphData = kEmbedded_zx_spectrum,
     .inverseFill = false,
     .paper = {203, 203, 203},
     .ink = {0, 0, 0},
     .mapping = TextMapping::ZxSpectrum,
     .palette = &kSpectrumPalette,
     .shortName = "zx"},
    {.name = "zx80",
     .title = "ZX80",
     .menuGroup = 1,
     .glyphData = kEmbedded_zx80,
     .inverseFill = true,
     .paper = {255, 255, 255},
     .ink = {0, 0, 0},
     .mapping = TextMapping::Zx80,
     .palette = nullptr,
     .shortName = "zx80"},
    {.name = "microsha",
     .title = "Microsha(USSR)",
     .menuGroup = 2,
     .glyphData = kEmbedded_microsha,
     .inverseFill = true,
     .paper = {0, 0, 0},
     .ink = {255, 255, 255},
     .mapping = TextMapping::Koi7,
     .palette = nullptr,
     .shortName = "microsha"},
    {.name = "jupiter-ace",
     .title = "Jupiter Ace",
     .menuGroup = 1,
     .glyphData = kEmbedded_jupiter_ace,
     .inverseFill = true,
     .paper = {0, 0, 0},
     .ink = {255, 255, 255},
     .mapping = TextMapping::JupiterAce,
     .palette = nullptr,
     .shortName = "ace"},
});
static_assert(kPresets.size() <= kMachineRoom);

// Painted colours, and a chosen background, as the nearest of another
// palette's. Cells with equal colours convert alike, so each combination is
// worked out once.
// Every painted cell of a colours and a flags plane (the grid's, the tile
// set's) in its nearest colour of the other palette.
void ConvertPlanes(std::vector<std::uint8_t>& colours, std::vector<std::uint8_t>& flags, const MachinePalette& from,
                   const MachinePalette& to, int background) {
    // One slot for each colour byte and flags value without its painted bit: byte 0x27 with flags
    // 3 (painted, bright) has key 39 + 256 = 295. Flags must stay below 16 to fit; FlagsOf gives 7
    // at most.
    std::array<std::optional<CellColour>, 256 * 8> converted;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Cells never painted are skipped, as FlagsOf would mark them painted and they would stop
        // following the machine's default.
        if (!(flags[i] & kCellPainted)) continue;
        const std::size_t key = colours[i] | std::size_t(flags[i] >> 1) << 8;
        std::optional<CellColour>& colour = converted[key];
        if (!colour) colour = ConvertedCellColour(from, to, UnpackColour(colours[i], flags[i]), background);
        colours[i] = PackColour(*colour);
        flags[i] = FlagsOf(*colour);
    }
}

void ConvertColours(Document& document, const MachinePalette& from, const MachinePalette& to) {
    // Both planes are converted before the background, because they need its number in the old
    // palette; the default background is no palette index and stays as it is.
    ConvertPlanes(document.map.colours, document.map.flags, from, to, document.background);
    ConvertPlanes(document.tiles.colours, document.tiles.flags, from, to, document.background);
    if (document.background != kDefaultBackground)
        document.background = NearestPaletteIndex(to, from.colours[std::size_t(document.background & 15)]);
}

}  // namespace

std::span<const CharsetPreset> AllPresets() { return kPresets; }

std::vector<const CharsetPreset*> PresetsInMenuOrder(std::span<const CharsetPreset> machines) {
    std::vector<const CharsetPreset*> ordered;
    for (const CharsetPreset& machine : machines) ordered.push_back(&machine);
    // A stable sort keeps the table's order within a group, so the built-in machines come out as
    // CGA, 866, ZX Spectrum, ZX80, Jupiter Ace, C64, Atari, Microsha.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CharsetPreset* a, const CharsetPreset* b) { return a->menuGroup < b->menuGroup; });
    return ordered;
}

std::vector<const CharsetPreset*> MachinesWithColours(std::span<const CharsetPreset> machines,
                                                      std::optional<ColourLayout> layout) {
    std::vector<const CharsetPreset*> chosen;
    // Machines without a palette are dropped here, which lets the sort below read palette->layout
    // without a check.
    for (const CharsetPreset& machine : machines)
        if (machine.palette && (!layout || machine.palette->layout == *layout)) chosen.push_back(&machine);
    std::stable_sort(chosen.begin(), chosen.end(), [](const CharsetPreset* a, const CharsetPreset* b) {
        return a->palette->layout < b->palette->layout;
    });
    return chosen;
}

std::string TitleList(const std::vector<const CharsetPreset*>& machines, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < machines.size(); ++i) {
        // With "or" as the last word, three titles read "A, B or C", two read "A or B", and one
        // stands alone.
        if (i > 0) text += i + 1 == machines.size() ? " " + std::string(last) + " " : std::string(", ");
        text += machines[i]->title;
    }
    return text;
}

const CharsetPreset* FindPresetByName(std::string_view name) {
    const auto it = std::find_if(kPresets.begin(), kPresets.end(), [name](const CharsetPreset& p) {
        return p.name == name || (!p.shortName.empty() && p.shortName == name);
    });
    return it == kPresets.end() ? nullptr : &*it;
}

TextMapping MappingOf(const CharsetPreset* machine) { return machine ? machine->mapping : kDefaultTextMapping; }

// A font's own character list goes before the machine's mapping; one that does not parse is passed
// over, and without a machine the default mapping is left.
CharacterMapping DocumentMapping(const Document& document) {
    if (document.fontCharacters.empty()) return MappingOf(document.machine);
    auto table = ParseFontCharacterBytes(document.fontCharacters, kGlyphCount);
    if (!table) return MappingOf(document.machine);
    FontCharacters characters;
    std::move(table->begin(), table->end(), characters.codes.begin());
    return CharacterMapping(std::move(characters));
}

// Empty when the mapping has no code for a space, so callers choose their own fallback, as
// CompactCharset does with 32.
std::optional<CharCode> MachineSpaceCode(const Document& document) {
    return CodeForTypedChar(DocumentMapping(document), U' ');
}

std::optional<std::array<std::uint8_t, kGlyphBytes>> PresetGlyph(const CharsetPreset& preset, CharCode code) {
    const std::size_t data = preset.glyphData.size();
    std::size_t first = std::size_t{kGlyphBytes} * code;
    // Codes past the end of the data wrap round once as inverse glyphs. The ZX80 has 512 bytes, 64
    // glyphs: code 70 starts at 560, wraps to 48 and gives glyph 6 inverted, while code 128 wraps
    // to 512, still past the end, and gives none.
    const bool inverse = first >= data;
    if (inverse) first -= data;
    if (first + kGlyphBytes > data || (inverse && !preset.inverseFill)) return std::nullopt;
    std::array<std::uint8_t, kGlyphBytes> rows;
    std::transform(preset.glyphData.begin() + first, preset.glyphData.begin() + first + kGlyphBytes, rows.begin(),
                   [inverse](std::uint8_t b) { return static_cast<std::uint8_t>(inverse ? b ^ 255 : b); });
    return rows;
}

// Codes the preset has no glyph for stay false, whatever the table holds there.
GlyphFlags GlyphsDifferingFrom(const GlyphTable& glyphs, const CharsetPreset& preset) {
    GlyphFlags differing{};
    for (int code = 0; code < kGlyphCount; ++code)
        if (const auto rows = PresetGlyph(preset, CharCode(code))) {
            const auto shown = GlyphBytesOf(glyphs, CharCode(code));
            differing[code] = !std::equal(rows->begin(), rows->end(), shown.begin());
        }
    return differing;
}

// The range includes both ends, and codes the preset has no glyph for keep their present rows:
// loading the ZX80 leaves 128 to 255 untouched.
void RevertToPreset(GlyphTable& glyphs, const CharsetPreset& preset, GlyphRange range) {
    for (int code = range.from; code <= range.to; ++code)
        if (const auto rows = PresetGlyph(preset, CharCode(code)))
            std::copy(rows->begin(), rows->end(), glyphs.begin() + std::size_t{kGlyphBytes} * code);
}

void LoadPreset(Document& document, const CharsetPreset& preset) {
    RevertToPreset(document.glyphs, preset, {0, kGlyphCount - 1});
    document.colors = {preset.paper, preset.ink};
    // The document keeps only a pointer, so the preset must live at least as long as the document
    // uses it.
    document.machine = &preset;
    // The set's glyphs show the machine's characters, not the font's.
    document.fontCharacters.clear();
    // A machine without a palette leaves colourMachine and the painted cells alone, so loading the
    // C64, then the Atari, then the C64 again brings the colours back unconverted.
    if (preset.palette) TakeColourMachine(document, preset);
}

// The machine must have a palette. Palettes are compared by address, so the two PC sets, which
// share one, swap without converting; the first colour machine has nothing to convert from.
void TakeColourMachine(Document& document, const CharsetPreset& machine) {
    if (document.colourMachine && document.colourMachine->palette != machine.palette)
        ConvertColours(document, *document.colourMachine->palette, *machine.palette);
    // Replaced last, since the conversion above still reads the old machine's palette.
    document.colourMachine = &machine;
}

const MachinePalette* ShownPalette(const Document& document) {
    const CharsetPreset* machine = document.machine;
    return machine && machine == document.colourMachine ? machine->palette : nullptr;
}

// A chosen C64 background replaces only the paper, while the ink stays the document's; in the
// other cases the document's two colours stand.
ViewColors DefaultCellColours(const Document& document) {
    const MachinePalette* palette = ShownPalette(document);
    if (!palette || palette->layout != ColourLayout::C64ColourRam || document.background == kDefaultBackground)
        return document.colors;
    return {palette->colours[std::size_t(document.background & 15)], document.colors.ink};
}

// The same rule in palette numbers: on the C64 a chosen background of 6 gives paper 6 with the
// preset's ink.
CellColour DefaultCellColour(const MachinePalette& palette, int background) {
    CellColour colour = palette.preset;
    if (palette.layout == ColourLayout::C64ColourRam && background != kDefaultBackground)
        colour.paper = std::uint8_t(background & 15);
    return colour;
}

}  // namespace tilbex
