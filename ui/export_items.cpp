/*
 * Builds the Export items anew from the format table on each call and finds them by command or by
 * format id. A number comes from an item's place among the glyph items or among the map items, so
 * a format put into the table ahead of others shifts the commands of those after it.
 */
#include "export_items.h"

#include <algorithm>

namespace tilbex {

namespace {

// The Export items 120 to 129 came with the first formats: seven glyph items,
// then three map items. Glyph items of formats added later are numbered from
// 160 on, map items from 170 on.
constexpr int kFirstGlyphItems = 7;
constexpr int kFirstMapItems = 3;

// Index 6 gives 126 and index 7 gives 160; an index of 17 would reach 170, where the later map
// items begin.
CommandId GlyphItemNumber(int index) {
    return CommandId(index < kFirstGlyphItems ? 120 + index : 160 + index - kFirstGlyphItems);
}

// Index 0 gives 120 + 7 = 127, index 2 gives 129 and index 3 gives 170.
CommandId MapItemNumber(int index) {
    return CommandId(index < kFirstMapItems ? 120 + kFirstGlyphItems + index : 170 + index - kFirstMapItems);
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

std::vector<ExportItem> ExportItems() {
    std::vector<ExportItem> glyphItems;
    std::vector<ExportItem> mapItems;
    for (const FontFormat& format : FontFormats()) {
        if (format.write && !format.plainFont)
            glyphItems.push_back({GlyphItemNumber(int(glyphItems.size())), false, Text(format.name), {&format}});
        if (!format.writeMap || format.mapItem.empty()) continue;
        const QString text = QStringLiteral("Character map as ") + Text(format.mapItem);
        // Formats with the same mapItem text share one item. Joining it uses up no number, because
        // only a new item makes mapItems longer.
        const auto shared = std::find_if(mapItems.begin(), mapItems.end(),
                                         [&text](const ExportItem& item) { return item.text == text; });
        if (shared != mapItems.end())
            shared->formats.push_back(&format);
        else
            mapItems.push_back({MapItemNumber(int(mapItems.size())), true, text, {&format}});
    }
    std::vector<ExportItem> items = std::move(glyphItems);
    items.insert(items.end(), mapItems.begin(), mapItems.end());
    // The two lists interleave by number: with eight glyph items, 160 stands before 127 until this
    // sort.
    std::sort(items.begin(), items.end(),
              [](const ExportItem& a, const ExportItem& b) { return int(a.command) < int(b.command); });
    return items;
}

std::optional<ExportItem> FindExportItem(CommandId command) {
    for (ExportItem& item : ExportItems())
        if (item.command == command) return std::move(item);
    return std::nullopt;
}

std::optional<ExportItem> MapExportItemOf(std::string_view formatId) {
    for (ExportItem& item : ExportItems())
        if (item.map && std::any_of(item.formats.begin(), item.formats.end(),
                                    [formatId](const FontFormat* format) { return format->id == formatId; }))
            return std::move(item);
    return std::nullopt;
}

}  // namespace tilbex
