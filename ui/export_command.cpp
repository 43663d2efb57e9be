#include "export_command.h"

#include "format_file.h"
#include "menu_table.h"
#include "views.h"

namespace tilbex {

namespace {

// "Export BDF font", "Export character map as PNG": the item's text with an
// ordinary capitalised first word in lower case, names and letters kept.
QString ExportTitle(const QString& itemText) {
    QString text = itemText;
    if (text.size() > 1 && text[0].isUpper() && text[1].isLower()) text[0] = text[0].toLower();
    return QStringLiteral("Export ") + text;
}

// The colour bytes go into the formats the map's codes go into as source.
std::vector<const FontFormat*> SourceFormatsOf(std::string_view formatId) {
    const std::optional<ExportItem> item = MapExportItemOf(formatId);
    return item ? item->formats : std::vector<const FontFormat*>();
}

}  // namespace

void ExportCommand(AppState& state, Views& views, const ExportItem& item) {
    ExportFile(state, *views.dialogs, item.formats, item.map ? Exported::Map : Exported::Glyphs,
               ExportTitle(item.text));
}

void ExportScreenCommand(AppState& state, Views& views, CommandId command) {
    Dialogs& dialogs = *views.dialogs;
    const QString title = ExportTitle(QString::fromUtf8(MenuItemName(command)));
    switch (command) {
        case CommandId::ExportMapColoursC:
            return ExportFile(state, dialogs, SourceFormatsOf("c"), Exported::MapColours, title);
        case CommandId::ExportMapColoursAssembler:
            return ExportFile(state, dialogs, SourceFormatsOf("ca65"), Exported::MapColours, title);
        case CommandId::ExportMapColoursRaw:
            return ExportScreenDump(state, dialogs, ScreenDump::ColourBytes, title);
        case CommandId::ExportPcTextMemory:
            return ExportScreenDump(state, dialogs, ScreenDump::PcTextMemory, title);
        case CommandId::ExportC64Program:
            return ExportScreenDump(state, dialogs, ScreenDump::C64Program, title);
        default:
            return ExportScreenDump(state, dialogs, ScreenDump::SpectrumScreen, title);
    }
}

}  // namespace tilbex
