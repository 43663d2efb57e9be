/*
 * Packs and unpacks gzip data in memory through zlib. Unpacking runs inflate in a loop over a
 * growing buffer, with input handed over in pieces and output capped by the caller's limit;
 * packing is a single deflate call into a buffer sized beforehand. Both give back bytes only when
 * zlib reports the end of the stream.
 */
#include "gzip_data.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tilbex {

namespace {

// zlib counts in uInt; longer data is fed in pieces.
uInt PieceSize(std::size_t left) { return uInt(std::min<std::size_t>(left, std::numeric_limits<uInt>::max())); }

// Window bits that make zlib read and write the gzip wrapper.
constexpr int kGzipWindow = 16 + MAX_WBITS;

}  // namespace

bool IsGzip(std::span<const std::uint8_t> data) { return data.size() >= 2 && data[0] == 0x1f && data[1] == 0x8b; }

Unpacked Gunzip(std::span<const std::uint8_t> data, std::size_t maxBytes) {
    using Status = Unpacked::Status;
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) return {Status::Damaged, {}};
    // One byte beyond the limit tells a stream of exactly maxBytes from a
    // longer one.
    const std::size_t room = maxBytes + 1;
    // Starts at 64 KiB at most and doubles as needed, so memory follows what the stream really
    // yields.
    std::vector<std::uint8_t> out(std::min<std::size_t>(room, 64 * 1024));
    std::size_t fed = 0;
    std::size_t produced = 0;
    int code = Z_OK;
    while (code == Z_OK && produced < room) {
        // New input goes in only once zlib has used up the last piece, since inflate moves next_in
        // on by itself.
        if (stream.avail_in == 0 && fed < data.size()) {
            stream.next_in = const_cast<Bytef*>(data.data() + fed);
            stream.avail_in = PieceSize(data.size() - fed);
            fed += stream.avail_in;
        }
        if (produced == out.size()) out.resize(std::min(room, out.size() * 2));
        stream.next_out = out.data() + produced;
        stream.avail_out = PieceSize(out.size() - produced);
        const uInt before = stream.avail_out;
        code = inflate(&stream, Z_NO_FLUSH);
        produced += before - stream.avail_out;
    }
    inflateEnd(&stream);
    // Tested before the code, because a stream may end exactly on the extra byte and still be too
    // long.
    if (produced > maxBytes) return {Status::TooLarge, {}};
    switch (code) {
        case Z_STREAM_END:
            out.resize(produced);
            return {Status::Ok, std::move(out)};
        case Z_BUF_ERROR:  // all input used, more expected
            return {Status::CutShort, {}};
        default:
            return {Status::Damaged, {}};
    }
}

std::vector<std::uint8_t> Gzip(std::span<const std::uint8_t> data) {
    // The whole input goes in one call, so its length must fit avail_in.
    if (data.size() > std::numeric_limits<uInt>::max()) return {};
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<std::uint8_t> out(deflateBound(&stream, uLong(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int code = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // With Z_FINISH, Z_STREAM_END comes only when the complete file fitted in out.
    if (code != Z_STREAM_END) return {};
    return out;
}

}  // namespace tilbex
