#pragma once

#include <array>
#include <cstdint>

namespace tilbex {

// The character generator contents of the eight machines, embedded at build
// time from core/charsets/*.fnt (see PROVENANCE.md there).
extern const std::array<std::uint8_t, 2048> kEmbedded_ibm_pc_cga;
extern const std::array<std::uint8_t, 2048> kEmbedded_ibm_pc_866;
extern const std::array<std::uint8_t, 1152> kEmbedded_zx_spectrum;
extern const std::array<std::uint8_t, 512> kEmbedded_zx80;
extern const std::array<std::uint8_t, 1024> kEmbedded_jupiter_ace;
extern const std::array<std::uint8_t, 2048> kEmbedded_c64_caps;
extern const std::array<std::uint8_t, 1024> kEmbedded_atari_xl;
extern const std::array<std::uint8_t, 1024> kEmbedded_microsha;

}  // namespace tilbex
