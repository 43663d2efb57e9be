#include "redraw.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

#include "canvas.h"
#include "code_page.h"
#include "dialogs.h"
#include "draw_shapes.h"
#include "main_window.h"
#include "map_colours_menu.h"
#include "map_window.h"
#include "paint_colour.h"
#include "reference_image.h"
#include "renderers.h"
#include "row_values.h"
#include "tile_sheet.h"
#include "tiles_window.h"
#include "views.h"

namespace tilbex {

namespace {

Canvas& CharsetCanvas(const Views& views) { return *views.mainWindow->charsetCanvas; }

// The picture of the map covers the part the window shows, in whole cells.
QRect PictureAreaFor(const QRect& visible, int cell, QSize drawing) {
    // With cells of 16 pixels, a visible span from x = 20 to 50 starts at 20 / 16 * 16 = 16 and
    // ends at (50 / 16 + 1) * 16 - 1 = 63. The - 1 is there because QRect counts its right and
    // bottom as the last pixels inside. The intersection then cuts off what lies past the drawing.
    const QPoint first(visible.left() / cell * cell, visible.top() / cell * cell);
    const QPoint last((visible.right() / cell + 1) * cell - 1, (visible.bottom() / cell + 1) * cell - 1);
    return QRect(first, last) & QRect(QPoint(0, 0), drawing);
}

// "65:A"; codes below 32 have no character to show.
QString CodeWithCharacter(int code) {
    QString text = QString::number(code);
    if (code >= 32) text += QLatin1Char(':') + CodePageChar(static_cast<CharCode>(code));
    return text;
}

// Positions set by the program raise no slider event.
void SetSliderQuietly(QSlider& slider, int value) {
    const QSignalBlocker blocker(&slider);
    slider.setValue(value);
}

// "Undo Invert", or the plain word when there is nothing to act on.
void ShowHistoryItem(QAction& item, const char* word, std::string_view stepName) {
    // The text after the tab is the key hint. It is read back from the old text so that it
    // outlives the change of label: "Undo", tab, "Ctrl+Z" becomes "Undo Invert", tab, "Ctrl+Z".
    const QString hint = item.text().section(QLatin1Char('\t'), 1);
    QString text = QString::fromLatin1(word);
    if (!stepName.empty()) text += QLatin1Char(' ') + QString::fromUtf8(stepName);
    item.setText(text + QLatin1Char('\t') + hint);
    item.setEnabled(!stepName.empty());
}

}  // namespace

void ShowPaintColourChange(const AppState& state, Views& views) {
    ShowPaintColour(state, views);
    if (GlyphViewLook(state.doc, state.paint) == views.overviewShown.look) return;
    RenderOverview(state, views);
    RenderGlyphEditor(state, views);
}

void RedrawAll(const AppState& state, Views& views) {
    RenderOverview(state, views);
    RenderGlyphEditor(state, views);
    RenderCharMap(state, views);
    RenderTiles(state, views);
    ShowMachineColours(state, views);
}

namespace {

// The overview's clean pixels back into the canvas's picture where they may
// differ: after a small edit only a band of glyphs and the marker's square.
void CopyStaleOverview(const QImage& overview, QImage& picture, QRect stale) {
    if (picture.size() != overview.size() || picture.format() != overview.format()) {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, overview);
        return;
    }
    stale &= picture.rect();
    const std::size_t bytes = std::size_t(stale.width()) * sizeof(QRgb);
    for (int y = stale.top(); y <= stale.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(picture.scanLine(y)) + stale.left(),
                    reinterpret_cast<const QRgb*>(overview.constScanLine(y)) + stale.left(), bytes);
}

}  // namespace

