/*
 * Prepares input files for the readers: UnpackInput gives plain bytes whether or not the file was
 * gzip data, and the name functions look past a packing .gz to find the format.
 */
#include "font_input.h"

#include <QLatin1String>

#include "gzip_data.h"

namespace tilbex {

UnpackedInput UnpackInput(std::span<const std::uint8_t> file) {
    // Plain files are copied, so the result owns its bytes in both cases and may outlive the
    // input.
    if (!IsGzip(file)) return {{file.begin(), file.end()}, false, {}};
    Unpacked unpacked = Gunzip(file, kMaxInputBytes);
    // On failure packed stays true, so a caller can tell that the file was gzip data.
    if (unpacked.status != Unpacked::Status::Ok)
        return {{}, true, UnpackFailure(unpacked.status, "more than 64 MiB, more than any font takes")};
    return {std::move(unpacked.bytes), true, {}};
}

std::string_view UnpackedFileName(std::string_view fileName) {
    const QLatin1String gz(".gz");
    if (FormatForFileName(fileName) ||
        !QLatin1String(fileName.data(), qsizetype(fileName.size())).endsWith(gz, Qt::CaseInsensitive))
        return fileName;
    return fileName.substr(0, fileName.size() - std::size_t(gz.size()));
}

const FontFormat* InputFormatForFileName(std::string_view fileName) {
    return FormatForFileName(UnpackedFileName(fileName));
}

}  // namespace tilbex
