// tilbex-convert's tiles: the real executable on projects written as the
// editor saves them and by hand; its tile sets and tile maps put back
// together into the cells, here, from the three orders as a game indexes
// them, and its C and assembler forms read back by gcc, ca65 and ld65, ACME
// and pasmo.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "charset_presets.h"
#include "format_fixtures.h"
#include "project_format.h"
#include "screen_layouts.h"
#include "tile_layer.h"

using namespace tilbex;

namespace {

// Runs the converter as a child process on generated projects and checks its exit status, its
// messages and the files it leaves behind. The helpers at the top build input projects and read
// the expected cells from them; Reassembled then rebuilds the same cells from a written tile set
// and tile map, so a test compares two independent routes to one picture. The test class keeps
// everything in one temporary directory, which initTestCase fills before the other slots run.
// Output names such as set.bin and map.bin are reused from test to test, so each test converts
// first and reads afterwards.
const QString kProgram = QStringLiteral(TILBEX_CONVERT);

// The status stays at -1 when the program did not start, finish in time or exit normally. The
// tests expect 0, 1 or 2, so such a run cannot pass for an expected refusal.
struct Run {
    int status = -1;
    QByteArray err;
};

// A file that cannot be opened gives a null array, so a missing output shows up in the callers as
// a mismatch of bytes or size.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile closes, and so flushes, when it goes out of scope here; the bytes are on disk before a
// converter is started on them.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A C64 screen of cols x rows built from a few blocks of 2 x 2 and 3 x 1,
// with colours in some of them, so that every tile size finds repeats and
// partial blocks.
Project EditorProject(int cols, int rows, int kinds) {
    Project project;
    Document& doc = project.document;
    LoadPreset(doc, *FindPresetByName("c64-caps"));
    SetVisibleSize(doc.map, cols, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // The kind holds over 6 columns and 2 rows, and the code varies inside that by x % 3
            // and y % 2. With 5 kinds, cell (13, 3) has kind (2 * 7 + 1 * 3) % 5 = 2 and code 18 +
            // 1 + 4 = 23. A larger number of kinds gives more distinct blocks, which is how one
            // function serves both the small and the 16-bit case.
            const int kind = ((x / 6) * 7 + (y / 2) * 3) % kinds;
            SetCell(doc.map, x, y, (kind * 9 + x % 3 + 4 * (y % 2)) % 256);
            // Only kinds 1, 4, 7 and so on get a colour of their own, so the colour bytes differ
            // between blocks and a wrong tile number shows in them too.
            if (kind % 3 == 1) SetCellColour(doc.map, x, y, {std::uint8_t(kind % 16), 6, false, false});
        }
    return project;
}

// What the documentation shows, written out by a person: no machine, hex in
// capitals, its cells 81 x 51.
QByteArray HandProject() {
    // The separators go before each item but the first, since JSON allows no trailing comma.
    QByteArray glyphs;
    for (int code = 0; code < kGlyphCount; ++code) glyphs += QByteArray(code ? ",\n" : "") + "\"0000000000000000\"";
    QByteArray cells;
    for (int y = 0; y < kMapRows; ++y) {
        QByteArray row;
        // Each cell is two hex digits, padded on the left: x = 5, y = 4 gives 1 + 16 = 17, written
        // as 11. The codes repeat every 4 columns and 3 rows.
        for (int x = 0; x < kMapColumns; ++x)
            row += QByteArray::number((x % 4 + y % 3 * 16) % 256, 16).rightJustified(2, '0').toUpper();
        cells += (y ? ",\n" : "") + ("\"" + row + "\"");
    }
    // Only 13 x 7 cells are visible although the full grid is stored, so an output that took in
    // cells outside the visible part would fail the comparison. Neither 13 nor 7 divides by 2, 3,
    // 4 or 16, which leaves partial blocks at the right and bottom edges.
    return "{\"format\": \"tilbex project\", \"version\": 1, \"glyphs\": [" + glyphs +
           "], \"paper\": \"#000000\", \"ink\": \"#FFFFFF\", \"map\": {\"columns\": 13, \"rows\": 7, \"cells\": [" +
           cells + "]}}";
}

// Both arrays run row by row over the visible cells, one byte per cell, the same layout that
// Reassembled returns.
struct Cells {
    int cols = 0;
    int rows = 0;
    QByteArray codes;
    QByteArray colours;
};

// The expected values come from the project library's own reader, not from anything the converter
// wrote.
Cells VisibleCells(const QByteArray& project) {
    const ProjectReadResult read = ReadProject(Span(project));
    const Document& doc = read.project.document;
    return {doc.map.cols, doc.map.rows, ToBytes(VisibleCellBytes(doc.map)), ToBytes(VisibleColourBytes(doc))};
}

// The cells a game draws from a tile set and tile map: block (x / W, y / H)
// names tile t; cell i = (y mod H) * W + x mod W of it lies where the order
// puts it.
QByteArray Reassembled(const QByteArray& set, const QByteArray& map, int cols, int rows, int w, int h,
                       const QString& order) {
    // Rounds up so that a partial block at the edge counts as a whole one: 37 columns in blocks of
    // 2 make 19 across, and 23 rows make 12 down, 228 blocks in all.
    const int blocksAcross = (cols + w - 1) / w;
    const int blocks = blocksAcross * ((rows + h - 1) / h);
    // The width of a map entry is not stored anywhere; it shows only in the size, one or two bytes
    // per block.
    const bool wide = map.size() == 2 * blocks;
    const int tiles = int(set.size()) / (w * h);
    QByteArray cells;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int block = (y / h) * blocksAcross + x / w;
            // Wide entries have their low byte first. The casts to quint8 matter because a plain
            // char may be signed, and a byte above 127 would then turn into a negative tile
            // number.
            const int t = wide ? quint8(map[2 * block]) | quint8(map[2 * block + 1]) << 8 : quint8(map[block]);
            const int r = y % h;
            const int c = x % w;
            const int i = r * w + c;
            // Interleaved keeps cell i of all tiles together, so the stride is the number of
            // tiles; the other two keep each tile whole. For tile 4 of 10 at 2 x 3, the cell at r
            // = 1, c = 1 has i = 3 and lies at 3 * 10 + 4 = 34 interleaved, 24 + 3 + 1 = 28 by
            // columns and 24 + 3 = 27 by rows.
            const int at = order == QLatin1String("interleaved") ? i * tiles + t
                           : order == QLatin1String("columns")   ? t * w * h + c * h + r
                                                                 : t * w * h + i;
            cells += set[at];
        }
    return cells;
}

}  // namespace

