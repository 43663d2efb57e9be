#include "export_command.h"

#include <array>
#include <vector>

#include "format_file.h"
#include "views.h"

namespace tilbex {

namespace {

struct GlyphExport {
    CommandId command;
    std::string_view formatId;
};

constexpr std::array<GlyphExport, 7> kGlyphExports{{
    {CommandId::ExportPsf, "psf"},
    {CommandId::ExportBdf, "bdf"},
    {CommandId::ExportPng, "png"},
    {CommandId::ExportC, "c"},
    {CommandId::ExportCa65, "ca65"},
    {CommandId::ExportAcme, "acme"},
    {CommandId::ExportZ80, "z80"},
}};

std::vector<const FontFormat*> MapFormats(CommandId command) {
    switch (command) {
        case CommandId::ExportMapPng:
            return {FindFontFormat("png")};
        case CommandId::ExportMapC:
        case CommandId::ExportMapColoursC:
            return {FindFontFormat("c")};
        case CommandId::ExportMapAssembler:
        case CommandId::ExportMapColoursAssembler:
            return {FindFontFormat("ca65"), FindFontFormat("acme"), FindFontFormat("z80")};
        default:
            return {};
    }
}

}  // namespace

std::optional<std::string_view> ExportFormatId(CommandId command) {
    for (const GlyphExport& item : kGlyphExports)
        if (item.command == command) return item.formatId;
    return std::nullopt;
}

void ExportCommand(AppState& state, Views& views, CommandId command) {
    if (const std::optional<std::string_view> id = ExportFormatId(command)) {
        ExportFontFile(state, *views.dialogs, *FindFontFormat(*id));
        return;
    }
    switch (command) {
        case CommandId::ExportMapColoursRaw:
            return ExportScreenDump(state, *views.dialogs, ScreenDump::ColourBytes);
        case CommandId::ExportPcTextMemory:
            return ExportScreenDump(state, *views.dialogs, ScreenDump::PcTextMemory);
        case CommandId::ExportSpectrumScreen:
            return ExportScreenDump(state, *views.dialogs, ScreenDump::SpectrumScreen);
        default:
            break;
    }
    const bool colours = command == CommandId::ExportMapColoursC || command == CommandId::ExportMapColoursAssembler;
    const std::vector<const FontFormat*> formats = MapFormats(command);
    if (!formats.empty())
        ExportMapFile(state, *views.dialogs, formats, colours ? MapValues::Colours : MapValues::Codes);
}

}  // namespace tilbex
