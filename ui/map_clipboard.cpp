#include "map_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include "charset_presets.h"
#include "edit_path.h"
#include "glyph_image.h"
#include "redraw.h"
#include "views.h"

namespace tilbex {

namespace {

const QString kUtf8TextType = QStringLiteral("text/plain;charset=utf-8");

QByteArray CellsJson(const CellBlock& block) {
    QJsonArray codes;
    for (const std::int32_t code : block.codes) codes.append(int(code & 255));
    const QJsonObject object{{QStringLiteral("columns"), block.cols},
                             {QStringLiteral("rows"), block.rows},
                             {QStringLiteral("codes"), codes}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The glyph of each cell, row by row, so that a glyph sheet with the
// block's columns shows the cells as the map does.
std::vector<std::uint8_t> CellGlyphBytes(const CellBlock& block, const GlyphTable& glyphs) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(block.codes.size() * kGlyphBytes);
    for (const std::int32_t code : block.codes) {
        const auto glyph = GlyphBytesOf(glyphs, CharCode(code & 255));
        bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    }
    return bytes;
}

}  // namespace

QMimeData* CellsMimeData(const CellBlock& block, const Document& document) {
    auto* data = new QMimeData;
    data->setData(kCellsMimeType, CellsJson(block));
    const QString text = QString::fromStdU32String(CellsAsText(block, MappingOf(document.machine)));
    data->setText(text);
    data->setData(kUtf8TextType, text.toUtf8());
    data->setImageData(GlyphSheetImage(CellGlyphBytes(block, document.glyphs), block.cols, 1, document.colors));
    return data;
}

std::optional<CellBlock> CellsFromMimeData(const QMimeData& data) {
    if (!data.hasFormat(kCellsMimeType)) return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(data.data(kCellsMimeType)).object();
    const int cols = object.value(QStringLiteral("columns")).toInt();
    const int rows = object.value(QStringLiteral("rows")).toInt();
    const QJsonArray codes = object.value(QStringLiteral("codes")).toArray();
    if (cols < 1 || cols > kMapColumns || rows < 1 || rows > kMapRows || codes.size() != qsizetype(cols) * rows)
        return std::nullopt;
    CellBlock block{cols, rows, {}};
    for (const QJsonValue& value : codes) {
        const int code = value.toInt(-1);
        if (!value.isDouble() || code < 0 || code >= kGlyphCount || value.toDouble() != code) return std::nullopt;
        block.codes.push_back(code);
    }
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
    const std::optional<CellBlock> cells = CellsFromMimeData(*data);
    const std::u32string text = cells || !data->hasText() ? std::u32string() : data->text().toStdU32String();
    if (!cells && text.empty()) return;
    state.mapSelectionAnchor.reset();
    views.textCursorShown = true;
    PerformEdit(state, views, "Paste cells", EditReach::MapCells, [&](AppState& s) {
        return cells ? PlaceCells(s.doc.map, s.mapCursor, *cells)
                     : PlaceText(s.doc.map, s.mapCursor, text, MappingOf(s.doc.machine));
    });
    RenderCharMap(state, views);
}

}  // namespace tilbex