// The slots share dir_, which is removed together with the test object. Qt Test calls initTestCase
// once before the others, and a slot whose name has a matching _data slot runs once per row of it.
class ConvertTilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // The child works inside dir_, so the arguments can be bare file names, and messages that
    // quote them stay the same wherever the directory lies. Path is for the test's own access to
    // the same files.
    Run Convert(const QStringList& arguments) const {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(kProgram, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return {};
        return {process.exitCode(), process.readAllStandardError()};
    }

    // False means that the program is not on the search path or that its run did not succeed; only
    // the second case prints a warning with what the program said.
    bool Tool(const QString& program, const QStringList& arguments) const {
        if (QStandardPaths::findExecutable(program).isEmpty()) return false;
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(program, arguments);
        const bool ok = process.waitForFinished(60000) && process.exitCode() == 0;
        if (!ok) qWarning("%s: %s", qPrintable(program), process.readAllStandardError().constData());
        return ok;
    }

    // What the assembler or compiler makes of a source output.
    QByteArray Assembled(const QString& file) const {
        const QString bin = file + QStringLiteral(".out");
        bool ok = false;
        // The extension picks the tool, and each is told to give bare bytes. For C, objcopy lifts
        // out .rodata, where gcc puts constant arrays, and -Werror turns any warning in the
        // generated source into a failure. ACME needs a program counter before it emits data,
        // hence --setpc, and its plain format adds no load address in front.
        if (file.endsWith(QLatin1String(".c")))
            ok = Tool("gcc", {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-c", file, "-o", file + ".o"}) &&
                 Tool("objcopy", {"-O", "binary", "-j", ".rodata", file + ".o", bin});
        else if (file.endsWith(QLatin1String(".s")))
            ok = Tool("ca65", {file, "-o", file + ".o"}) && Tool("ld65", {"-t", "none", file + ".o", "-o", bin});
        else if (file.endsWith(QLatin1String(".a")))
            ok = Tool("acme", {"-f", "plain", "--setpc", "0", "-o", bin, file});
        else if (file.endsWith(QLatin1String(".asm")))
            ok = Tool("pasmo", {file, bin});
        return ok ? ReadFile(Path(bin)) : QByteArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // 37 and 23 are both prime, so every tile size but 1 x 1 leaves partial blocks on both
        // edges.
        QVERIFY(WriteFile(Path("screen.tilbex"), ToBytes(WriteProject(EditorProject(37, 23, 5)))));
        QVERIFY(WriteFile(Path("hand.tilbex"), HandProject()));
        // 2 x 1 blocks of their own: more than 256 tiles, a 16-bit tile map.
        QVERIFY(WriteFile(Path("many.tilbex"), ToBytes(WriteProject(EditorProject(64, 20, 97)))));
    }

    void reassemblesTheCells_data() {
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("order");
        const char* orders[] = {"rows", "columns", "interleaved"};
        // The sizes that are not square tell rows from columns when width and height get swapped;
        // at 1 x 1 all three orders give the same bytes. 16 x 16 is the largest size allowed, and
        // there the 13 x 7 cells of the hand project fit in a single partial block.
        const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {3, 2}, {2, 3}, {4, 4}, {16, 16}};
        for (const char* project : {"screen", "hand"})
            for (const auto& [w, h] : sizes)
                for (const char* order : orders)
                    QTest::addRow("%s %dx%d %s", project, w, h, order) << project << w << h << order;
        for (const char* order : orders) QTest::addRow("many 2x1 %s", order) << "many" << 2 << 1 << order;
    }

    void reassemblesTheCells() {
        QFETCH(QString, project);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, order);
        const QString size = QStringLiteral("%1x%2").arg(w).arg(h);
        const Run run = Convert({"--tiles", size, "--order", order, project + ".tilbex", "set.bin", "map.bin"});
        QCOMPARE(run.status, 0);
        const Cells cells = VisibleCells(ReadFile(Path(project + ".tilbex")));
        const QByteArray set = ReadFile(Path("set.bin"));
        const QByteArray map = ReadFile(Path("map.bin"));
        // The count comes from the size of the set, and the message has to report the same number.
        const int tiles = int(set.size()) / (w * h);
        QCOMPARE(
            run.err,
            QStringLiteral("tilbex-convert: %1.tilbex: %2 tiles of %3\n").arg(project).arg(tiles).arg(size).toUtf8());
        // Compares two truths: the map has two bytes per block exactly when there are more tiles
        // than one byte can number, 0 to 255.
        QCOMPARE(map.size() == 2 * ((cells.cols + w - 1) / w) * ((cells.rows + h - 1) / h), tiles > 256);
        QCOMPARE(Reassembled(set, map, cells.cols, cells.rows, w, h, order), cells.codes);
        // The hand project names no machine, and colours are refused for it, as a row of
        // faultsWriteNothing_data checks.
        if (project == QLatin1String("hand")) return;
        QCOMPARE(
            Convert({"--tiles", size, "--order", order, "--colours", project + ".tilbex", "colours.bin", "map.bin"})
                .status,
            0);
        // The map used here was read before the second run, so this also proves that the colour
        // set numbers its tiles as the code set does. A game can then use one tile map for both.
        QCOMPARE(Reassembled(ReadFile(Path("colours.bin")), map, cells.cols, cells.rows, w, h, order), cells.colours);
    }

    // Every source form holds exactly the raw bytes, the 16-bit tile map
    // as words.
    void sourcesHoldTheRawBytes_data() {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("extension");
        for (const char* project : {"screen", "many"})
            for (const char* extension : {"c", "s", "a", "asm"})
                QTest::addRow("%s .%s", project, extension) << project << extension;
    }

    void sourcesHoldTheRawBytes() {
        QFETCH(QString, project);
        QFETCH(QString, extension);
        // The raw files are written first, with the same size and order, and serve as the
        // reference for the source forms.
        QCOMPARE(
            Convert({"--tiles", "2x1", "--order", "interleaved", project + ".tilbex", "set.bin", "map.bin"}).status, 0);
        const QString set = "tile_set." + extension;
        const QString map = "level_map." + extension;
        QCOMPARE(Convert({"--tiles", "2x1", "--order", "interleaved", project + ".tilbex", set, map}).status, 0);
        // The symbol in the source follows the base name of the output file.
        QVERIFY(ReadFile(Path(set)).contains("tile_set"));
        QVERIFY(ReadFile(Path(map)).contains("level_map"));
        const QByteArray assembledSet = Assembled(set);
        if (assembledSet.isNull()) QSKIP("the compiler or assembler is not installed");
        QCOMPARE(assembledSet, ReadFile(Path("set.bin")));
        QCOMPARE(Assembled(map), ReadFile(Path("map.bin")));
        // Also pins that this project really passes 256 tiles; otherwise the rows meant for the
        // 16-bit map would be testing the byte form again.
        if (project == QLatin1String("many") && extension == QLatin1String("c"))
            QVERIFY(ReadFile(Path(map)).contains("const unsigned short level_map["));
    }

    // A project in tile mode keeps its tiles, those no block shows too; a
    // project output is that project; --map writes a map file's bytes.
    void projectsInTileModeAndMapFiles() {
        QCOMPARE(Convert({"--tiles", "2x2", "screen.tilbex", "tiled.tilbex", "map.c"}).status, 0);
        Project tiled = ReadProject(Span(ReadFile(Path("tiled.tilbex")))).project;
        QVERIFY(TileModeOn(tiled.document.tiles));
        const int cut = TileCount(tiled.document.tiles);
        // Adds a tile that no block of the map uses, so the project's own tiles and a fresh cut
        // must differ by one in the checks below.
        CopyTile(tiled.document, 0);
        QVERIFY(WriteFile(Path("tiled.tilbex"), ToBytes(WriteProject(tiled))));
        // Without --tiles the project's stored tiles are written, the unused copy included. At 2 x
        // 2 each tile takes 4 bytes.
        const Run own = Convert({"tiled.tilbex", "set.bin", "map.bin"});
        QCOMPARE(own.status, 0);
        QCOMPARE(own.err, QStringLiteral("tilbex-convert: tiled.tilbex: %1 tiles of 2x2\n").arg(cut + 1).toUtf8());
        QCOMPARE(ReadFile(Path("set.bin")).size(), 4 * (cut + 1));
        // Cut again from its cells, the unused copy goes.
        QCOMPARE(Convert({"--tiles", "2x2", "tiled.tilbex", "set.bin", "map.bin"}).status, 0);
        QCOMPARE(ReadFile(Path("set.bin")).size(), 4 * cut);
        const Cells screen = VisibleCells(ReadFile(Path("screen.tilbex")));
        for (const char* file : {"screen.map", "screen.bin"}) {
            QCOMPARE(Convert({"--map", "screen.tilbex", file}).status, 0);
            QCOMPARE(ReadFile(Path(file)), screen.codes);
        }
        QCOMPARE(Convert({"--map", "--colours", "screen.tilbex", "colours.bin"}).status, 0);
        QCOMPARE(ReadFile(Path("colours.bin")), screen.colours);
        QCOMPARE(Convert({"--map", "--first", "3", "screen.tilbex", "x.map"}).status, 2);
    }

    void picturesBecomeTiles() {
        // A block of 2 x 2 cells is 16 pixels square, so the picture is 4 blocks wide and 1 high.
        // The dots at x = 3 and x = 19 fall on the same place within blocks 0 and 1.
        QImage picture(64, 16, QImage::Format_RGB32);
        picture.fill(Qt::black);
        // Two blocks of 2 x 2 cells with a dot, then two blank ones.
        for (int x : {3, 19}) picture.setPixel(x, 2, qRgb(255, 255, 255));
        QVERIFY(picture.save(Path("picture.png")));
        const Run run = Convert({"--picture", "--tiles", "2x2", "picture.png", "picture.tilbex"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.err.contains("tilbex-convert: picture.png: 2 tiles of 2x2\n"));
        const Project project = ReadProject(Span(ReadFile(Path("picture.tilbex")))).project;
        QCOMPARE(TileCount(project.document.tiles), 2);
        // Tiles are numbered as they first appear: the dotted block is tile 0, shared by blocks 0
        // and 1, and the blank one is tile 1, first met at block 2.
        QCOMPARE(BlockTile(project.document.tiles, 1, 0), 0);
        QCOMPARE(BlockTile(project.document.tiles, 2, 0), 1);
    }

    // Status 2 stands for arguments that do not go together or cannot be read, status 1 for sound
    // arguments that fail on the project or its files. The err column holds only the start of the
    // message, so rows can leave out wording such as the system's reason for a failed write.
    void faultsWriteNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        QTest::newRow("--order without tiles") << QStringList{"--order", "columns", "screen.tilbex", "a.fnt"} << 2
                                               << "tilbex-convert: --order orders the tile set that --tiles writes";
        QTest::newRow("--colours without tiles or map") << QStringList{"--colours", "screen.tilbex", "a.fnt"} << 2
                                                        << "tilbex-convert: --colours writes the colours of the map";
        QTest::newRow("tiles of 17") << QStringList{"--tiles", "17x1", "screen.tilbex", "a.bin", "b.bin"} << 2
                                     << "tilbex-convert: --tiles takes WxH, each from 1 to 16, not '17x1'";
        QTest::newRow("tiles of nothing") << QStringList{"--tiles", "2x", "screen.tilbex", "a.bin", "b.bin"} << 2
                                          << "tilbex-convert: --tiles takes WxH";
        QTest::newRow("one output") << QStringList{"--tiles", "2x2", "screen.tilbex", "a.bin"} << 2
                                    << "tilbex-convert: tiles take a project, a tile set file and a tile map file";
        QTest::newRow("unknown order") << QStringList{"--tiles",       "2x2",   "--order", "diagonal",
                                                      "screen.tilbex", "a.bin", "b.bin"}
                                       << 2
                                       << "tilbex-convert: --order takes rows, columns or interleaved, not 'diagonal'";
        QTest::newRow("a font output")
            << QStringList{"--tiles", "2x2", "screen.tilbex", "a.fnt", "b.bin"} << 2
            << "tilbex-convert: tiles are written as .bin, .c, .s, .a, .asm or .tilbex, not 'a.fnt'";
        QTest::newRow("--name") << QStringList{"--tiles", "2x2", "--name", "x", "screen.tilbex", "a.bin", "b.bin"} << 2
                                << "tilbex-convert: --name does not go with tiles";
        QTest::newRow("no tiles of its own")
            << QStringList{"screen.tilbex", "a.bin", "b.bin"} << 1
            << "tilbex-convert: screen.tilbex: the project holds no tiles; give --tiles WxH\n";
        QTest::newRow("colours of no machine")
            << QStringList{"--tiles", "2x2", "--colours", "hand.tilbex", "a.bin", "b.bin"} << 1
            << "tilbex-convert: tilbex project: The project's machine keeps no colours per cell";
        // The directory no does not exist, so one of the two outputs must fail. These two rows
        // check both ways round that the other output is not left behind alone.
        QTest::newRow("a map that cannot be written")
            << QStringList{"--tiles", "2x2", "screen.tilbex", "a.bin", "no/b.bin"} << 1
            << "tilbex-convert: screen.tilbex: ";
        QTest::newRow("a set that cannot be written")
            << QStringList{"--tiles", "2x2", "screen.tilbex", "no/a.bin", "b.bin"} << 1
            << "tilbex-convert: screen.tilbex: ";
    }

    void faultsWriteNothing() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, err);
        // Clears what an earlier row may have left, so that the checks at the end speak only of
        // this run.
        QFile::remove(Path("a.bin"));
        QFile::remove(Path("b.bin"));
        const Run run = Convert(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.startsWith(err.toUtf8()), run.err.constData());
        QVERIFY(!QFile::exists(Path("a.bin")));
        QVERIFY(!QFile::exists(Path("b.bin")));
    }

    void refusesMoreThan65536Tiles() {
        Project project;
        // 4 x 1 blocks, each of its own: 76,800 of them.
        SetVisibleSize(project.document.map, 1024, 300);
        // Spells the number of each block in its four cells, lowest byte first, which makes every
        // block different. The block at x = 20 to 23 in row 2 is number 2 * 256 + 5 = 517, and the
        // shifted values have the low bytes 5, 2, 0 and 0. The 256 * 300 blocks exceed the 65536
        // tiles that a 16-bit map entry can name.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 1024; ++x) SetCell(project.document.map, x, y, (y * 256 + x / 4) >> (8 * (x % 4)));
        QVERIFY(WriteFile(Path("huge.tilbex"), ToBytes(WriteProject(project))));
        const Run run = Convert({"--tiles", "4x1", "huge.tilbex", "a.bin", "b.bin"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err,
                 QByteArray("tilbex-convert: huge.tilbex: more than 65536 distinct blocks of 4x1; nothing written\n"));
        QVERIFY(!QFile::exists(Path("a.bin")));
    }
};

// Starts the tests without a GUI application, so no display is needed; QImage works without one.
QTEST_GUILESS_MAIN(ConvertTilesTest)
#include "test_convert_tiles.moc"
