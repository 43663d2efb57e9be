#pragma once

#include "app_state.h"
#include "export_items.h"

namespace tilbex {

struct Views;

// Any item of the Export menu: the glyphs or the character map in one of
// the item's formats, the one a typed extension names or else the one
// whose filter is chosen.
void ExportCommand(AppState& state, Views& views, const ExportItem& item);

// The map's screen as its machine keeps it (ExportMapColoursRaw ..
// ExportSpectrumScreen): the colour bytes as raw bytes, C or assembler, PC
// text memory, or a Spectrum screen file.
void ExportScreenCommand(AppState& state, Views& views, CommandId command);

}  // namespace tilbex
