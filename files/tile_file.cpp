/*
 * Exports the tile set, its colours or the tile map in a form and byte order picked through the
 * save dialog's filter. The dialog returns just a filter number, so Filters and ExportTiles have
 * to agree on how forms and orders are numbered. ExportTiles turns the number back into a form and
 * an order, completes the file name, and passes the generated data to the replacing write.
 */
#include "tile_file.h"

#include <QStringList>
#include <array>

#include "charset_presets.h"
#include "file_io.h"
#include "last_directory.h"

namespace tilbex {

namespace {

struct TileForm {
    const char* name;
    const char* extension;
    const char* format;  // the format table's id; nullptr for raw bytes
};

// A form's position here is part of the filter number, and the extensions must be lower case
// because ExportTiles compares them with a lowered file name.
constexpr std::array<TileForm, 5> kForms{{
    {"raw bytes", ".bin", nullptr},
    {"C source", ".c", "c"},
    {"ca65 assembler", ".s", "ca65"},
    {"ACME assembler", ".a", "acme"},
    {"Z80 assembler", ".asm", "z80"},
}};

struct TileOrderName {
    TileOrder order;
    const char* name;
};

constexpr std::array<TileOrderName, 3> kOrders{{
    {TileOrder::Rows, "rows"},
    {TileOrder::Columns, "columns"},
    {TileOrder::Interleaved, "interleaved"},
}};

const char* DataName(TileData data) {
    switch (data) {
        case TileData::Set:
            return "Tile set";
        case TileData::Colours:
            return "Tile colours";
        case TileData::Map:
            return "Tile map";
    }
    return "";
}

// The tile map has one order; the set and its colours have three, each in
// every form: "Tile set in columns, C source (*.c)".
QStringList Filters(TileData data) {
    // Each filter takes two list entries, its text and its pattern, which are later joined with
    // "|". The orders form the outer loop and the forms the inner one, so the set and the colours
    // get 15 filters and the map gets 5.
    QStringList filters;
    const auto add = [&](const QString& what) {
        for (const TileForm& form : kForms)
            filters << QStringLiteral("%1, %2 (*%3)").arg(what, QLatin1String(form.name), QLatin1String(form.extension))
                    << QStringLiteral("*") + QLatin1String(form.extension);
    };
    if (data == TileData::Map)
        add(QLatin1String(DataName(data)));
    else
        for (const TileOrderName& order : kOrders)
            add(QStringLiteral("%1 in %2").arg(QLatin1String(DataName(data)), QLatin1String(order.name)));
    return filters;
}

}  // namespace

void ExportTiles(AppState& state, Dialogs& dialogs, TileData data) {
    const QString title = QLatin1String(DataName(data));
    if (!TileModeOn(state.doc.tiles))
        return dialogs.ShowMessage(title, QStringLiteral("The map is not in tile mode: choose Tiles, Tiles... first."));
    if (data == TileData::Colours && !ShownPalette(state.doc))
        return dialogs.ShowMessage(title, QStringLiteral("The machine keeps no colours per cell."));
    const Dialogs::Choice choice = dialogs.AskSavePath(QStringLiteral("Please choose file to save"),
                                                       LastDirectory(state), Filters(data).join(QLatin1Char('|')), 0);
    if (choice.path.isEmpty()) return;
    SetLastDirectory(state, DirectoryPart(choice.path));
    // A negative filter number counts as the first filter; converted to an unsigned index it would
    // pick an unrelated entry.
    const int filter = std::max(0, choice.filter);
    const TileForm& form = kForms[std::size_t(filter) % kForms.size()];
    // With five forms, filter 7 gives form 7 % 5 = 2, ca65 assembler, and order 7 / 5 = 1,
    // columns. The map's filters 0 to 4 all divide to 0, so it is passed the first order, rows.
    const TileOrder order = kOrders[std::size_t(filter) / kForms.size() % kOrders.size()].order;
    QString path = choice.path;
    const QString extension = QLatin1String(form.extension);
    // The chosen filter decides the form, whatever extension was typed: with raw bytes, TILES.BIN
    // stays as it is and tiles.c becomes tiles.c.bin.
    if (path.right(extension.size()).toLower() != extension) path += extension;
    const FontFormat* format = form.format ? FindFontFormat(form.format) : nullptr;
    WriteOptions options;
    // This has to come after the extension is completed, so that the options are derived from the
    // name actually written. Raw bytes have no format and skip it.
    if (format) ApplyFileName(options, *format, path.toStdString());
    options.mapping = MappingOf(state.doc.machine);
    WriteFileReplacing(dialogs, path, WriteTileData(state.doc, data, order, format, options));
}

}  // namespace tilbex
