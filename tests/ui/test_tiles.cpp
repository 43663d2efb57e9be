// Tile mode through the real windows: Tiles... cuts the map and says how
// many tiles it made, a painted cell changes every block of its tile in the
// map's pixels, Paint tiles places and picks tiles, the Tiles window chooses
// them, and each edit is one undo step.

#include <QTemporaryDir>

#include "editor_fixture.h"
#include "redraw.h"
#include "shell.h"
#include "tile_commands.h"
#include "tile_layer.h"
#include "tiles_window.h"

using namespace tilbex;

namespace {

constexpr int kCols = 40;
constexpr int kRows = 25;

// A 40 x 25 C64 screen of 2 x 2 blocks: "AB/CD" everywhere but the
// blocks of every fifth column of blocks, which are "EF/GH".
void BuildScreen(EditorFixture& f) {
    f.choose(CharsetItem("c64-caps"));
    f.choose(CommandId::MapC64Screen);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) {
            const bool other = (x / 2) % 5 == 4;
            SetCell(f.state.doc.map, x, y, (other ? 5 : 1) + x % 2 + 2 * (y % 2));
        }
    RedrawAll(f.state, f.views());
}

QImage MapPicture(EditorFixture& f) { return f.mapCanvas().picture().copy(0, 0, 8 * kCols, 8 * kRows); }

// Whether the map's canvas shows cell (x, y) as the glyph of code in the
// machine's default colours.
bool ShowsCode(EditorFixture& f, int x, int y, int code) {
    const QRgb paper = ToRgb(f.state.doc.colors.paper);
    const QRgb ink = ToRgb(f.state.doc.colors.ink);
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px) {
            const bool set = f.state.doc.glyphs[8 * code + py] & (128 >> px);
            if (PixelAt(f.mapCanvas(), 8 * x + px, 8 * y + py) != (set ? ink : paper)) return false;
        }
    return true;
}

QPoint CellPos(int x, int y) { return {8 * x + 3, 8 * y + 3}; }

void CutInto2x2(EditorFixture& f) {
    f.dialogs.tileSizes.enqueue(QSize(2, 2));
    f.choose(CommandId::CutIntoTiles);
}

}  // namespace

class TilesTest : public QObject {
    Q_OBJECT

private slots:
    void cutPaintUndoAndPlace() {
        EditorFixture f;
        BuildScreen(f);
        const QImage before = MapPicture(f);
        CutInto2x2(f);
        // 20 x 13 blocks: the full ones of two kinds, and the bottom row's
        // halves of each kind.
        QCOMPARE(f.dialogs.messages.back().title, QStringLiteral("Tiles"));
        QCOMPARE(f.dialogs.messages.back().text, QStringLiteral("4 tiles of 2 \u00d7 2"));
        QCOMPARE(TileCount(f.state.doc.tiles), 4);
        QCOMPARE(MapPicture(f), before);

        // Painting one cell of an "AB/CD" block changes every such block.
        f.state.cursor.code = 'Z' - 64;
        Press(f.mapCanvas(), Qt::LeftButton, CellPos(0, 0));
        Release(f.mapCanvas(), Qt::LeftButton, CellPos(0, 0));
        QVERIFY(ShowsCode(f, 0, 0, 26));
        QVERIFY(ShowsCode(f, 2, 4, 26));
        QVERIFY(ShowsCode(f, 36, 22, 26));
        QVERIFY(ShowsCode(f, 8, 0, 5));   // an "EF/GH" block keeps its cells
        QVERIFY(ShowsCode(f, 0, 24, 1));  // the half block at the bottom is a tile of its own
        f.choose(CommandId::Undo);
        QCOMPARE(MapPicture(f), before);

        // Paint tiles: a middle click picks the tile of "EF/GH", the left
        // button places it; choosing and switching are no steps.
        f.choose(CommandId::PaintTiles);
        QVERIFY(f.state.paintTiles);
        Press(f.mapCanvas(), Qt::MiddleButton, CellPos(9, 1));
        Release(f.mapCanvas(), Qt::MiddleButton, CellPos(9, 1));
        QCOMPARE(f.state.currentTile, 1);
        QCOMPARE(UndoName(f.state.history), std::string_view("Tiles..."));
        Press(f.mapCanvas(), Qt::LeftButton, CellPos(1, 1));
        Move(f.mapCanvas(), CellPos(3, 1));
        Release(f.mapCanvas(), Qt::LeftButton, CellPos(3, 1));
        for (const int x : {0, 1, 2, 3}) QVERIFY(ShowsCode(f, x, 0, 5 + x % 2));
        QVERIFY(ShowsCode(f, 4, 0, 1));
        QCOMPARE(UndoName(f.state.history), std::string_view("Paint tiles"));
        f.choose(CommandId::Undo);
        QCOMPARE(MapPicture(f), before);
        f.choose(CommandId::Undo);
        QVERIFY(!TileModeOn(f.state.doc.tiles));
    }

