// Drop detection under libFuzzer: it names a format only for contents that
// start the way that format does (for gzip data, the unpacked contents),
// and a PSF it recognises has every glyph its header announces, so reading
// it fails, if at all, only on the glyph size.

#include <QtGlobal>
#include <cstdlib>
#include <string_view>

#include "font_format.h"
#include "gzip_data.h"

using namespace tilbex;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool StartsWith(std::span<const std::uint8_t> data, std::string_view start) {
    return data.size() >= start.size() &&
           std::string_view(reinterpret_cast<const char*>(data.data()), start.size()) == start;
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FontFormat* format = DetectFontFormat({data, size});
    if (!format) return 0;
    std::span<const std::uint8_t> contents{data, size};
    Unpacked unpacked;
    if (IsGzip(contents)) {
        // One layer is unpacked, to no more than the readers take.
        unpacked = Gunzip(contents, std::size_t{16} << 20);
        Require(unpacked.status == Unpacked::Status::Ok && !IsGzip(unpacked.bytes));
        contents = unpacked.bytes;
        Require(DetectFontFormat(contents) == format);
    }
    if (format->id == "png") {
        Require(StartsWith(contents, "\x89PNG\r\n\x1a\n"));
    } else if (format->id == "bdf") {
        Require(StartsWith(contents, "STARTFONT"));
    } else if (format->id == "pcf") {
        Require(StartsWith(contents, "\x01"
                                     "fcp"));
    } else {
        Require(format->id == "psf");
        Require(StartsWith(contents, "\x36\x04") || StartsWith(contents, "\x72\xb5\x4a\x86"));
    }
    if (format->id == "psf") {
        const ReadResult result = ReadFont(*format, {data, size}, {});
        Require(result.ok() || result.error.starts_with("The glyphs are "));
    }
    return 0;
}
