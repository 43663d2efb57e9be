#pragma once

#include "app_state.h"
#include "export_items.h"

namespace tilbex {

struct Views;

// Any item of the Export menu: the glyphs or the character map in one of
// the item's formats, the one a typed extension names or else the one
// whose filter is chosen.
void ExportCommand(AppState& state, Views& views, const ExportItem& item);

}  // namespace tilbex