    // With Paint tiles on the left button places tiles whatever drawing tool
    // is chosen; off, the tool draws as before.
    void paintTilesGoesBeforeTheTools() {
        EditorFixture f;
        BuildScreen(f);
        CutInto2x2(f);
        f.choose(CommandId::ToolLine);
        f.choose(CommandId::PaintTiles);
        ChooseTile(f.state, f.views(), 1);
        Press(f.mapCanvas(), Qt::LeftButton, CellPos(0, 0));
        Move(f.mapCanvas(), CellPos(2, 0));
        Release(f.mapCanvas(), Qt::LeftButton, CellPos(2, 0));
        QCOMPARE(BlockTile(f.state.doc.tiles, 0, 0), 1);
        QCOMPARE(BlockTile(f.state.doc.tiles, 1, 0), 1);
        QCOMPARE(UndoName(f.state.history), std::string_view("Paint tiles"));
    }

    void copyCompactAndOff() {
        EditorFixture f;
        BuildScreen(f);
        CutInto2x2(f);
        f.choose(CommandId::CopyTile);
        QCOMPARE(TileCount(f.state.doc.tiles), 5);
        QCOMPARE(f.state.currentTile, 4);
        f.choose(CommandId::PaintTiles);
        Press(f.mapCanvas(), Qt::LeftButton, CellPos(0, 0));
        Release(f.mapCanvas(), Qt::LeftButton, CellPos(0, 0));
        f.choose(CommandId::PaintTiles);
        // The copy, placed once, differs from the others in one place.
        f.state.cursor.code = 26;
        Press(f.mapCanvas(), Qt::LeftButton, CellPos(1, 1));
        Release(f.mapCanvas(), Qt::LeftButton, CellPos(1, 1));
        QVERIFY(ShowsCode(f, 1, 1, 26));
        QVERIFY(ShowsCode(f, 3, 1, 4));
        f.choose(CommandId::CompactTiles);
        QCOMPARE(TileCount(f.state.doc.tiles), 5);
        QCOMPARE(BlockTile(f.state.doc.tiles, 0, 0), 0);
        QCOMPARE(BlockTile(f.state.doc.tiles, 1, 0), 1);
        const QImage tiled = MapPicture(f);
        f.choose(CommandId::TilesOff);
        QVERIFY(!TileModeOn(f.state.doc.tiles));
        QCOMPARE(MapPicture(f), tiled);
        // Without tiles the cells are cells again.
        Press(f.mapCanvas(), Qt::LeftButton, CellPos(2, 0));
        Release(f.mapCanvas(), Qt::LeftButton, CellPos(2, 0));
        QVERIFY(ShowsCode(f, 2, 0, 26));
        QVERIFY(ShowsCode(f, 4, 0, 1));
    }

