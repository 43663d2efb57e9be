#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tilbex {

// gzip, the packing of Linux console fonts (.psf.gz).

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

// A gzip file holding data; empty when zlib fails.
std::vector<std::uint8_t> Gzip(std::span<const std::uint8_t> data);

}  // namespace tilbex
