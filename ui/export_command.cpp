#include "export_command.h"

#include "format_file.h"
#include "views.h"

namespace tilbex {

void ExportCommand(AppState& state, Views& views, const ExportItem& item) {
    ExportFile(state, *views.dialogs, item.formats, item.map ? Exported::Map : Exported::Glyphs);
}

}  // namespace tilbex
