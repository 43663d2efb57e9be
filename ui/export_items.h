#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "command_ids.h"
#include "font_format.h"

namespace tilbex {

// The items of the File > Export menu, from the format table: one per
// format that writes glyphs for the editor, and one per group of formats a
// character map goes into, numbered in table order.
struct ExportItem {
    CommandId command;
    bool map = false;                        // the visible map cells, not the glyphs
    QString text;                            // "PC Screen Font", "Character map as assembler"
    std::vector<const FontFormat*> formats;  // one filter each, in table order; the first preselected
};

// In the order of their numbers.
std::vector<ExportItem> ExportItems();

// The Export item that issues command; nothing for every other command.
std::optional<ExportItem> FindExportItem(CommandId command);

// The "Character map as" item that offers the format; nothing when none does.
std::optional<ExportItem> MapExportItemOf(std::string_view formatId);

}  // namespace tilbex
