/*
 * Derives the Export menu's items from the font format table. Formats that share a number are
 * gathered into one item, whose text comes from the first of them, and the list is rebuilt on each
 * call.
 */
#include "export_items.h"

#include <algorithm>

namespace tilbex {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The item of that number, added the first time a format names it.
ExportItem& ItemNumbered(std::vector<ExportItem>& items, int number, bool map, const QString& text) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [number](const ExportItem& item) { return int(item.command) == number; });
    if (found != items.end()) return *found;
    // The reference holds until the next item is added, because growth may move the items; callers
    // append their format at once.
    return items.emplace_back(ExportItem{CommandId(number), map, text, {}});
}

}  // namespace

std::vector<ExportItem> ExportItems() {
    std::vector<ExportItem> items;
    for (const FontFormat& format : FontFormats()) {
        // Number 0 means no item, and a format without a writer gets none either.
        if (format.exportItem && format.write)
            ItemNumbered(items, format.exportItem, false, Text(format.name)).formats.push_back(&format);
        if (format.mapExportItem && format.writeMap)
            ItemNumbered(items, format.mapExportItem, true, QStringLiteral("Character map as ") + Text(format.mapItem))
                .formats.push_back(&format);
    }
    std::sort(items.begin(), items.end(),
              [](const ExportItem& a, const ExportItem& b) { return int(a.command) < int(b.command); });
    return items;
}

std::optional<ExportItem> FindExportItem(CommandId command) {
    // The loop keeps the temporary list alive, so an item can be moved out of it.
    for (ExportItem& item : ExportItems())
        if (item.command == command) return std::move(item);
    return std::nullopt;
}

}  // namespace tilbex
