/*
 * Hands the Export menu's choices to the file writers, settling which formats are offered and
 * which part of the document is written. Map colours as C or assembler borrow their formats from
 * the matching character map item, while the other screen exports go out as dumps without a format
 * list.
 */
#include "export_command.h"

#include "format_file.h"
#include "views.h"

namespace tilbex {

namespace {

// The colour bytes go into the formats the map's codes go into as source.
std::vector<const FontFormat*> SourceFormatsOf(std::string_view formatId) {
    // The whole item is taken, so "c" also brings any format that shares its item; an id without
    // an item gives an empty list.
    const std::optional<ExportItem> item = MapExportItemOf(formatId);
    return item ? item->formats : std::vector<const FontFormat*>();
}

}  // namespace

void ExportCommand(AppState& state, Views& views, const ExportItem& item) {
    ExportFile(state, *views.dialogs, item.formats, item.map ? Exported::Map : Exported::Glyphs);
}

void ExportScreenCommand(AppState& state, Views& views, CommandId command) {
    Dialogs& dialogs = *views.dialogs;
    switch (command) {
        case CommandId::ExportMapColoursC:
            return ExportFile(state, dialogs, SourceFormatsOf("c"), Exported::MapColours);
        case CommandId::ExportMapColoursAssembler:
            return ExportFile(state, dialogs, SourceFormatsOf("ca65"), Exported::MapColours);
        case CommandId::ExportMapColoursRaw:
            return ExportScreenDump(state, dialogs, ScreenDump::ColourBytes);
        case CommandId::ExportPcTextMemory:
            return ExportScreenDump(state, dialogs, ScreenDump::PcTextMemory);
        case CommandId::ExportC64Program:
            return ExportScreenDump(state, dialogs, ScreenDump::C64Program);
        // ExportSpectrumScreen lands here, as would any id not named above, so a new screen
        // command needs its own case.
        default:
            return ExportScreenDump(state, dialogs, ScreenDump::SpectrumScreen);
    }
}

}  // namespace tilbex
