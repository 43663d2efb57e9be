#include "clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "command_ids.h"
#include "dialogs.h"
#include "edit_path.h"
#include "font_format.h"
#include "glyph_image.h"
#include "glyph_numbers.h"
#include "glyph_ops.h"
#include "glyph_slice.h"
#include "main_window.h"
#include "menu_table.h"
#include "png_format.h"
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

std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

std::vector<std::uint8_t> WholeGlyphs(std::span<const std::uint8_t> bytes, std::size_t maxGlyphs) {
    const std::size_t count = std::min(bytes.size() / kGlyphBytes, maxGlyphs) * kGlyphBytes;
    return {bytes.begin(), bytes.begin() + std::ptrdiff_t(count)};
}

// An image from the clipboard, or why it is not read.
struct ClipboardImage {
    QImage image;
    QString refusal;
};

// The encoded image forms that Qt reads, PNG first, as another program
// offers them.
QStringList EncodedImageForms(const QMimeData& data) {
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    QStringList forms;
    for (const QString& form : data.formats())
        if (readable.contains(form.toLatin1())) forms << form;
    std::stable_partition(forms.begin(), forms.end(), [](const QString& form) { return form == "image/png"; });
    return forms;
}

// The image's header is read first: one too large to read is refused
// before anything is decoded. A null image when the form cannot be read.
// PNG goes through the reader of PNG files, which keeps libpng's own lines
// off standard error.
ClipboardImage DecodeImageForm(const QMimeData& data, const QString& form) {
    QByteArray bytes = data.data(form);
    if (form == QLatin1String("image/png")) {
        DecodedPng png = DecodePng(Bytes(bytes));
        return {std::move(png.image), png.tooLarge ? QString::fromStdString(png.error) : QString()};
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QList<QByteArray> formats = QImageReader::imageFormatsForMimeType(form.toLatin1());
    QImageReader reader(&buffer, formats.isEmpty() ? QByteArray() : formats.first());
    const QSize size = reader.size();
    if (!size.isValid()) return {};
    if (const std::string tooLarge = ImageSizeError(size); !tooLarge.empty())
        return {{}, QString::fromStdString(tooLarge)};
    return {reader.read(), {}};
}

// An image that this program put on the clipboard is already decoded; one
// from another program is read from its bytes only, never decoded whole
// by Qt's own conversion.
ClipboardImage ImageOf(const QMimeData& data) {
    const QStringList forms = EncodedImageForms(data);
    for (const QString& form : forms) {
        ClipboardImage image = DecodeImageForm(data, form);
        if (!image.image.isNull() || !image.refusal.isEmpty()) return image;
    }
    if (!forms.isEmpty() || !data.hasImage()) return {};
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (const std::string tooLarge = ImageSizeError(image.size()); !tooLarge.empty())
        return {{}, QString::fromStdString(tooLarge)};
    return {image, {}};
}

// A whole font file in a format that is read from text (a BDF font, as its
// export writes it) goes in as that file's glyphs in file order; any other
// text is program text with numbers.
ClipboardGlyphs GlyphsOfText(const QString& text, ViewColors colors, std::size_t maxGlyphs) {
    const QByteArray utf8 = text.toUtf8();
    if (const FontFormat* format = DetectFontFormat(Bytes(utf8));
        format && format->read && format->content == Content::Text) {
        const ReadResult result = format->read(Bytes(utf8), ReadOptions{colors});
        if (!result.ok()) return {{}, QString::fromStdString(result.error)};
        return {WholeGlyphs(result.glyphs.bytes, maxGlyphs), {}};
    }
    return {GlyphBytesFromText(std::string_view(utf8.constData(), std::size_t(utf8.size())), maxGlyphs), {}};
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

ClipboardGlyphs GlyphsFromMimeData(const QMimeData& data, ViewColors colors, std::size_t maxGlyphs) {
    if (data.hasFormat(kGlyphsMimeType)) {
        std::vector<std::uint8_t> bytes = WholeGlyphs(Bytes(data.data(kGlyphsMimeType)), maxGlyphs);
        if (!bytes.empty()) return {std::move(bytes), {}};
    }
    const ClipboardImage image = ImageOf(data);
    if (!image.refusal.isEmpty()) return {{}, image.refusal};
    if (!image.image.isNull()) return {GlyphsFromImage(image.image, 1, colors, maxGlyphs), {}};
    if (data.hasText()) return GlyphsOfText(data.text(), colors, maxGlyphs);
    return {};
}

void CutCommand(AppState& state, Views& views) {
    if (QPlainTextEdit* field = FocusedRowValuesField(views)) {
        field->cut();
        return;
    }
    CopyToClipboard(state);
    PerformEdit(state, views, MenuStepName(CommandId::Cut), EditReach::GlyphsAndColors, [](AppState& s) {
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
    const ClipboardGlyphs glyphs = data ? GlyphsFromMimeData(*data, state.doc.colors, room) : ClipboardGlyphs();
    if (!glyphs.refusal.isEmpty()) {
        views.dialogs->ShowMessage(QStringLiteral("Paste"), glyphs.refusal);
        return;
    }
    const std::vector<std::uint8_t>& bytes = glyphs.bytes;
    if (bytes.empty()) {
        views.dialogs->ShowMessage(QStringLiteral("Paste"),
                                   QStringLiteral("The clipboard holds no glyphs: no tilbex glyphs, no image and no "
                                                  "text with eight numbers per glyph."));
        return;
    }
    PerformEdit(state, views, MenuStepName(CommandId::Paste), EditReach::GlyphsAndColors, [&bytes](AppState& s) {
        PlaceGlyphBytes(s.doc.glyphs, s.cursor.code, bytes);
        return true;
    });
}

}  // namespace tilbex
