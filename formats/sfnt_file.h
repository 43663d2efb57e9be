#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tilbex {

// The container of TrueType and OpenType fonts: tables of big-endian
// numbers behind a directory of their tags, offsets and checksums.

// A table being written: numbers most significant byte first.
class SfntTable {
public:
    explicit SfntTable(std::string_view tag);

    void U8(unsigned value) { bytes_.push_back(std::uint8_t(value)); }
    void U16(unsigned value);
    void I16(int value) { U16(unsigned(value) & 0xFFFF); }
    void U32(std::uint32_t value);
    void I64(std::int64_t value);
    void Append(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // Overwrites a 16- or 32-bit number written before, for lengths and
    // offsets only known later.
    void PatchU16(std::size_t at, unsigned value);
    void PatchU32(std::size_t at, std::uint32_t value);

    std::size_t size() const { return bytes_.size(); }
    const std::array<char, 4>& tag() const { return tag_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::array<char, 4> tag_{};
    std::vector<std::uint8_t> bytes_;
};

// The sum of the table's 32-bit words, the last one padded with zeros.
std::uint32_t SfntChecksum(std::span<const std::uint8_t> bytes);

// The whole font file: the tables in the order given (the order a reader
// meets them best in), the directory sorted by tag, each table at a
// multiple of 4 and padded with zeros, each checksum right, and the
// checksum adjustment of the head table (which must be among them) set so
// that the whole file sums to 0xB1B0AFBA.
std::vector<std::uint8_t> SfntFile(std::span<const SfntTable> tables);

}  // namespace tilbex