bool DrawOverviewWithMarker(const AppState& state, Views& views) {
    QImage& picture = CharsetCanvas(views).picture();
    if (picture.isNull()) return false;
    CopyStaleOverview(views.overviewImage, picture, views.overviewStale);
    DrawUsageHatch(state, picture);
    DrawCursorMarker(state.cursor, picture);
    DrawComparisonFrames(state, picture);
    const bool marksEverywhere = state.showUsage || state.comparedSet != nullptr;
    views.overviewStale = marksEverywhere ? picture.rect() : CellSquare(state.cursor.column, state.cursor.row);
    return true;
}

QRect CellSquare(int column, int row) { return QRect(16 * column, 16 * row, 16, 16); }

void RenderOverview(const AppState& state, Views& views) {
    if (views.overviewImage.isNull())
        views.dialogs->ShowMessage(QStringLiteral("tilbex"), QStringLiteral("draw image char error!"));
    else
        views.overviewStale |= DrawOverviewImage(state, views.overviewImage, &views.overviewShown);
    if (!DrawOverviewWithMarker(state, views)) {
        views.dialogs->ShowMessage(QStringLiteral("tilbex"), QStringLiteral("draw cursor error!"));
        return;
    }
    CharsetCanvas(views).showPicture();
}

void ShowRowValues(QPlainTextEdit& field, const QString& text) {
    const QString shown = field.toPlainText();
    if (shown == text) return;
    // Finds the equal start and the equal end around the change. From "12,255,7" to "12,25,7" the
    // head is "12,25" and the tail ",7", so just the second 5 is taken out.
    qsizetype head = 0;
    while (head < shown.size() && head < text.size() && shown[head] == text[head]) ++head;
    qsizetype tail = 0;
    // The tail stops where the head ends, or characters would count twice. From "11" to "111" the
    // head takes both digits, the tail stays 0 and a single "1" is inserted; otherwise the
    // selection would run backwards over the head.
    while (tail < shown.size() - head && tail < text.size() - head &&
           shown[shown.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    QTextCursor cursor(field.document());
    cursor.setPosition(int(head));
    cursor.setPosition(int(shown.size() - tail), QTextCursor::KeepAnchor);
    // insertText first removes the selected text; with nothing selected it is a plain insertion.
    cursor.insertText(text.mid(head, text.size() - head - tail));
}

void RenderGlyphEditor(const AppState& state, Views& views) {
    Canvas& canvas = *views.mainWindow->glyphCanvas;
    if (canvas.picture().isNull()) {
        views.dialogs->ShowMessage(QStringLiteral("tilbex"), QStringLiteral("draw character error!"));
        return;
    }
    DrawGlyphEditor(state, canvas.picture());
    ShowRowValues(*views.mainWindow->rowValuesField, RowValuesText(GlyphBytesOf(state.doc.glyphs, state.cursor.code)));
    canvas.showPicture();
}

namespace {

// The cells to draw instead of the document's while a shape tool's button
// is held: the document's with the shape painted in the current paint.
const CharMapGrid* HeldShapeCells(const AppState& state, Views& views) {
    if (!views.heldShape) return nullptr;
    const Views::HeldShape& shape = *views.heldShape;
    views.shapeCells = state.doc.map;
    PaintCells(views.shapeCells, ShapeCells(shape.tool, shape.from, shape.to),
               CurrentPaint(state.paint, state.doc, state.cursor.code));
    return &views.shapeCells;
}

bool ReferenceShown(const AppState& state, const Views& views) {
    return !views.referenceImage.isNull() && !state.reference.hidden;
}

// The map is drawn under the picture, and what changed of it blended onto
// the canvas; the whole picture when the canvas's pixels or the picture's
// place changed since it was last blended.
QRect DrawMapUnderReference(const AppState& state, Views& views, Canvas& canvas, TextCursorFrame frame,
                            QPoint firstCell, const CharMapGrid* cells) {
    QImage& under = views.mapUnderReference;
    if (under.size() != canvas.picture().size()) under = QImage(canvas.picture().size(), QImage::Format_RGB32);
    QRect drawn = DrawCharMap(state, under, &views.mapShown, frame, MapSelection(state), firstCell, cells);
    if (canvas.picture().cacheKey() != views.referenceBlendKey || !(views.referenceBlended == state.reference))
        drawn = under.rect();
    BlendReference(under, views.referenceImage, state.reference, state.mapZoom, canvas.pictureArea().topLeft(), drawn,
                   canvas.picture());
    views.referenceBlendKey = canvas.picture().cacheKey();
    views.referenceBlended = state.reference;
    return drawn;
}

}  // namespace

void RenderCharMap(const AppState& state, Views& views) {
    if (!state.mapAvailable) return;
    MapWindow& window = *views.mapWindow;
    Canvas& canvas = *window.canvas;
    if (canvas.picture().isNull()) {
        views.dialogs->ShowMessage(QStringLiteral("tilbex"), QStringLiteral("draw char map error!"));
        return;
    }
    const TextCursorFrame shown = state.mapInsertMode ? TextCursorFrame::Insert : TextCursorFrame::Shown;
    const TextCursorFrame frame = views.textCursorShown && window.isActiveWindow() ? shown : TextCursorFrame::Hidden;
    const int cell = 8 * state.mapZoom;
    canvas.setPictureArea(PictureAreaFor(window.visibleArea(), cell, canvas.drawingSize()));
    // A stroke at a large zoom changes a few cells of a big picture; the
    // window repaints just those.
    const QPoint firstCell = canvas.pictureArea().topLeft() / cell;
    const CharMapGrid* cells = HeldShapeCells(state, views);
    if (ReferenceShown(state, views))
        canvas.showPicture(DrawMapUnderReference(state, views, canvas, frame, firstCell, cells));
    else
        canvas.showPicture(
            DrawCharMap(state, canvas.picture(), &views.mapShown, frame, MapSelection(state), firstCell, cells));
}

std::optional<CellRect> MapSelection(const AppState& state) {
    if (!state.mapSelectionAnchor) return std::nullopt;
    return CellRectBetween(state.doc.map, *state.mapSelectionAnchor, state.mapCursor);
}

void RenderTiles(const AppState& state, Views& views) {
    TilesWindow* window = views.tilesWindow;
    if (!window || !window->isVisible()) return;
    if (!TileModeOn(state.doc.tiles)) {
        window->hide();
        return;
    }
    window->showSheet(DrawTileSheet(state.doc, state.currentTile));
}

void RenderMapEdit(const AppState& state, Views& views) {
    RenderCharMap(state, views);
    RenderTiles(state, views);
    if (!state.showUsage || !DrawOverviewWithMarker(state, views)) return;
    CharsetCanvas(views).showPicture();
}

namespace {

// The room the window manager's frame takes around the window's content.
// Before the map window is first shown it has no frame yet; the main
// window's, framed by the same window manager, stands in for it.
QMargins FrameMargins(const QWidget& window, const QWidget& owner) {
    const QWidget& framed = window.frameGeometry() != window.geometry() ? window : owner;
    const QRect frame = framed.frameGeometry();
    const QRect content = framed.geometry();
    return QMargins(content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
                    frame.bottom() - content.bottom());
}

// The frame's top-left corner for a frame of this size at from, moved as
// little as needed to lie on the screen: the title bar first.
QPoint PlaceOnScreen(QPoint from, QSize frame, const QRect& screen) {
    const int x = std::min(from.x(), screen.right() + 1 - frame.width());
    const int y = std::min(from.y(), screen.bottom() + 1 - frame.height());
    return QPoint(std::max(x, screen.left()), std::max(y, screen.top()));
}

}  // namespace

void FitMapWindow(const AppState& state, Views& views) {
    if (!state.mapAvailable) return;
    const int cell = 8 * state.mapZoom;
    const QSize size(cell * state.doc.map.cols, cell * state.doc.map.rows);
    MapWindow& window = *views.mapWindow;
    const QMargins margins = FrameMargins(window, *views.mainWindow);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QRect screen = window.screen()->availableGeometry();
    window.fitCanvas(size, screen.size() - frame, QSize(8 * cell, 8 * cell));
    // Where the window stands is kept while it fits there; a larger one
    // moves back onto the screen.
    const QPoint from = window.frameGeometry().topLeft();
    const QPoint placed = PlaceOnScreen(from, window.size() + frame, screen);
    if (placed != from) window.move(placed);
    // A new size shows other cells, which the usage marks follow.
    RenderMapEdit(state, views);
}

void KeepTextCursorInView(const AppState& state, Views& views) {
    if (!state.mapAvailable) return;
    const int cell = 8 * state.mapZoom;
    // The point is the cell's centre and the margin a whole cell, so half of each neighbouring
    // cell comes into view too. At zoom 2, column 5 covers 80 to 95, its centre is 88, and 72 to
    // 104 is made visible.
    views.mapWindow->scrollArea->ensureVisible(state.mapCursor.x * cell + cell / 2, state.mapCursor.y * cell + cell / 2,
                                               cell, cell);
}

void RefreshAfterCursorMove(const AppState& state, Views& views) {
    RenderOverview(state, views);
    RenderGlyphEditor(state, views);
    if (state.showUsage) RenderCharMap(state, views);
    views.titleShowsCode = true;
    ShowTitle(state, views);
}

QString ComposeTitle(const AppState& state, CharCode code) {
    // The hexadecimal number is padded to two digits and only that part is put in capitals: code
    // 10 gives "10($0A)".
    QString title = QString::fromStdString(state.titleBase) + QLatin1Char(' ') + QString::number(code) +
                    QStringLiteral("($") + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper() +
                    QLatin1Char(')');
    if (code >= 32) title += QLatin1Char('\'') + CodePageChar(code) + QLatin1Char('\'');
    return title;
}

bool ProjectChanged(const AppState& state, const Views& views) {
    return !state.projectPath.empty() && (views.openStepShown || HistoryMark(state.history) != state.projectMark);
}

void ShowTitle(const AppState& state, Views& views) {
    QString title =
        views.titleShowsCode ? ComposeTitle(state, state.cursor.code) : QString::fromStdString(state.titleBase);
    if (!state.projectPath.empty()) {
        title += QStringLiteral(" \u2014 ") + QFileInfo(QString::fromStdString(state.projectPath)).fileName();
        if (ProjectChanged(state, views)) title += QLatin1Char('*');
    }
    views.mainWindow->setWindowTitle(title);
}

// A stroke or a run of typing that has changed the document is the step
// Undo acts on before it is closed: undoing closes and takes it back.
void ShowHistory(const AppState& state, Views& views) {
    const bool openStep = views.strokeOpen && state.history.open && state.history.before != state.doc;
    views.openStepShown = openStep;
    if (views.undoItem)
        ShowHistoryItem(*views.undoItem, "Undo", openStep ? state.history.openName : UndoName(state.history));
    if (views.redoItem)
        ShowHistoryItem(*views.redoItem, "Redo", openStep ? std::string_view() : RedoName(state.history));
    ShowTitle(state, views);
}

void UpdateRangeLabels(const AppState& state, Views& views) {
    const MainWindow& window = *views.mainWindow;
    window.beginLabel->setText(QStringLiteral("BeginRange:") + CodeWithCharacter(state.range.begin));
    window.endLabel->setText(QStringLiteral("End range:") + CodeWithCharacter(state.range.end));
}

void ShowRange(const AppState& state, Views& views) {
    SetSliderQuietly(*views.mainWindow->beginSlider, state.range.begin);
    SetSliderQuietly(*views.mainWindow->endSlider, state.range.end);
    // The sliders were moved with their signals blocked, so the labels have to be brought up to
    // date here.
    UpdateRangeLabels(state, views);
}

}  // namespace tilbex
