// One format's reader under libFuzzer. Whatever the bytes, the reader
// answers with glyphs or a message; the glyphs fit the table, and where the
// format is also written, writing them and reading that back gives the same
// table.

#include <QtGlobal>
#include <cstdlib>

#include "font_format.h"

using namespace tilbex;

namespace {

const ViewColors kColors{{0, 0, 0}, {255, 255, 255}};

void Require(bool condition) {
    if (!condition) std::abort();
}

// Damaged images make Qt warn on every input.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FontFormat& format = *FindFontFormat(TILBEX_FUZZ_FORMAT);
    const ReadOptions options{kColors};
    const ReadResult result = ReadFont(format, {data, size}, options);
    if (!result.ok()) return 0;
    const ImportedGlyphs& glyphs = result.glyphs;
    Require(!glyphs.bytes.empty() && glyphs.bytes.size() <= std::size_t{kTableBytes});
    if (!glyphs.codes.empty()) {
        Require(glyphs.codes.size() * kGlyphBytes == glyphs.bytes.size());
        for (std::size_t i = 1; i < glyphs.codes.size(); ++i) Require(glyphs.codes[i - 1] < glyphs.codes[i]);
    }
    GlyphTable table{};
    PlaceImportedGlyphs(table, 0, glyphs);
    if (!format.write) return 0;
    WriteOptions writeOptions;
    writeOptions.colors = kColors;
    const std::vector<std::uint8_t> file = WriteFont(format, table, writeOptions);
    const ReadResult again = ReadFont(format, file, options);
    Require(again.ok());
    GlyphTable back{};
    PlaceImportedGlyphs(back, 0, again.glyphs);
    Require(back == table);
    return 0;
}
