#pragma once

#include <optional>
#include <string_view>

#include "app_state.h"
#include "command_ids.h"

namespace tilbex {

struct Views;

// The format id ("psf") that a glyph item of the Export sub-menu writes;
// nothing for the map items and every other command.
std::optional<std::string_view> ExportFormatId(CommandId command);

// The items of the Export sub-menu: the glyphs in the item's format, or the
// character map as PNG, as C or, in the flavour whose filter is chosen, as
// assembler.
void ExportCommand(AppState& state, Views& views, CommandId command);

}  // namespace tilbex
