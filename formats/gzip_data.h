#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tilbex {

// gzip, the packing of Linux console fonts (.psf.gz) and of any font file.

bool IsGzip(std::span<const std::uint8_t> data);

struct Unpacked {
    enum class Status { Ok, Damaged, CutShort, TooLarge };
    Status status = Status::Ok;
    std::vector<std::uint8_t> bytes;  // only with Ok
};

// The data of the first gzip member. A stream that would unpack to more
// than maxBytes stops there with TooLarge, so a small file claiming to hold
// gigabytes costs no more than maxBytes.
Unpacked Gunzip(std::span<const std::uint8_t> data, std::size_t maxBytes);

// Why data could not be unpacked, as a sentence: "The gzip data is
// damaged." and the like; tooLarge ends the one for TooLarge ("more than 1
// MiB, ...").
std::string UnpackFailure(Unpacked::Status status, std::string_view tooLarge);

// A gzip file holding data; empty when zlib fails.
std::vector<std::uint8_t> Gzip(std::span<const std::uint8_t> data);

}  // namespace tilbex
