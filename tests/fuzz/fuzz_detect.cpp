// Drop detection under libFuzzer: it names a format only for contents that
// start the way that format does (inside gzip only a format whose files may
// be packed), and a PSF it recognises has every glyph its header announces,
// so reading it fails, if at all, only on the glyph size.

#include <QtGlobal>
#include <cstdlib>
#include <string_view>

#include "font_format.h"

using namespace tilbex;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view start) {
    return size >= start.size() && std::string_view(reinterpret_cast<const char*>(data), start.size()) == start;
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
    if (StartsWith(data, size, "\x1f\x8b")) {
        Require(format->gzip);
    } else if (format->id == "png") {
        Require(StartsWith(data, size, "\x89PNG\r\n\x1a\n"));
    } else if (format->id == "bdf") {
        Require(StartsWith(data, size, "STARTFONT"));
    } else if (format->id == "pcf") {
        Require(StartsWith(data, size, "\x01"
                                       "fcp"));
    } else {
        Require(format->id == "psf");
        Require(StartsWith(data, size, "\x36\x04") || StartsWith(data, size, "\x72\xb5\x4a\x86"));
    }
    if (format->id == "psf") {
        const ReadResult result = ReadFont(*format, {data, size}, {});
        Require(result.ok() || result.error.starts_with("The glyphs are "));
    }
    return 0;
}
