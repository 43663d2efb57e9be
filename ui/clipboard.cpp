#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStringList>

#include "command_ids.h"
#include "dialogs.h"
#include "edit_path.h"
#include "glyph_image.h"
#include "glyph_numbers.h"
#include "glyph_ops.h"
#include "glyph_slice.h"
#include "main_window.h"
#include "menu_table.h"
#include "row_values.h"
#include "views.h"

namespace tilbex {

namespace {

std::span<const std::uint8_t> RangeBytes(const AppState& state) {
    const GlyphRange range = CurrentGlyphRange(state.range, state.cursor);
    return std::span(state.doc.glyphs)
        .subspan(std::size_t(kGlyphBytes) * range.from, std::size_t(kGlyphBytes) * (range.to - range.from + 1));
}

QString RowValueLines(std::span<const std::uint8_t> glyphBytes) {
    QStringList lines;
    for (std::size_t at = 0; at + kGlyphBytes <= glyphBytes.size(); at += kGlyphBytes)
        lines << RowValuesText(glyphBytes.subspan(at).first<kGlyphBytes>());
    return lines.join(QLatin1Char('\n'));
}

std::vector<std::uint8_t> WholeGlyphs(const QByteArray& bytes, std::size_t maxGlyphs) {
    const std::size_t count = std::min(std::size_t(bytes.size()) / kGlyphBytes, maxGlyphs) * kGlyphBytes;
    return {bytes.begin(), bytes.begin() + qsizetype(count)};
}

// The focus stays with the field while its window's menu is open, so the
// menu items follow the same rule as the keys.
QPlainTextEdit* FocusedRowValuesField(const Views& views) {
    QPlainTextEdit* field = views.mainWindow->rowValuesField;
    return views.mainWindow->focusWidget() == field ? field : nullptr;
}

void CopyToClipboard(const AppState& state) {
    QGuiApplication::clipboard()->setMimeData(GlyphsMimeData(RangeBytes(state), state.doc.colors));
}

}  // namespace

QMimeData* GlyphsMimeData(std::span<const std::uint8_t> glyphBytes, ViewColors colors) {
    auto* data = new QMimeData;
    data->setData(kGlyphsMimeType,
                  QByteArray(reinterpret_cast<const char*>(glyphBytes.data()), qsizetype(glyphBytes.size())));
    const int glyphs = std::max(1, int(glyphBytes.size() / kGlyphBytes));
    data->setImageData(GlyphSheetImage(glyphBytes, glyphs, 1, colors));
    data->setText(RowValueLines(glyphBytes));
    return data;
}

std::vector<std::uint8_t> GlyphsFromMimeData(const QMimeData& data, ViewColors colors, std::size_t maxGlyphs) {
    if (data.hasFormat(kGlyphsMimeType)) {
        std::vector<std::uint8_t> bytes = WholeGlyphs(data.data(kGlyphsMimeType), maxGlyphs);
        if (!bytes.empty()) return bytes;
    }
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) return GlyphsFromImage(image, 1, colors, maxGlyphs);
    }
    if (data.hasText()) return GlyphBytesFromText(data.text().toStdString(), maxGlyphs);
    return {};
}

void CutCommand(AppState& state, Views& views) {
    if (QPlainTextEdit* field = FocusedRowValuesField(views)) {
        field->cut();
        return;
    }
    CopyToClipboard(state);
    PerformEdit(state, views, MenuItemName(CommandId::Cut), EditReach::GlyphsAndColors, [](AppState& s) {
        ApplyGlyphOp(s.doc.glyphs, s.mirror, GlyphOp::Clear, CurrentGlyphRange(s.range, s.cursor));
        return true;
    });
}

void CopyCommand(const AppState& state, Views& views) {
    if (QPlainTextEdit* field = FocusedRowValuesField(views))
        field->copy();
    else
        CopyToClipboard(state);
}

void PasteCommand(AppState& state, Views& views) {
    if (QPlainTextEdit* field = FocusedRowValuesField(views)) {
        field->paste();
        return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const std::size_t room = RoomFromCode(state.cursor.code) / kGlyphBytes;
    const std::vector<std::uint8_t> bytes =
        data ? GlyphsFromMimeData(*data, state.doc.colors, room) : std::vector<std::uint8_t>();
    if (bytes.empty()) {
        views.dialogs->ShowMessage(QStringLiteral("Paste"),
                                   QStringLiteral("The clipboard holds no glyphs: no tilbex glyphs, no image and no "
                                                  "text with eight numbers per glyph."));
        return;
    }
    PerformEdit(state, views, MenuItemName(CommandId::Paste), EditReach::GlyphsAndColors, [&bytes](AppState& s) {
        PlaceGlyphBytes(s.doc.glyphs, s.cursor.code, bytes);
        return true;
    });
}

}  // namespace tilbex