    void tilesWindowChoosesTheTile() {
        EditorFixture f;
        BuildScreen(f);
        f.choose(CommandId::ShowTiles);
        QCOMPARE(f.dialogs.messages.back().text, QStringLiteral("The map is not in tile mode: choose Tiles... first."));
        CutInto2x2(f);
        f.choose(CommandId::ShowTiles);
        TilesWindow& window = *f.views().tilesWindow;
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Tiles"));
        // Tiles of 16 x 16 pixels with 4 pixels between them, 16 a row.
        QCOMPARE(window.canvas->drawingSize(), QSize(4 * 20, 20));
        const QRgb ink = ToRgb(f.state.doc.colors.ink);
        const QRgb paper = ToRgb(f.state.doc.colors.paper);
        for (int px = 0; px < 8; ++px) {
            const bool set = f.state.doc.glyphs[8 * 5] & (128 >> px);
            QCOMPARE(PixelAt(*window.canvas, 20 + 2 + px, 2), set ? ink : paper);
        }
        Click(*window.canvas, QPoint(45, 10));
        QCOMPARE(f.state.currentTile, 2);
        QCOMPARE(PixelAt(*window.canvas, 41, 1), kRed);
        f.choose(CommandId::TilesOff);
        QVERIFY(!window.isVisible());
    }

    // In tile mode a size change is a step: the tile map grows with blank
    // tiles, and undo takes the size and the tiles back.
    void sizeChangesInTileMode() {
        EditorFixture f;
        BuildScreen(f);
        CutInto2x2(f);
        f.dialogs.mapSizes.enqueue(QSize(44, 25));
        f.choose(CommandId::MapSizeAsked);
        QCOMPARE(f.state.doc.tiles.columns, 22);
        QCOMPARE(TileCount(f.state.doc.tiles), 5);
        QVERIFY(ShowsCode(f, 42, 0, 32));
        f.choose(CommandId::Undo);
        QCOMPARE(f.state.doc.map.cols, 40);
        QCOMPARE(TileCount(f.state.doc.tiles), 4);
    }

    // A map file opened in tile mode is cut into tiles of the same size,
    // not merged into the old ones.
    void openedMapBecomesTiles() {
        QTemporaryDir dir;
        EditorFixture f;
        BuildScreen(f);
        CutInto2x2(f);
        QByteArray cells(kCols * kRows, '\x01');
        cells[0] = '\x02';
        QFile file(dir.filePath("level.map"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(cells) == cells.size());
        file.close();
        f.dialogs.AnswerWith(file.fileName(), 1);
        f.choose(CommandId::Open);
        QVERIFY(TileModeOn(f.state.doc.tiles));
        QCOMPARE(TileCount(f.state.doc.tiles), 3);
        QVERIFY(ShowsCode(f, 0, 0, 2));
        QVERIFY(ShowsCode(f, 2, 0, 1));
        f.choose(CommandId::Undo);
        QCOMPARE(TileCount(f.state.doc.tiles), 4);
    }

    void exportsTheTileMap() {
        QTemporaryDir dir;
        EditorFixture f;
        BuildScreen(f);
        f.choose(CommandId::ExportTileMap);
        QCOMPARE(f.dialogs.messages.back().text,
                 QStringLiteral("The map is not in tile mode: choose Tiles, Tiles... first."));
        CutInto2x2(f);
        f.dialogs.AnswerWith(dir.filePath("level"), 0);
        f.choose(CommandId::ExportTileMap);
        QFile file(dir.filePath("level.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray map = file.readAll();
        QCOMPARE(map.size(), 20 * 13);
        QCOMPARE(map.left(5), QByteArray("\0\0\0\0\1", 5));
        QCOMPARE(map.right(1), QByteArray("\3", 1));
        // Tile set in columns, as C source.
        f.dialogs.AnswerWith(dir.filePath("set"), 6);
        f.choose(CommandId::ExportTileSet);
        QFile source(dir.filePath("set.c"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(source.readAll().contains("const unsigned char set[16] = {\n    0x01, 0x03, 0x02, 0x04, /* tile 0 */"));
    }
};

QTEST_MAIN(TilesTest)
#include "test_tiles.moc"
