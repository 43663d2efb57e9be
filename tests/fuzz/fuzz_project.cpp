// The project reader under libFuzzer. Whatever the bytes, it answers with a
// project or a message; a project it accepts is one the program could have
// saved: written and read again it is the same project, and written again
// the same bytes.

#include <cstdlib>

#include "project_format.h"

using namespace tilbex;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const bool named = LooksLikeProject(file);
    const ProjectReadResult result = ReadProject(file);
    if (!result.ok()) return 0;
    Require(named);
    const Document& document = result.project.document;
    Require(document.map.cols >= 1 && document.map.cols <= kMapColumns);
    Require(document.map.rows >= 1 && document.map.rows <= kMapRows);
    const std::vector<std::uint8_t> written = WriteProject(result.project);
    const ProjectReadResult again = ReadProject(written);
    Require(again.ok() && again.project.document == document && again.project.zoom == result.project.zoom);
    Require(WriteProject(again.project) == written);
    return 0;
}
