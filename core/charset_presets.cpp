#include "charset_presets.h"

#include <algorithm>
#include <array>

#include "app_state.h"
#include "charset_data.h"

namespace tilbex {

namespace {

const std::array<CharsetPreset, 8> kPresets{{
    {23, "ibm-pc-cga", kEmbedded_ibm_pc_cga, false, {0, 0, 0}, {255, 255, 255}},
    {24, "c64-caps", kEmbedded_c64_caps, false, {46, 44, 155}, {112, 109, 235}},
    {25, "atari-xl", kEmbedded_atari_xl, true, {1, 78, 157}, {97, 174, 253}},
    {26, "ibm-pc-866", kEmbedded_ibm_pc_866, false, {0, 0, 0}, {255, 255, 255}},
    {27, "zx-spectrum", kEmbedded_zx_spectrum, false, {203, 203, 203}, {0, 0, 0}},
    {28, "zx80", kEmbedded_zx80, true, {255, 255, 255}, {0, 0, 0}},
    {29, "microsha", kEmbedded_microsha, true, {0, 0, 0}, {255, 255, 255}},
    {30, "jupiter-ace", kEmbedded_jupiter_ace, true, {0, 0, 0}, {255, 255, 255}},
}};

}  // namespace

std::span<const CharsetPreset> AllPresets() { return kPresets; }

const CharsetPreset* FindPreset(int id) {
    const auto it = std::find_if(kPresets.begin(), kPresets.end(), [id](const CharsetPreset& p) { return p.id == id; });
    return it == kPresets.end() ? nullptr : &*it;
}

const CharsetPreset* FindPresetByName(std::string_view name) {
    const auto it =
        std::find_if(kPresets.begin(), kPresets.end(), [name](const CharsetPreset& p) { return p.name == name; });
    return it == kPresets.end() ? nullptr : &*it;
}

void LoadPreset(AppState& state, int id) {
    const CharsetPreset* preset = FindPreset(id);
    if (!preset) return;
    const auto data = preset->glyphData;
    std::copy(data.begin(), data.end(), state.glyphs.begin());
    if (preset->inverseFill) {
        std::transform(data.begin(), data.end(), state.glyphs.begin() + data.size(),
                       [](std::uint8_t b) { return static_cast<std::uint8_t>(b ^ 255); });
    }
    state.colors.paper = preset->paper;
    state.colors.ink = preset->ink;
    state.textMapping = TextMappingForPreset(id);
}

}  // namespace tilbex
