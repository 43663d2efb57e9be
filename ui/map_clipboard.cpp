#include "map_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include "charset_presets.h"
#include "edit_path.h"
#include "json_numbers.h"
#include "png_format.h"
#include "redraw.h"
#include "screen_layouts.h"
#include "views.h"

namespace tilbex {

namespace {

const QString kUtf8TextType = QStringLiteral("text/plain;charset=utf-8");
const QString kColumnsKey = QStringLiteral("columns");
const QString kRowsKey = QStringLiteral("rows");
const QString kCodesKey = QStringLiteral("codes");
const QString kColourMachineKey = QStringLiteral("colourMachine");
const QString kBackgroundKey = QStringLiteral("background");
const QString kColoursKey = QStringLiteral("colours");
const QString kInkKey = QStringLiteral("ink");
const QString kPaperKey = QStringLiteral("paper");
const QString kBrightKey = QStringLiteral("bright");
const QString kFlashKey = QStringLiteral("flash");

QJsonValue ColourJson(const std::optional<CellColour>& colour) {
    if (!colour) return QJsonValue::Null;
    QJsonObject object{{kInkKey, colour->ink}, {kPaperKey, colour->paper}};
    if (colour->bright) object.insert(kBrightKey, true);
    if (colour->flash) object.insert(kFlashKey, true);
    return object;
}

QByteArray CellsJson(const CellBlock& block, const Document& document) {
    QJsonArray codes;
    for (const std::int32_t code : block.codes) codes.append(int(code & 255));
    QJsonObject object{{kColumnsKey, block.cols}, {kRowsKey, block.rows}, {kCodesKey, codes}};
    if (document.colourMachine && !block.colours.empty()) {
        QJsonArray colours;
        for (const std::optional<CellColour>& colour : block.colours) colours.append(ColourJson(colour));
        object.insert(kColourMachineKey, QString::fromUtf8(document.colourMachine->name));
        if (document.background != kDefaultBackground) object.insert(kBackgroundKey, document.background & 15);
        object.insert(kColoursKey, colours);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A flag that is false when left out.
std::optional<bool> FlagOf(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) return false;
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}

// Adds a cell's colour entry to colours; false when it is malformed.
bool AppendColour(const QJsonValue& value, std::vector<std::optional<CellColour>>& colours) {
    if (value.isNull()) {
        colours.emplace_back();
        return true;
    }
    const QJsonObject object = value.toObject();
    const auto ink = WholeNumber(object.value(kInkKey), 0, 15);
    const auto paper = WholeNumber(object.value(kPaperKey), 0, 15);
    const auto bright = FlagOf(object, kBrightKey);
    const auto flash = FlagOf(object, kFlashKey);
    if (!value.isObject() || !ink || !paper || !bright || !flash) return false;
    colours.emplace_back(CellColour{std::uint8_t(*ink), std::uint8_t(*paper), *bright, *flash});
    return true;
}

// The codes of a cells object, row by row; nothing when they are not one
// code per cell.
std::optional<std::vector<std::int32_t>> CodesFromJson(const QJsonArray& array, qsizetype cells) {
    if (array.size() != cells) return std::nullopt;
    std::vector<std::int32_t> codes;
    codes.reserve(std::size_t(cells));
    for (const QJsonValue& value : array) {
        const auto code = WholeNumber(value, 0, kGlyphCount - 1);
        if (!code) return std::nullopt;
        codes.push_back(*code);
    }
    return codes;
}

// The colours the cells were copied with, converted for the document.
struct CopiedColours {
    std::vector<std::optional<CellColour>> colours;
    const MachinePalette* palette = nullptr;
    int background = kDefaultBackground;
};

// Nothing when the colours are malformed; none at all (an empty list) when
// the object carries codes alone.
std::optional<CopiedColours> ColoursFromJson(const QJsonObject& object, qsizetype cells) {
    if (!object.contains(kColoursKey)) return CopiedColours{};
    const QJsonArray array = object.value(kColoursKey).toArray();
    const CharsetPreset* machine = FindPresetByName(object.value(kColourMachineKey).toString().toStdString());
    const QJsonValue background = object.value(kBackgroundKey);
    const auto backgroundIndex =
        background.isUndefined() ? std::optional(kDefaultBackground) : WholeNumber(background, 0, 15);
    if (!object.value(kColoursKey).isArray() || array.size() != cells || !machine || !machine->palette ||
        !backgroundIndex)
        return std::nullopt;
    CopiedColours copied{{}, machine->palette, *backgroundIndex};
    copied.colours.reserve(std::size_t(cells));
    for (const QJsonValue& value : array)
        if (!AppendColour(value, copied.colours)) return std::nullopt;
    return copied;
}

// The copied colours into the block as the document keeps them: in its
// palette, or none (codes alone) when it has no colour machine.
void TakeColours(CellBlock& block, CopiedColours copied, const Document& document) {
    if (!document.colourMachine || copied.colours.empty()) return;
    block.colours = std::move(copied.colours);
    if (copied.palette != document.colourMachine->palette)
        ConvertBlockColours(block, *copied.palette, *document.colourMachine->palette, copied.background);
}

}  // namespace

QMimeData* CellsMimeData(const CellBlock& block, const Document& document) {
    auto* data = new QMimeData;
    data->setData(kCellsMimeType, CellsJson(block, document));
    const QString text = QString::fromStdU32String(CellsAsText(block, DocumentMapping(document)));
    data->setText(text);
    data->setData(kUtf8TextType, text.toUtf8());
    // A block too large for any program to read back as a picture (tilbex
    // reads up to 4096 x 4096 pixels) goes as cells and text only, without
    // building hundreds of megabytes of image.
    if (!ImageSizeError(QSize(8 * block.cols, 8 * block.rows)).empty()) return data;
    std::vector<std::uint8_t> codes;
    codes.reserve(block.codes.size());
    for (const std::int32_t code : block.codes) codes.push_back(std::uint8_t(code & 255));
    const std::vector<ViewColors> colours = BlockCellColours(document, block);
    data->setImageData(MapImage({codes, block.cols, block.rows, colours}, document.glyphs, document.colors, 1));
    return data;
}

std::optional<CellBlock> CellsFromMimeData(const QMimeData& data, const Document& document) {
    if (!data.hasFormat(kCellsMimeType)) return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(data.data(kCellsMimeType)).object();
    const auto cols = WholeNumber(object.value(kColumnsKey), 1, kMaxMapSide);
    const auto rows = WholeNumber(object.value(kRowsKey), 1, kMaxMapSide);
    if (!cols || !rows) return std::nullopt;
    const qsizetype cells = qsizetype(*cols) * *rows;
    auto codes = CodesFromJson(object.value(kCodesKey).toArray(), cells);
    auto copied = ColoursFromJson(object, cells);
    if (!codes || !copied) return std::nullopt;
    CellBlock block{*cols, *rows, std::move(*codes), {}};
    TakeColours(block, std::move(*copied), document);
    return block;
}

void CopyMapCells(const AppState& state) {
    if (const auto rect = MapSelection(state))
        QGuiApplication::clipboard()->setMimeData(CellsMimeData(CopyCells(state.doc.map, *rect), state.doc));
}

void CutMapCells(AppState& state, Views& views) {
    const auto rect = MapSelection(state);
    const auto space = MachineSpaceCode(state.doc);
    if (!rect || !space) return;
    CopyMapCells(state);
    PerformEdit(state, views, "Cut cells", EditReach::MapCells, [&](AppState& s) {
        FillCells(s.doc.map, *rect, *space);
        return true;
    });
}

void PasteMapCells(AppState& state, Views& views) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return;
    const std::optional<CellBlock> cells = CellsFromMimeData(*data, state.doc);
    const std::u32string text = cells || !data->hasText() ? std::u32string() : data->text().toStdU32String();
    if (!cells && text.empty()) return;
    state.mapSelectionAnchor.reset();
    views.textCursorShown = true;
    PerformEdit(state, views, "Paste cells", EditReach::MapCells, [&](AppState& s) {
        return cells ? PlaceCells(s.doc.map, s.mapCursor, *cells)
                     : PlaceText(s.doc.map, s.mapCursor, text, DocumentMapping(s.doc));
    });
    RenderCharMap(state, views);
}

}  // namespace tilbex
