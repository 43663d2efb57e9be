#pragma once

#include <map>
#include <optional>
#include <string>

#include "cell_block.h"
#include "document.h"
#include "draw_shapes.h"
#include "edit_history.h"
#include "glyph_ops.h"
#include "glyph_table.h"
#include "map_text_cursor.h"
#include "paint_colour.h"
#include "picture_conversion.h"
#include "reference_picture.h"
#include "tilbex_version.h"

namespace tilbex {

// The map window shows each glyph pixel as a zoom x zoom square.
constexpr int kMinMapZoom = 1;
constexpr int kMaxMapZoom = 4;

struct DragState {
    bool dragging = false;
    int source = 0;  // code of the cell where the left button went down
};

// Everything the editor knows, in one record that start-up creates and every
// operation receives by reference.
struct AppState {
    Document doc;
    GlyphCursor cursor;
    MirrorTable mirror{};
    std::string titleBase = std::string("tilbex v2 ") + kTilbexVersion;
    std::string lastDirectory;  // UTF-8; the folder every file dialog opens in
    // The folders the export and project dialogs opened last, by their
    // titles: each keeps its own, starting from lastDirectory.
    std::map<std::string, std::string> dialogFolders;
    std::string lastFontPath;  // UTF-8; the font file read or written last, which names exports
    std::string projectPath;   // UTF-8; the project file Save project writes, empty before one is opened or saved
    // The history's mark (HistoryMark) when that project was last opened or
    // saved: the document differs from the file while the mark does not match.
    std::uint64_t projectMark = 0;
    DragState drag;
    DragMode dragMode = DragMode::Swap;
    RangeSetting range;
    bool mapAvailable = false;
    MapTextCursor mapCursor;
    // The selection spans from this corner to the text cursor, while there is one.
    std::optional<MapTextCursor> mapSelectionAnchor;
    bool mapInsertMode = false;  // typing shifts the rest of the row right
    int mapZoom = kMinMapZoom;
    PaintColour paint;
    // What the left button paints into a double-wide pixel of a multicolour
    // glyph: bit pair 0 background, 1 and 2 the multicolours, 3 the cell's colour.
    int pen = 3;
    // Show usage: the overview marks the glyphs no visible cell uses, and the
    // map the cells showing the current character.
    bool showUsage = false;
    // Compare with: the overview frames the glyphs that differ from this
    // built-in set's; none while nothing is compared.
    const CharsetPreset* comparedSet = nullptr;
    EditHistory history;
    // What File > Import picture was last accepted with in this run: its way
    // other than Exact, budget, set and machine; none before the first.
    std::optional<PictureOptions> pictureChoices;
    DrawTool tool = DrawTool::Pencil;
    // The block Stamp puts down, once a selection was made the brush.
    std::optional<CellBlock> brush;
    bool transparentSpace = false;  // the brush's spaces leave the cells under them alone
    ReferencePicture reference;
    // Tile mode: the tile Paint tiles places, and whether the map's left
    // button places it instead of painting cells.
    int currentTile = 0;
    bool paintTiles = false;
};

}  // namespace tilbex
