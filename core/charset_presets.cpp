#include "charset_presets.h"

#include <algorithm>
#include <array>
#include <optional>

#include "charset_data.h"
#include "document.h"

namespace tilbex {

namespace {

// clang-format off
constinit const std::array<CharsetPreset, 8> kPresets{{
    {"ibm-pc-cga", kEmbedded_ibm_pc_cga, false, {0, 0, 0}, {255, 255, 255}, TextMapping::Cp437, &kCgaPalette, "pc"},
    {"c64-caps", kEmbedded_c64_caps, false, {46, 44, 155}, {112, 109, 235}, TextMapping::C64ScreenCodes, &kC64Palette, "c64"},
    {"atari-xl", kEmbedded_atari_xl, true, {1, 78, 157}, {97, 174, 253}, TextMapping::AtariInternal, nullptr, "atari"},
    {"ibm-pc-866", kEmbedded_ibm_pc_866, false, {0, 0, 0}, {255, 255, 255}, TextMapping::Ibm866, &kCgaPalette, "pc866"},
    {"zx-spectrum", kEmbedded_zx_spectrum, false, {203, 203, 203}, {0, 0, 0}, TextMapping::ZxSpectrum, &kSpectrumPalette, "zx"},
    {"zx80", kEmbedded_zx80, true, {255, 255, 255}, {0, 0, 0}, TextMapping::Zx80, nullptr, "zx80"},
    {"microsha", kEmbedded_microsha, true, {0, 0, 0}, {255, 255, 255}, TextMapping::Koi7, nullptr, "microsha"},
    {"jupiter-ace", kEmbedded_jupiter_ace, true, {0, 0, 0}, {255, 255, 255}, TextMapping::JupiterAce, nullptr, "ace"},
}};
// clang-format on

// Painted colours, and a chosen background, as the nearest of another
// palette's. Cells with equal colours convert alike, so each combination is
// worked out once.
void ConvertColours(Document& document, const MachinePalette& from, const MachinePalette& to) {
    CharMapGrid& map = document.map;
    std::array<std::optional<CellColour>, 256 * 8> converted;
    for (std::size_t i = 0; i < map.codes.size(); ++i) {
        if (!(map.flags[i] & kCellPainted)) continue;
        const std::size_t key = map.colours[i] | std::size_t(map.flags[i] >> 1) << 8;
        std::optional<CellColour>& colour = converted[key];
        const int x = int(i % std::size_t(map.stride));
        const int y = int(i / std::size_t(map.stride));
        if (!colour) colour = ConvertedCellColour(from, to, CellColourAt(map, x, y), document.background);
        SetCellColour(map, x, y, *colour);
    }
    if (document.background != kDefaultBackground)
        document.background = NearestPaletteIndex(to, from.colours[std::size_t(document.background & 15)]);
}

}  // namespace

std::span<const CharsetPreset> AllPresets() { return kPresets; }

const CharsetPreset* FindPresetByName(std::string_view name) {
    const auto it =
        std::find_if(kPresets.begin(), kPresets.end(), [name](const CharsetPreset& p) { return p.name == name || p.shortName == name; });
    return it == kPresets.end() ? nullptr : &*it;
}

TextMapping MappingOf(const CharsetPreset* machine) { return machine ? machine->mapping : kDefaultTextMapping; }

CharacterMapping DocumentMapping(const Document& document) {
    if (document.fontCharacters.empty()) return MappingOf(document.machine);
    auto table = ParseFontCharacterBytes(document.fontCharacters, kGlyphCount);
    if (!table) return MappingOf(document.machine);
    FontCharacters characters;
    std::move(table->begin(), table->end(), characters.codes.begin());
    return CharacterMapping(std::move(characters));
}

std::optional<CharCode> MachineSpaceCode(const Document& document) {
    return CodeForTypedChar(DocumentMapping(document), U' ');
}

std::optional<std::array<std::uint8_t, kGlyphBytes>> PresetGlyph(const CharsetPreset& preset, CharCode code) {
    const std::size_t data = preset.glyphData.size();
    std::size_t first = std::size_t{kGlyphBytes} * code;
    const bool inverse = first >= data;
    if (inverse) first -= data;
    if (first + kGlyphBytes > data || (inverse && !preset.inverseFill)) return std::nullopt;
    std::array<std::uint8_t, kGlyphBytes> rows;
    std::transform(preset.glyphData.begin() + first, preset.glyphData.begin() + first + kGlyphBytes, rows.begin(),
                   [inverse](std::uint8_t b) { return static_cast<std::uint8_t>(inverse ? b ^ 255 : b); });
    return rows;
}

GlyphFlags GlyphsDifferingFrom(const GlyphTable& glyphs, const CharsetPreset& preset) {
    GlyphFlags differing{};
    for (int code = 0; code < kGlyphCount; ++code)
        if (const auto rows = PresetGlyph(preset, CharCode(code))) {
            const auto shown = GlyphBytesOf(glyphs, CharCode(code));
            differing[code] = !std::equal(rows->begin(), rows->end(), shown.begin());
        }
    return differing;
}

void RevertToPreset(GlyphTable& glyphs, const CharsetPreset& preset, GlyphRange range) {
    for (int code = range.from; code <= range.to; ++code)
        if (const auto rows = PresetGlyph(preset, CharCode(code)))
            std::copy(rows->begin(), rows->end(), glyphs.begin() + std::size_t{kGlyphBytes} * code);
}

void LoadPreset(Document& document, const CharsetPreset& preset) {
    RevertToPreset(document.glyphs, preset, {0, kGlyphCount - 1});
    document.colors = {preset.paper, preset.ink};
    document.machine = &preset;
    // The set's glyphs show the machine's characters, not the font's.
    document.fontCharacters.clear();
    if (!preset.palette) return;
    if (document.colourMachine && document.colourMachine->palette != preset.palette)
        ConvertColours(document, *document.colourMachine->palette, *preset.palette);
    document.colourMachine = &preset;
}

const MachinePalette* ShownPalette(const Document& document) {
    const CharsetPreset* machine = document.machine;
    return machine && machine == document.colourMachine ? machine->palette : nullptr;
}

ViewColors DefaultCellColours(const Document& document) {
    const MachinePalette* palette = ShownPalette(document);
    if (!palette || palette->layout != ColourLayout::C64ColourRam || document.background == kDefaultBackground)
        return document.colors;
    return {palette->colours[std::size_t(document.background & 15)], document.colors.ink};
}

CellColour DefaultCellColour(const MachinePalette& palette, int background) {
    CellColour colour = palette.preset;
    if (palette.layout == ColourLayout::C64ColourRam && background != kDefaultBackground)
        colour.paper = std::uint8_t(background & 15);
    return colour;
}

}  // namespace tilbex
