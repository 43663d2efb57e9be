/*
 * Checks the tile layer of a document: cutting the map into equal blocks, storing each distinct
 * block once as a tile, and keeping tiles and cells in step afterwards. Most tests build a small
 * map from text, call CutIntoTiles, edit, and then read back cells, tiles and block numbers as
 * strings or lists. A direct edit to the cells reaches the tile and its other blocks only when
 * KeepTilesWithCells runs, so the tests call it after such edits. The rest covers the bytes
 * written for export, charset compaction, a change of machine, and undo.
 */
#include <QtTest>

#include "charset_compact.h"
#include "charset_presets.h"
#include "document.h"
#include "edit_history.h"
#include "tile_layer.h"

using namespace tilbex;

namespace {

// A map of cols x rows whose cells take their codes from text, row after
// row ('.' a space).
Document MapOf(int cols, int rows, const char* text, const char* machine = nullptr) {
    // Without a machine the document stays as constructed. The text must hold at least cols * rows
    // characters, because it is read by index with no check of its length.
    Document doc;
    if (machine) LoadPreset(doc, *FindPresetByName(machine));
    SetVisibleSize(doc.map, cols, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const char c = text[y * cols + x];
            // A dot becomes 32 on any machine, even on one like the zx80 whose own blank is code
            // 0.
            SetCell(doc.map, x, y, c == '.' ? 32 : c);
        }
    return doc;
}

// Reads only the visible columns. Code 0 becomes a NUL inside the string, so an expected value
// that contains one needs an explicit length.
std::string Row(const Document& doc, int y) {
    std::string row;
    for (int x = 0; x < doc.map.cols; ++x) row += char(CellAt(doc.map, x, y));
    return row;
}

// The codes of all tiles lie in one flat array, TileCells to a tile. With 2 x 2 tiles, tile 1 is
// entries 4..7, row by row. The tile must exist, as the range is not checked.
std::string TileText(const Document& doc, int tile) {
    const auto cells = std::size_t(TileCells(doc.tiles));
    return {doc.tiles.codes.begin() + std::ptrdiff_t(cells * std::size_t(tile)),
            doc.tiles.codes.begin() + std::ptrdiff_t(cells * std::size_t(tile + 1))};
}

// Gives the tile shown by each block, in reading order; rows and columns here count blocks, not
// cells.
std::vector<int> BlockNumbers(const Document& doc) {
    std::vector<int> numbers;
    for (int row = 0; row < doc.tiles.rows; ++row)
        for (int column = 0; column < doc.tiles.columns; ++column) numbers.push_back(BlockTile(doc.tiles, column, row));
    return numbers;
}

}  // namespace

