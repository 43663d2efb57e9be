/*
 * Assembles a TrueType file in memory. Callers fill SfntTable objects with big-endian numbers, and
 * SfntFile then fixes every table's offset, writes the directory and appends the table bytes. The
 * offsets come first because the directory that holds them precedes the data. The head adjustment
 * comes last because it depends on every other byte of the file.
 */
#include "sfnt_file.h"

#include <algorithm>
#include <bit>

namespace tilbex {

namespace {

constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kHeadAdjustmentAt = 8;  // head.checkSumAdjustment

// Rounds up to a multiple of 4: 5 becomes 8, while 0 and 8 stay as they are.
std::size_t Padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

void PutU16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value >> 16);
    PutU16(out, value & 0xFFFF);
}

void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

// searchRange, entrySelector and rangeShift of the offset table: the binary
// search a reader may do over the directory.
void PutSearchFields(std::vector<std::uint8_t>& out, unsigned count) {
    // The largest power of two not above count. For 10 tables it is 8, which gives the fields 128,
    // 3 and 32.
    const unsigned power = std::bit_floor(std::max(count, 1u));
    PutU16(out, power * kDirectoryEntrySize);
    PutU16(out, unsigned(std::countr_zero(power)));
    PutU16(out, count * kDirectoryEntrySize - power * kDirectoryEntrySize);
}

}  // namespace

SfntTable::SfntTable(std::string_view tag) {
    std::copy_n(tag.begin(), std::min<std::size_t>(tag.size(), 4), tag_.begin());
}

void SfntTable::U16(unsigned value) { PutU16(bytes_, value); }

void SfntTable::U32(std::uint32_t value) { PutU32(bytes_, value); }

void SfntTable::I64(std::int64_t value) {
    U32(std::uint32_t(std::uint64_t(value) >> 32));
    U32(std::uint32_t(std::uint64_t(value) & 0xFFFFFFFF));
}

// Replaces bytes in place and never grows the table, so both must have been written already.
void SfntTable::PatchU16(std::size_t at, unsigned value) {
    bytes_[at] = std::uint8_t(value >> 8);
    bytes_[at + 1] = std::uint8_t(value);
}

void SfntTable::PatchU32(std::size_t at, std::uint32_t value) { SetU32(bytes_, at, value); }

// The sum wraps modulo 2^32. One to three bytes left over form a last word filled up with zeros on
// the right: 01 02 03 04 05 gives 0x01020304 + 0x05000000 = 0x06020304.
std::uint32_t SfntChecksum(std::span<const std::uint8_t> bytes) {
    const auto word = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | (i < bytes.size() ? bytes[i] : 0u);
        return value;
    };
    std::uint32_t sum = 0;
    const std::size_t whole = bytes.size() & ~std::size_t{3};
    for (std::size_t at = 0; at < whole; at += 4)
        sum += std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
               bytes[at + 3];
    if (whole < bytes.size()) sum += word(whole);
    return sum;
}

std::vector<std::uint8_t> SfntFile(std::span<const SfntTable> tables) {
    // Sorting pointers leaves the tables in the caller's order, which the data still follows.
    std::vector<const SfntTable*> byTag;
    for (const SfntTable& table : tables) byTag.push_back(&table);
    std::sort(byTag.begin(), byTag.end(), [](const SfntTable* a, const SfntTable* b) { return a->tag() < b->tag(); });

    // Where each table goes, in the order given.
    std::vector<std::size_t> offsets;
    // The header and directory sizes are multiples of 4, so with padded sizes added each table
    // starts on one too.
    std::size_t end = kOffsetTableSize + kDirectoryEntrySize * tables.size();
    for (const SfntTable& table : tables) {
        offsets.push_back(end);
        end += Padded(table.size());
    }

    std::vector<std::uint8_t> file;
    file.reserve(end);
    PutU32(file, kTrueTypeVersion);
    PutU16(file, unsigned(tables.size()));
    PutSearchFields(file, unsigned(tables.size()));
    std::size_t headAt = 0;
    for (const SfntTable* table : byTag) {
        // The distance from the first table recovers the position in the caller's order, which is
        // how offsets is indexed.
        const auto index = std::size_t(table - tables.data());
        file.insert(file.end(), table->tag().begin(), table->tag().end());
        PutU32(file, SfntChecksum(table->bytes()));
        PutU32(file, std::uint32_t(offsets[index]));
        // The directory holds the size without padding.
        PutU32(file, std::uint32_t(table->size()));
        // Kept for the last step, which stores the magic minus the sum of the whole file, so that
        // adding the field brings the total to the magic.
        if (std::string_view(table->tag().data(), 4) == "head") headAt = offsets[index];
    }
    for (const SfntTable& table : tables) {
        file.insert(file.end(), table.bytes().begin(), table.bytes().end());
        // Padding the file's length equals padding the table, as each one starts at a multiple of
        // 4; this keeps the data at the offsets computed above.
        file.resize(Padded(file.size()), 0);
    }
    // The head table was written with its adjustment 0, as its checksum in
    // the directory counts it.
    SetU32(file, headAt + kHeadAdjustmentAt, kChecksumMagic - SfntChecksum(file));
    return file;
}

}  // namespace tilbex
