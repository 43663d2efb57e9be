#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "font_format.h"

namespace tilbex {

// Whole input files as the readers take them: gzip data is unpacked
// first, whatever format it holds, and a ".gz" at the end of a name says
// nothing about that format.

// More than any 8x8 font takes in any of the formats, PNG sheets at large
// scales included: the most a file may have, and the most its gzip data may
// unpack to, so a small file that claims gigabytes costs no more.
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

struct UnpackedInput {
    std::vector<std::uint8_t> bytes;  // the file itself, or what its gzip data unpacks to
    bool packed = false;              // the file is gzip data
    std::string error;                // why the gzip data could not be unpacked; empty when it was
};

UnpackedInput UnpackInput(std::span<const std::uint8_t> file);

// The name without a ".gz" that no format's pattern includes: x.bdf.gz is
// read as x.bdf, while x.psf.gz stays; other names as they are.
std::string_view UnpackedFileName(std::string_view fileName);

// The format a name gives for reading, also under a ".gz"; nullptr when
// none does.
const FontFormat* InputFormatForFileName(std::string_view fileName);

}  // namespace tilbex
