#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "app_state.h"
#include "c64_screen.h"
#include "cell_block.h"

namespace tilbex {

// The pictures of the three views, written straight into Format_RGB32
// images at memory speed. They draw only; the views copy the results to
// their canvases. Every function clips to its image and leaves an image of
// another format untouched.

// The glyph editor: 128 x 128 pixels, a 16 x 16 square per glyph pixel.
constexpr int kGlyphEditorSize = 128;
constexpr int kGlyphEditorCell = 16;

// What a picture showed when it was last drawn, so that the next drawing
// rewrites only the glyphs that changed since: a pixel stroke then costs a
// few cells instead of the whole picture. Only a picture that nothing else
// wrote to or replaced in between is trusted (its cacheKey still is the one
// recorded); anything else is drawn whole.
struct PictureMemory {
    qint64 pictureKey = 0;
    GlyphTable glyphs{};
    ViewColors colors;
    std::optional<CellLook> look;  // the overview's and glyph editor's in Multicolour mode
};

// The same for the map, which also redraws the cells whose code or colour
// changed, and the cells whose overlay changed. It keeps the
// cells the picture shows, not the whole map, so that a change of a huge
// map costs what its window shows.
// How the text cursor shows: not at all, as a frame, or as a frame with a
// solid band along its bottom while typing inserts.
enum class TextCursorFrame { Hidden, Shown, Insert };

// What is drawn over the map's cells in inverted pixels: the text cursor's
// frame and the selection's outline.
struct MapOverlay {
    std::optional<MapTextCursor> cursor;
    TextCursorFrame frame = TextCursorFrame::Hidden;
    std::optional<CellRect> selection;
    friend bool operator==(const MapOverlay&, const MapOverlay&) = default;
};

struct MapPictureMemory {
    PictureMemory picture;
    int cols = 0;  // the map's visible size then
    int rows = 0;
    QPoint firstCell;                   // the cell at the picture's top left
    int shownCols = 0;                  // cells the picture showed, wide and high
    std::vector<std::uint8_t> codes;    // shownCols per row, from firstCell on
    std::vector<std::uint8_t> colours;  // the cells' colour planes as shown
    std::vector<std::uint8_t> flags;
    const void* palette = nullptr;
    ViewColors defaults;
    int background = 0;
    ScreenMode mode = ScreenMode::Hires;
    C64Registers registers{};
    int zoom = 0;
    MapOverlay overlay;
    std::optional<CharCode> highlight;  // the code Show usage tinted
};

constexpr QRgb kUsageTint = qRgb(255, 224, 0);

// The 16 x 16 overview of all glyphs into the top-left 256 x 256 pixels:
// paper, and each ink pixel as a 2 x 2 block. Without a memory the whole
// overview is drawn. Gives the part of the picture drawn.
QRect DrawOverviewImage(const AppState& state, QImage& overview, PictureMemory* memory = nullptr);

// The checkerboard over the current cell: pixels with odd dx + dy of the
// 16 x 16 square at the cursor's column and row become RGB(0, 255, 127).
void DrawCursorMarker(const GlyphCursor& cursor, QImage& target);

// With Show usage on, the overview cells of glyphs that no visible map cell
// uses, hatched with inverted pixels on every fourth diagonal; these have an
// even dx + dy, so the cursor marker leaves them showing. Nothing otherwise.
void DrawUsageHatch(const AppState& state, QImage& target);

// While a built-in set is compared, a one-pixel frame in kComparisonFrameColor
// around each glyph that differs from that set's. Nothing otherwise.
constexpr QRgb kComparisonFrameColor = qRgb(255, 0, 255);
void DrawComparisonFrames(const AppState& state, QImage& target);

// A one-pixel 16 x 16 outline at (16 column, 16 row), clipped to the image;
// any column and row may be given, however far outside.
void DrawCellFrame(QImage& target, int column, int row, QRgb color);

// Copies the 16 x 16 overview cell of code source with its top-left corner
// at pos, clipped to the target (the glyph being dragged). A source that is
// no code (outside 0..255) draws nothing.
void DrawDragGhost(const QImage& overview, int source, QPoint pos, QImage& target);

// The current glyph magnified into the top-left 128 x 128 pixels: each ink
// pixel a 15 x 15 square in its 16 x 16 cell, with the dotted grid on top.
void DrawGlyphEditor(const AppState& state, QImage& picture);

// The visible part of the character map, each glyph pixel a zoom x zoom
// square, into the top-left 8 zoom cols x 8 zoom rows pixels of the picture
// (clipped when the picture is smaller). A cell shows the glyph of its code
// in its painted colours, or in the machine's paper and ink while it holds
// the default. With Show usage on, the cells of the current character are
// tinted toward kUsageTint, paper and ink alike. A shown text cursor is a one-pixel frame around its cell in
// inverted pixels, which stands out from any paper and ink; a selection is
// a one-pixel outline around its cells, drawn the same way (a pixel that
// both draw is inverted once). The result is the part of the picture that
// was drawn, empty when nothing was. firstCell is the map cell drawn at the
// picture's top left: a window onto a map larger than the screen draws only
// what it shows. cells, when given, are drawn instead of the document's (a
// tool's shape while its button is held); they have the map's size.
QRect DrawCharMap(const AppState& state, QImage& picture, MapPictureMemory* memory = nullptr,
                  TextCursorFrame frame = TextCursorFrame::Hidden, std::optional<CellRect> selection = std::nullopt,
                  QPoint firstCell = {}, const CharMapGrid* cells = nullptr);

}  // namespace tilbex