class TileLayerTest : public QObject {
    Q_OBJECT

private slots:
    void cutsDistinctBlocksInReadingOrder_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QList<int>>("blocks");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("repeated 2x2") << 4 << 4 << "ABABCDCDABABCDCD" << 2 << 2 << QString() << QList<int>{0, 0, 0, 0}
                                      << QStringList{"ABCD"};
        // The map's rows are ABXY and CDZW, so the left block reads ABCD and the right one XYZW.
        // Tiles are numbered as they first appear.
        QTest::newRow("two tiles") << 4 << 2 << "ABXYCDZW" << 2 << 2 << QString() << QList<int>{0, 1}
                                   << QStringList{"ABCD", "XYZW"};
        // 5 x 3 in 2 x 2 blocks: 3 x 2 blocks, the edges filled with the space.
        QTest::newRow("partial edges") << 5 << 3 << "ABABEABABEFFFFG" << 2 << 2 << QString()
                                       << QList<int>{0, 0, 1, 2, 2, 3} << QStringList{"ABAB", "E.E.", "FF..", "G..."};
        // The filler is the machine's own blank, code 0 here and not 32.
        QTest::newRow("zx80 fills with 0") << 3 << 1 << "ABC" << 2 << 1 << QStringLiteral("zx80") << QList<int>{0, 1}
                                           << QStringList{"AB", QString("C") + QChar(0)};
        QTest::newRow("3x1 tiles") << 6 << 2 << "ABCABCABCDEF" << 3 << 1 << QString() << QList<int>{0, 0, 0, 1}
                                   << QStringList{"ABC", "DEF"};
        QTest::newRow("1x1 tiles") << 3 << 1 << "ABA" << 1 << 1 << QString() << QList<int>{0, 1, 0}
                                   << QStringList{"A", "B"};
        // The map gives only the first two cells of the tile's top row; the other 254 of its 256
        // cells are filler.
        QTest::newRow("one tile larger than the map") << 2 << 1 << "AB" << 16 << 16 << QString() << QList<int>{0}
                                                      << QStringList{QString("AB") + QString(254, ' ')};
    }

    void cutsDistinctBlocksInReadingOrder() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(QString, cells);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, machine);
        QFETCH(QList<int>, blocks);
        QFETCH(QStringList, tiles);
        Document doc = MapOf(cols, rows, cells.toLatin1().constData(),
                             machine.isEmpty() ? nullptr : machine.toLatin1().constData());
        const Document before = doc;
        QCOMPARE(CutIntoTiles(doc, width, height), std::optional<int>(int(tiles.size())));
        // Cutting leaves the map alone: the filler at partial edges exists in the tiles only.
        QCOMPARE(doc.map, before.map);
        QVERIFY(TileModeOn(doc.tiles));
        QCOMPARE(BlockNumbers(doc), std::vector<int>(blocks.begin(), blocks.end()));
        for (int t = 0; t < tiles.size(); ++t) {
            QString expected = tiles[t];
            // The expected tiles write a space as a dot, as the text given to MapOf does.
            expected.replace(QLatin1Char('.'), QLatin1Char(' '));
            QCOMPARE(QString::fromLatin1(TileText(doc, t)), expected);
        }
    }

    // A cell without a colour of its own and one painted in the machine's
    // default colours are one tile; another colour is another tile.
    void comparesColoursAsTheExportsWriteThem() {
        Document doc = MapOf(6, 1, "AAAAAA", "c64-caps");
        const CellColour def = DefaultCellColour(*ShownPalette(doc), doc.background);
        // Cell 2 gets explicitly the colours it would show anyway, so it must stay in tile 0. Cell
        // 4 differs in its first colour only, and that is enough for a second tile.
        SetCellColour(doc.map, 2, 0, def);
        SetCellColour(doc.map, 4, 0, {2, def.paper, false, false});
        QCOMPARE(CutIntoTiles(doc, 1, 1), std::optional<int>(2));
        QCOMPARE(BlockNumbers(doc), (std::vector<int>{0, 0, 0, 0, 1, 0}));
        QCOMPARE(TileSetColourBytes(doc, TileOrder::Rows), (std::vector<std::uint8_t>{14, 2}));
    }

    void refusesMoreThan65536Tiles() {
        Document doc;
        SetVisibleSize(doc.map, 1024, 1024);
        // Every 2 x 2 block of its own: 262,144 distinct blocks.
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                const int block = (y / 2) * 512 + x / 2;
                const int part = (y % 2) * 2 + x % 2;
                // Spreads the block's number over its four cells, lowest byte first, so no two
                // blocks are alike. Block 300 holds 44, 1, 0, 0, as 300 = 1 * 256 + 44.
                SetCell(doc.map, x, y, (block >> (8 * part)) & 255);
            }
        const Document before = doc;
        QCOMPARE(CutIntoTiles(doc, 2, 2), std::nullopt);
        // A refused cut must leave the whole document as it was, not half cut.
        QCOMPARE(doc, before);
        // 256 x 256 blocks of their own fit exactly.
        SetVisibleSize(doc.map, 512, 512);
        // The corner that stays visible has 256 * 256 = 65536 different blocks, so the limit
        // itself is still allowed.
        QCOMPARE(CutIntoTiles(doc, 2, 2), std::optional<int>(65536));
        QVERIFY(WideTileMap(doc.tiles));
        // Tile numbers up to 65535 need two bytes a block; a set of few tiles is written with one.
        QCOMPARE(TileMapBytes(doc.tiles).size(), std::size_t(2 * 256 * 256));
    }

    void cellEditChangesEveryBlockOfItsTile() {
        Document doc = MapOf(6, 2, "ABXYABCDZWCD");
        QCOMPARE(CutIntoTiles(doc, 2, 2), std::optional<int>(2));
        SetCell(doc.map, 5, 1, 'q');  // tile 0's bottom right, in the third block
        // The blocks are 0, 1, 0. The q at (5,1) goes into tile 0 and from there into the first
        // block at (1,1), while tile 1 keeps its cells.
        KeepTilesWithCells(doc);
        QCOMPARE(Row(doc, 0), std::string("ABXYAB"));
        QCOMPARE(Row(doc, 1), std::string("CqZWCq"));
        QCOMPARE(TileText(doc, 0), std::string("ABCq"));
        QCOMPARE(TileText(doc, 1), std::string("XYZW"));
        // A colour goes into the tile as well.
        SetCellColour(doc.map, 0, 0, {3, 4, false, false});
        KeepTilesWithCells(doc);
        // Cell (4,0) is the top left of the third block, the same place in tile 0 as the painted
        // cell (0,0).
        QCOMPARE(CellColourAt(doc.map, 4, 0), (CellColour{3, 4, false, false}));
        QVERIFY(CellPainted(doc.map, 4, 0));
        QVERIFY(!CellPainted(doc.map, 2, 0));
    }

    void editsOfTwoBlocksOfOneTileTakeTheLastAndKeepTheOthers() {
        Document doc = MapOf(6, 1, "ABABAB");
        CutIntoTiles(doc, 2, 1);
        SetCell(doc.map, 0, 0, 'x');
        // The two edits touch different cells of the one tile, its first and its second, so both
        // survive and every block becomes xy.
        SetCell(doc.map, 5, 0, 'y');
        KeepTilesWithCells(doc);
        QCOMPARE(Row(doc, 0), std::string("xyxyxy"));
    }

    void placesCopiesAndCompactsTiles() {
        Document doc = MapOf(6, 1, "ABCDAB");
        CutIntoTiles(doc, 2, 1);
        // The position is a cell, not a block: column 5 lies in the third block, which now shows
        // CD.
        QVERIFY(PlaceTile(doc, 5, 0, 1));
        QCOMPARE(Row(doc, 0), std::string("ABCDCD"));
        // Column 6 is past the map's edge, and on the next line tile 2 does not exist yet. Both
        // are refused.
        QVERIFY(!PlaceTile(doc, 6, 0, 0));
        QVERIFY(!PlaceTile(doc, 0, 0, 2));
        // The copy is added at the end as tile 2. No block shows it yet, so the map stays the
        // same.
        QCOMPARE(CopyTile(doc, 0), std::optional<int>(2));
        QCOMPARE(TileText(doc, 2), std::string("AB"));
        QCOMPARE(Row(doc, 0), std::string("ABCDCD"));
        // The copy differs in one place only.
        QVERIFY(PlaceTile(doc, 2, 0, 2));
        SetCell(doc.map, 2, 0, 'z');
        KeepTilesWithCells(doc);
        QCOMPARE(Row(doc, 0), std::string("ABzBCD"));
        QCOMPARE(TileText(doc, 0), std::string("AB"));
        // Tile 0 shown nowhere, tile 3 equal to tile 1: dropped, merged,
        // and the rest numbered in first use.
        QVERIFY(PlaceTile(doc, 0, 0, 1));
        CopyTile(doc, 1);
        QVERIFY(PlaceTile(doc, 4, 0, 3));
        // Tile 1 becomes 0, as it is met first, and tile 2 becomes 1. Tile 3 has the same cells as
        // tile 1 and so becomes 0 too. Two tiles are left and the cells do not change.
        QCOMPARE(BlockNumbers(doc), (std::vector<int>{1, 2, 3}));
        QCOMPARE(CompactTiles(doc), 2);
        QCOMPARE(BlockNumbers(doc), (std::vector<int>{0, 1, 0}));
        QCOMPARE(TileText(doc, 0), std::string("CD"));
        QCOMPARE(TileText(doc, 1), std::string("zB"));
        QCOMPARE(Row(doc, 0), std::string("CDzBCD"));
    }

    void mapSizeChangesKeepBlocksAndShowTheBlankTile() {
        Document doc = MapOf(4, 2, "ABCDEFGH");
        CutIntoTiles(doc, 2, 2);
        SetVisibleSize(doc.map, 6, 2);
        KeepTilesWithCells(doc);
        QCOMPARE(doc.tiles.columns, 3);
        // The two tiles of the cut and a blank one for the new third column.
        QCOMPARE(TileCount(doc.tiles), 3);
        QCOMPARE(Row(doc, 0), std::string("ABCD  "));
        // Until an edit fits the tile map, cells beyond it have no tile.
        SetVisibleSize(doc.map, 8, 2);
        // The tile map still has 3 columns of 2 cells, which ends at column 5, so cell 7 belongs
        // to no block.
        QCOMPARE(TileAtCell(doc, 7, 0), std::nullopt);
        QVERIFY(!PlaceTile(doc, 7, 0, 0));
        SetVisibleSize(doc.map, 2, 2);
        KeepTilesWithCells(doc);
        QCOMPARE(doc.tiles.columns, 1);
        QCOMPARE(BlockNumbers(doc), (std::vector<int>{0}));
    }

    // Cell i of a tile is row i / W, column i mod W; 3 x 2 tiles tell the
    // orders apart.
    void writesTheTileSetInEachOrder() {
        Document doc = MapOf(6, 2, "abcABCdefDEF");
        CutIntoTiles(doc, 3, 2);
        const auto text = [](const std::vector<std::uint8_t>& bytes) {
            return std::string(bytes.begin(), bytes.end());
        };
        QCOMPARE(text(TileSetCodes(doc.tiles, TileOrder::Rows)), std::string("abcdefABCDEF"));
        QCOMPARE(text(TileSetCodes(doc.tiles, TileOrder::Columns)), std::string("adbecfADBECF"));
        // Cell 0 of every tile comes first, then cell 1 and so on. With 2 tiles, cell i of tile t
        // stands at 2 * i + t: the b of tile 0 is at 2.
        QCOMPARE(text(TileSetCodes(doc.tiles, TileOrder::Interleaved)), std::string("aAbBcCdDeEfF"));
        QCOMPARE(TileMapBytes(doc.tiles), (std::vector<std::uint8_t>{0, 1}));
        QVERIFY(TileSetColourBytes(doc, TileOrder::Rows).empty());
    }

    void compactCharsetRewritesTheTilesCodes() {
        Document doc = MapOf(4, 1, "ABCD");
        // A different top row makes all the glyphs distinct, so none can be merged as equal. It
        // also shows later which glyph went where.
        for (int code = 0; code < kGlyphCount; ++code) SetGlyphRow(doc.glyphs, CharCode(code), 0, std::uint8_t(code));
        CutIntoTiles(doc, 2, 1);
        CopyTile(doc, 1);
        PlaceTile(doc, 2, 0, 0);  // tile 1 ("CD") is now shown by no block
        CompactCharset(doc);
        // The length is given because the codes include 0, where a plain C string would end.
        QCOMPARE(Row(doc, 0), std::string("\0\1\0\1", 4));
        QCOMPARE(TileText(doc, 0), std::string("\0\1", 2));
        // C and D stand in no cell any more, only in unused tiles, yet they keep their glyphs and
        // get the next codes, 2 and 3.
        QCOMPARE(TileText(doc, 1), std::string("\2\3", 2));
        QCOMPARE(GlyphRow(doc.glyphs, 2, 0), std::uint8_t('C'));
    }

    // A machine of another palette takes the colours of the tiles no block
    // shows too, as it takes the cells'.
    void anotherMachineConvertsTheTilesColours() {
        Document doc = MapOf(2, 1, "AB", "c64-caps");
        SetCellColour(doc.map, 0, 0, {2, 6, false, false});
        CutIntoTiles(doc, 1, 1);
        // The copy is tile 2, which no block shows, so its colours cannot be converted by way of
        // the cells.
        CopyTile(doc, 0);
        LoadPreset(doc, *FindPresetByName("zx-spectrum"));
        KeepTilesWithCells(doc);
        QCOMPARE(UnpackColour(doc.tiles.colours[0], doc.tiles.flags[0]), CellColourAt(doc.map, 0, 0));
        // With 1 x 1 tiles the index into colours is the tile's number: the hidden copy must match
        // tile 0, which is shown.
        QCOMPARE(doc.tiles.colours[0], doc.tiles.colours[2]);
    }

    void undoRestoresTilesAndCells() {
        Document doc = MapOf(4, 1, "ABAB");
        EditHistory history;
        OpenEdit(history, doc, "Tiles");
        CutIntoTiles(doc, 2, 1);
        QVERIFY(CloseEdit(history, doc));
        // The state between the two steps; the first undo must bring back exactly this, tiles as
        // well as cells.
        const Document tiled = doc;
        OpenEdit(history, doc, "Paint");
        SetCell(doc.map, 0, 0, 'x');
        KeepTilesWithCells(doc);
        QVERIFY(CloseEdit(history, doc));
        QVERIFY(UndoStep(history, doc));
        QCOMPARE(doc, tiled);
        QVERIFY(UndoStep(history, doc));
        // The second undo goes back to before the cut, when the document had no tiles at all.
        QVERIFY(!TileModeOn(doc.tiles));
        QVERIFY(RedoStep(history, doc));
        QVERIFY(RedoStep(history, doc));
        // The redone paint step holds the x in both blocks, as KeepTilesWithCells ran before the
        // edit was closed.
        QCOMPARE(Row(doc, 0), std::string("xBxB"));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_APPLESS_MAIN(TileLayerTest)
#include "test_tile_layer.moc"
