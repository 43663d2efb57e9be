#include "map_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "charset_presets.h"
#include "edit_path.h"
#include "png_format.h"
#include "project_format.h"
#include "redraw.h"
#include "screen_layouts.h"
#include "views.h"

namespace tilbex {

namespace {

const QString kPlainTextType = QStringLiteral("text/plain");
const QString kUtf8TextType = QStringLiteral("text/plain;charset=utf-8");
std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// The copied colours as the document keeps them: in its palette, or none
// (codes alone) when it has no colour machine.
void TakeColours(CellBlock& block, const CellBlockReadResult& copied, const Document& document) {
    if (!document.colourMachine) block.colours.clear();
    if (block.colours.empty() || copied.colourMachine->palette == document.colourMachine->palette) return;
    ConvertBlockColours(block, *copied.colourMachine->palette, *document.colourMachine->palette, copied.background);
}

}  // namespace

QMimeData* CellsMimeData(const CellBlock& block, const Document& document) {
    auto* data = new QMimeData;
    const std::vector<std::uint8_t> cells = WriteCellBlock(block, document.colourMachine, document.background);
    data->setData(kCellsMimeType, QByteArray(reinterpret_cast<const char*>(cells.data()), qsizetype(cells.size())));
    // Plain text as UTF-8 bytes, which QMimeData decodes only when a reader
    // asks for text; a million cells are then no million characters
    // converted for nothing.
    const std::string text = CellsAsText(block, DocumentMapping(document));
    const QByteArray utf8(text.data(), qsizetype(text.size()));
    data->setData(kPlainTextType, utf8);
    data->setData(kUtf8TextType, utf8);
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
    CellBlockReadResult copied = ReadCellBlock(Bytes(data.data(kCellsMimeType)));
    if (!copied.ok()) return std::nullopt;
    CellBlock block = std::move(copied.block);
    TakeColours(block, copied, document);
    return block;
}

void CopyMapCells(const AppState& state) {
    // Without a selection the clipboard keeps what it held.
    if (const auto rect = MapSelection(state))
        QGuiApplication::clipboard()->setMimeData(CellsMimeData(CopyCells(state.doc.map, *rect), state.doc));
}

void CutMapCells(AppState& state, Views& views) {
    const auto rect = MapSelection(state);
    const auto space = MachineSpaceCode(state.doc);
    // Both are checked before the copy, so a cut that cannot blank the cells leaves the clipboard
    // alone as well.
    if (!rect || !space) return;
    // Has to come before the fill, which overwrites the cells being copied.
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
