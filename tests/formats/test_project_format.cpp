// The project file: every field of the document and the zoom survive a
// write and a read, the same project always gives the same bytes, jq reads
// what the documentation says, and every kind of damage is named.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "app_state.h"
#include "charset_presets.h"
#include "format_fixtures.h"
#include "project_format.h"
#include "tile_layer.h"

using namespace tilbex;

namespace {

// Every field away from its default: glyphs, colours, hidden cells, size,
// machine and zoom all have to come back.
Project SampleProject(quint32 seed, const CharsetPreset* machine, int cols, int rows, int zoom) {
    // The seed fixes the whole random sequence, so two calls with the same arguments give equal
    // projects. SampleRoot relies on this: the tests that damage a file build it anew many times
    // and must start from the same bytes.
    QRandomGenerator random(seed);
    Project project;
    Document& document = project.document;
    document.glyphs = RandomTable(seed);
    document.colors = {{std::uint8_t(random.bounded(256)), 0x0a, 0xff}, {0x12, std::uint8_t(random.bounded(256)), 0}};
    // The loops cover the whole grid of kMapColumns by kMapRows, not just the cols by rows part
    // that is visible. Cells outside the visible size thus hold values too, and a writer that cut
    // the map down to that size would fail the round trip.
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) SetCell(document.map, x, y, std::int32_t(random.bounded(256)));
    // The size is assigned straight to the fields and leaves the grid as it is: a sample of 32 by
    // 24 still writes 51 rows of 81 cells. Keep cols and rows within the grid, as the reader
    // refuses a map wider or higher than its cells.
    document.map.cols = cols;
    document.map.rows = rows;
    // The pointer may be null, which stands for a project without a machine; the palette check
    // below allows for it.
    document.machine = machine;
    // As choosing its set makes it: the palette of a machine with colours.
    if (machine && machine->palette) document.colourMachine = machine;
    project.zoom = zoom;
    return project;
}

QByteArray Written(const Project& project) { return ToBytes(WriteProject(project)); }

// The common base of the damage tests. Their expected messages depend on these arguments: the C64
// limits colours to 0 to 15, and the grid behind the 40 by 24 map gives the 81 cells and 51 rows
// they quote.
QJsonObject SampleRoot() {
    return QJsonDocument::fromJson(Written(SampleProject(7, FindPresetByName("c64-caps"), 40, 24, 2))).object();
}

QByteArray Json(const QJsonObject& root) { return QJsonDocument(root).toJson(); }

// The sample with one field set to value (or removed, for an undefined
// value); "map.x" reaches into the map.
QByteArray WithField(const QString& path, const QJsonValue& value) {
    // A fresh copy of the sample is taken for each call, so the file has one damaged field and the
    // error found can come from nowhere else.
    QJsonObject root = SampleRoot();
    const QStringList keys = path.split(QLatin1Char('.'));
    // "map.columns" splits into two keys, and inner becomes the map object; "zoom" gives one key,
    // and inner is the root itself. Deeper paths are not handled: three keys would be treated like
    // one, using the last.
    QJsonObject inner = keys.size() == 2 ? root.value(keys[0]).toObject() : root;
    if (value.isUndefined())
        inner.remove(keys.back());
    else
        inner.insert(keys.back(), value);
    // QJsonObject has value semantics, so inner is a copy and the change has to be put back,
    // either under its key or as the new root. Without this step the file would be written
    // undamaged.
    if (keys.size() == 2)
        root.insert(keys[0], inner);
    else
        root = inner;
    return Json(root);
}

// Gives the sample's array under key with one entry replaced, or taken out for an undefined value:
// removing entry 255 of the glyphs leaves 255 of them. "cells" is looked up inside the map, other
// keys at the root. The index must lie within the array.
QJsonArray SampleArray(const char* key, int index, const QJsonValue& value) {
    const QJsonObject root = SampleRoot();
    QJsonArray array = QString::fromLatin1(key) == QLatin1String("cells")
                           ? root.value(QStringLiteral("map")).toObject().value(QStringLiteral("cells")).toArray()
                           : root.value(QLatin1String(key)).toArray();
    if (value.isUndefined())
        array.removeAt(index);
    else
        array.replace(index, value);
    return array;
}

// The sample's 51 rows of colours, every cell the default but for row y.
QJsonArray ColourRows(int y, const QString& row) {
    QJsonArray rows;
    // A cell takes two characters, so a default row is 162 dashes for 81 cells. Row y is inserted
    // as given, whatever its length, which lets a test pass one that is too short.
    for (int i = 0; i < kMapRows; ++i) rows.append(i == y ? row : QString(2 * kMapColumns, QLatin1Char('-')));
    return rows;
}

// A C64 screen of 7 x 5 cells in 2 x 2 tiles with colours; with wide, its
// cells give 300 distinct blocks and a tile map of 16-bit numbers.
Project TiledProject(bool wide) {
    Project project;
    Document& document = project.document;
    LoadPreset(document, *FindPresetByName("c64-caps"));
    // In 2 x 2 tiles, 7 x 5 cells make 4 x 3 blocks, the last column and row reaching past the
    // visible map. The wide map of 40 x 30 cells makes 20 x 15 blocks, which is 300.
    SetVisibleSize(document.map, wide ? 40 : 7, wide ? 30 : 5);
    // In the wide map, block number b = x / 2 + y / 2 * 20 puts b % 256 in its left cells and adds
    // b / 256 to its right ones. Block 0 is 0 0 / 0 0 and block 256 is 0 1 / 0 1, so blocks stay
    // distinct past 256 although a cell holds one byte. The largest value is 255, at block 255.
    // The narrow map repeats 0 1 2 along its rows.
    for (int y = 0; y < document.map.rows; ++y)
        for (int x = 0; x < document.map.cols; ++x)
            SetCell(document.map, x, y,
                    wide ? (x / 2 + y / 2 * 20) % 256 + (x % 2) * (y / 2 * 20 + x / 2) / 256 : x % 3);
    // On the C64 the paper is the screen's, as reading a colour byte gives it.
    SetCellColour(document.map, 1, 1, {5, document.colourMachine->palette->preset.paper, false, false});
    // The narrow map gives nine tiles: four from the first row of blocks, one from the second,
    // where just the block under the painted one is new, and four from the third, whose lower half
    // lies outside the visible map.
    CutIntoTiles(document, 2, 2);
    // The copy is a tile that no block shows. It makes the narrow set 10 tiles and the wide one
    // 301, and a writer that kept just the tiles in use would lose it.
    CopyTile(document, 0);
    return project;
}

QJsonObject TiledRoot() { return QJsonDocument::fromJson(Written(TiledProject(false))).object(); }

// The tiled sample with one field of its tiles set to value (or removed).
QByteArray WithTileField(const QString& key, const QJsonValue& value) {
    // Both root and tiles are copies, so the changed tiles object is inserted back into the root
    // before it is turned into bytes.
    QJsonObject root = TiledRoot();
    QJsonObject tiles = root.value(QStringLiteral("tiles")).toObject();
    if (value.isUndefined())
        tiles.remove(key);
    else
        tiles.insert(key, value);
    root.insert(QStringLiteral("tiles"), tiles);
    return Json(root);
}

// Runs the filter over the file through jq's standard input. The -r option prints strings without
// quotes, and trimming takes off the final line break, so results compare directly with plain
// text. A failure comes back as the text "jq failed", which shows up in the comparison. Callers
// check first that jq is installed.
QString Jq(const QByteArray& file, const QString& filter) {
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-r"), filter});
    jq.write(file);
    // jq reads its input to the end, so the channel must be closed before waiting; otherwise jq
    // would go on waiting for input and the call would run into the 30 second limit.
    jq.closeWriteChannel();
    if (!jq.waitForFinished(30000) || jq.exitCode() != 0) return QStringLiteral("jq failed");
    return QString::fromUtf8(jq.readAllStandardOutput()).trimmed();
}

}  // namespace

// Qt Test runs the private slots as tests. Where a slot has a partner ending in _data, that one
// runs first and fills a table, and the test runs once per row, taking its values with QFETCH by
// column name. Names and types there must match the addColumn calls.
class ProjectFormatTest : public QObject {
    Q_OBJECT

private slots:
    void everyFieldComesBack_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("zoom");
        // The machine column is a string, so an empty one stands for no machine and is turned into
        // a null pointer by the test.
        QTest::newRow("no machine, smallest map, 1x") << QString() << 1 << 1 << 1;
        QTest::newRow("whole grid, 4x") << "ibm-pc-866" << kMapColumns << kMapRows << 4;
        // The rows come from the list of presets itself, so a preset added there is tested without
        // a change here.
        for (const CharsetPreset& preset : AllPresets())
            QTest::addRow("%s, 32x24, 3x", preset.name.data()) << QString::fromUtf8(preset.name) << 32 << 24 << 3;
    }

    void everyFieldComesBack() {
        QFETCH(QString, machine);
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, zoom);
        const Project project = SampleProject(
            20240607, machine.isEmpty() ? nullptr : FindPresetByName(machine.toStdString()), cols, rows, zoom);
        const QByteArray file = Written(project);
        const ProjectReadResult read = ReadProject(Span(file));
        QVERIFY2(read.ok(), read.error.c_str());
        // The document is compared as a whole through its own operator, so a field left out of
        // that operator would go unchecked here. The zoom belongs to the project, not the
        // document, and is compared by itself.
        QVERIFY(read.project.document == project.document);
        QCOMPARE(read.project.zoom, zoom);
        // Saved twice, and saved again after reading, the bytes are the same.
        QCOMPARE(Written(project), file);
        // This catches what equality could miss, such as a value the reader normalises and the
        // writer then writes in another form.
        QCOMPARE(Written(read.project), file);
    }

    // A font's own characters come back, sequences and all, in version 2;
    // a project without them stays the version-1 file older readers know.
    void fontCharactersComeBack() {
        Project project = SampleProject(11, nullptr, 40, 24, 1);
        // Taken before the characters are set, so the version change further down can be due to
        // nothing but them.
        QCOMPARE(QJsonDocument::fromJson(Written(project)).object().value("version").toInt(), 1);
        // Codes 0 and 255 are the ends of the table. Code 2 has two alternatives whose order must
        // last, code 65 has a sequence of a letter and a combining accent, and code 255 has a
        // character beyond U+FFFF, which takes two UTF-16 units in a QString. The other codes stay
        // empty.
        FontCharacters table;
        table.codes[0] = {U"©"};
        table.codes[2] = {U"¯", U"ˉ"};
        table.codes[65] = {U"A", U"A\u0301"};
        table.codes[255] = {U"\U0001FB82"};
        project.document.fontCharacters = FontCharacterBytes(table);
        const QByteArray file = Written(project);
        const QJsonObject root = QJsonDocument::fromJson(file).object();
        QCOMPARE(root.value("version").toInt(), 2);
        QCOMPARE(root.value("characters").toArray()[2].toArray(), (QJsonArray{"¯", "ˉ"}));
        const ProjectReadResult read = ReadProject(Span(file));
        QVERIFY2(read.ok(), read.error.c_str());
        QVERIFY(read.project.document == project.document);
        // Goes one step beyond comparing documents: the bytes read back are decoded into a table
        // again, and that has to equal the one put in.
        QVERIFY(DocumentMapping(read.project.document).font == table);
    }

    // A map of any size, its cells' colours in the machine's own bytes
    // ("--" where a cell holds the default), the machine they belong to
    // and the C64's background come back; jq reads them as documented.
    void coloursBackgroundAndSizeComeBack_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("colourMachine");
        QTest::addColumn<QString>("byte");
        // The byte column is what the test's painted colour becomes. C64 colour RAM keeps just ink
        // 2, giving 02. The Spectrum adds flash 80, bright 40, paper 6 times 8 and ink 2, giving
        // f2. The PC adds blink 80, paper 1 times 16 and ink 14, giving 9e, all in hex.
        QTest::newRow("C64 colour RAM") << "c64-caps"
                                        << "c64-caps"
                                        << "02";
        QTest::newRow("Spectrum attribute") << "zx-spectrum"
                                            << "zx-spectrum"
                                            << "f2";
        QTest::newRow("PC attribute") << "ibm-pc-cga"
                                      << "ibm-pc-cga"
                                      << "9e";
        QTest::newRow("C64 colours kept under ZX80") << "zx80"
                                                     << "c64-caps"
                                                     << "02";
    }
    void coloursBackgroundAndSizeComeBack() {
        QFETCH(QString, machine);
        QFETCH(QString, colourMachine);
        QFETCH(QString, byte);
        Project project;
        Document& document = project.document;
        // The order matters: the second preset decides the machine, while colours stay with the
        // first if the second has none. That is how the ZX80 row ends up with the C64 as its
        // colourMachine. In the other rows the same preset is loaded twice.
        LoadPreset(document, *FindPresetByName(colourMachine.toStdString()));
        LoadPreset(document, *FindPresetByName(machine.toStdString()));
        // Larger than the 81 by 51 grid in both directions, so the storage has to grow and the
        // file must follow it. The cell at 150, 90 lies outside the old grid.
        SetVisibleSize(document.map, 200, 100);
        SetCell(document.map, 150, 90, 0x41);
        const MachinePalette& palette = *document.colourMachine->palette;
        const CellColour painted = palette.layout == ColourLayout::SpectrumAttributes ? CellColour{2, 6, true, true}
                                   : palette.layout == ColourLayout::PcAttributes     ? CellColour{14, 1, false, true}
                                                                                      : CellColour{2, 6, false, false};
        SetCellColour(document.map, 1, 1, painted);
        SetCellColour(document.map, 150, 90, painted);
        if (palette.layout == ColourLayout::C64ColourRam) document.background = 0;
        const QByteArray file = Written(project);
        const ProjectReadResult read = ReadProject(Span(file));
        QVERIFY2(read.ok(), read.error.c_str());
        QVERIFY(read.project.document == document);
        QCOMPARE(Written(read.project), file);
        // The skip comes after the round trip, so a machine without jq still runs the checks
        // above.
        if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty()) QSKIP("jq is not installed");
        // A row has 400 characters because 200 cells take two hex digits each.
        QCOMPARE(Jq(file, QStringLiteral("[.map.columns, .map.rows, (.map.cells | length), (.map.cells[0] | length)] "
                                         "| map(tostring) | join(\" \")")),
                 QStringLiteral("200 100 100 400"));
        // Characters 0 to 3 of row 1 are cells 0 and 1: the first is unpainted and gives "--", the
        // second gives the painted byte. In the next check, cell 150 starts at character 2 * 150 =
        // 300.
        QCOMPARE(Jq(file, QStringLiteral(".map.colors[1][0:4]")), QStringLiteral("--") + byte);
        QCOMPARE(Jq(file, QStringLiteral(".map.colors[90][300:302]")), byte);
        // The field is expected just where the colours belong to another machine than the
        // project's own. The filter turns a missing field into an empty string, which compares
        // equal to QString().
        QCOMPARE(Jq(file, QStringLiteral(".map.colorMachine // \"\"")),
                 machine == colourMachine ? QString() : colourMachine);
    }

    // The C64's mode and its four registers come back, $D021 being the
    // background; a hires screen at the start values writes neither field.
    void modeAndRegistersComeBack_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("background");
        QTest::addColumn<QString>("jq");
        QTest::newRow("multicolour") << int(ScreenMode::Multicolour) << 0 << "multicolour [0,9,10,11]";
        QTest::newRow("extended, default background")
            << int(ScreenMode::ExtendedBackground) << kDefaultBackground << "extended [6,9,10,11]";
        // The mode is still the default here, yet "hires" is expected in the file: registers that
        // differ from the start values bring the mode along.
        QTest::newRow("hires, registers set") << int(ScreenMode::Hires) << 5 << "hires [5,9,10,11]";
    }
    void modeAndRegistersComeBack() {
        QFETCH(int, mode);
        QFETCH(int, background);
        QFETCH(QString, jq);
        Project project;
        LoadPreset(project.document, *FindPresetByName("c64-caps"));
        QVERIFY(!Written(project).contains("\"mode\"") && !Written(project).contains("\"registers\""));
        project.document.mode = ScreenMode(mode);
        project.document.background = background;
        // These three follow the background in the file's list of four, so background 0 gives
        // [0,9,10,11].
        project.document.sharedColours = {9, 10, 11};
        const QByteArray file = Written(project);
        const ProjectReadResult read = ReadProject(Span(file));
        QVERIFY2(read.ok(), read.error.c_str());
        QVERIFY(read.project.document == project.document);
        QCOMPARE(Written(read.project), file);
        if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty()) QSKIP("jq is not installed");
        QCOMPARE(Jq(file, QStringLiteral(".map.mode + \" \" + (.map.registers | tojson)")), jq);
    }

    // Tile mode, the tile set with the tiles no block shows, their colours
    // and the tile map come back, as version 2; a document without tiles
    // stays version 1.
    void tilesComeBack_data() {
        QTest::addColumn<bool>("wide");
        QTest::newRow("8-bit tile numbers") << false;
        QTest::newRow("16-bit tile numbers") << true;
    }
    void tilesComeBack() {
        QFETCH(bool, wide);
        const Project project = TiledProject(wide);
        // Makes sure the sample is on the intended side of the limit, with 10 tiles or 301.
        // Without it, a change to TiledProject could leave the 16-bit case untested while the test
        // still passed.
        QCOMPARE(TileCount(project.document.tiles) > 256, wide);
        const QByteArray file = Written(project);
        const ProjectReadResult read = ReadProject(Span(file));
        QVERIFY2(read.ok(), read.error.c_str());
        QVERIFY(read.project.document == project.document);
        QCOMPARE(Written(read.project), file);
        const QJsonObject root = QJsonDocument::fromJson(file).object();
        // A project with tiles is written as version 3, an empty one as version 1.
        QCOMPARE(root.value(QStringLiteral("version")).toInt(), 3);
        QCOMPARE(QJsonDocument::fromJson(Written(Project{})).object().value(QStringLiteral("version")).toInt(), 1);
        // The literal values that follow belong to the narrow sample.
        if (wide) return;
        const QJsonObject tiles = root.value(QStringLiteral("tiles")).toObject();
        QCOMPARE(tiles.value(QStringLiteral("set")).toArray().size(), 10);  // nine cut, one copied
        // A tile is its cells row by row, two hex digits each: 0 1 above 0 1. In the colours the
        // painted cell 1, 1 comes fourth, hence three defaults and then 05. The tile map uses four
        // digits per block, so its first row reads 0, 1, 2, 3.
        QCOMPARE(tiles.value(QStringLiteral("set")).toArray()[0].toString(), QStringLiteral("00010001"));
        QCOMPARE(tiles.value(QStringLiteral("colors")).toArray()[0].toString(), QStringLiteral("------05"));
        QCOMPARE(tiles.value(QStringLiteral("map")).toArray()[0].toString(), QStringLiteral("0000000100020003"));
    }

    // The file's cells give way to what the tiles show.
    void cellsAreWhatTheTilesShow() {
        QJsonObject root = TiledRoot();
        QJsonObject tiles = root.value(QStringLiteral("tiles")).toObject();
        // Tile 0 is 41 42 above 43 44 and tile 1 is 45 46 above 47 48, values the sample's own
        // cells do not hold, so a cell that shows one of them must have come from a tile.
        tiles.insert(QStringLiteral("set"), QJsonArray{"41424344", "45464748"});
        // The sample's list has 10 entries and the new set two tiles, and a list of another length
        // is refused. Leaving it out is allowed and means default colours, which is why cell 1, 1
        // is no longer painted at the end.
        tiles.remove(QStringLiteral("colors"));
        tiles.insert(QStringLiteral("map"), QJsonArray{"0001000100000000", "0000000000000000", "0001000000000000"});
        root.insert(QStringLiteral("tiles"), tiles);
        const ProjectReadResult read = ReadProject(Span(Json(root)));
        QVERIFY2(read.ok(), read.error.c_str());
        const CharMapGrid& map = read.project.document.map;
        // Cell 3, 1 lies in block 1, 0, which shows tile 1, at its lower right: 48. Cell 4, 1 is
        // in block 2, 0 with tile 0, lower left: 43. Cell 1, 4 is in block 0, 2 with tile 1, upper
        // right: 46.
        QCOMPARE(CellAt(map, 0, 0), 0x45);
        QCOMPARE(CellAt(map, 3, 1), 0x48);
        QCOMPARE(CellAt(map, 4, 1), 0x43);
        QCOMPARE(CellAt(map, 1, 4), 0x46);
        QVERIFY(!CellPainted(map, 1, 1));
    }

    // The numbers in the messages come from the narrow TiledProject: 10 tiles of four cells, and a
    // tile map of 3 rows of 4 blocks at four digits each. A change to that sample means changing
    // these rows too.
    void tileDamageIsNamed_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("width 17") << WithTileField("width", 17)
                                  << "The tiles' width and height are not whole numbers from 1 to 16.";
        QTest::newRow("no height") << WithTileField("height", QJsonValue::Undefined)
                                   << "The tiles' width and height are not whole numbers from 1 to 16.";
        QTest::newRow("empty set") << WithTileField("set", QJsonArray{})
                                   << "The tile set is not a list of 1 to 65536 strings.";
        QTest::newRow("short tile") << WithTileField("set", QJsonArray{"000100"}) << "Tile 0 is not 8 hex digits.";
        QTest::newRow("colours of another count") << WithTileField("colors", QJsonArray{"--------"})
                                                  << "The tiles' colours are not a list of 10 strings, as its set is.";
        QJsonArray badColours;
        // The list has the right 10 entries, so the count check passes and the colour itself is
        // reached. The message's row is the tile's place in the list and its cell is counted
        // within the tile.
        for (int tile = 0; tile < 10; ++tile) badColours.append(tile == 0 ? "------1f" : "--------");
        QTest::newRow("colour above 15")
            << WithTileField("colors", badColours)
            << "Map colour row 0 holds 1f at cell 3, which is no colour of the machine.";
        QTest::newRow("map of 2 rows") << WithTileField("map", QJsonArray{"0000000000000000", "0000000000000000"})
                                       << "The tile map is not a list of 3 rows, one per 2 rows of the map.";
        QTest::newRow("short map row") << WithTileField(
                                              "map", QJsonArray{"000000000000", "0000000000000000", "0000000000000000"})
                                       << "Tile map row 0 is not 16 hex digits.";
        // The digits 000a are 10, the first number past the set, whose tiles run from 0 to 9.
        QTest::newRow("tile past the set")
            << WithTileField("map", QJsonArray{"0000000000000000", "00000000000a0000", "0000000000000000"})
            << "Tile map row 1 names tile 10, and the set has 10.";
    }

    void tileDamageIsNamed() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        // The whole text is compared, so rewording a message in the reader means changing its row
        // as well.
        QCOMPARE(QString::fromStdString(ReadProject(Span(file)).error), error);
    }

    void jqReadsTheDocumentedFields() {
        if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty()) QSKIP("jq is not installed");
        Project project = SampleProject(3, FindPresetByName("zx-spectrum"), 32, 24, 2);
        // The count is given because the glyph begins with a zero byte, at which a string function
        // would stop. Glyph 65 starts at byte 8 * 65 = 520, as a glyph takes 8 bytes.
        std::copy_n("\x00\x3c\x66\x66\x7e\x66\x66\x00", 8, project.document.glyphs.begin() + 8 * 65);
        project.document.colors = {{0xcb, 0xcb, 0xcb}, {0, 0, 0}};
        // Row 50 and column 80 are the last of the grid and lie outside the visible 32 by 24, so
        // finding them in the file shows that hidden cells are written.
        SetCell(project.document.map, 0, 50, 0xab);
        SetCell(project.document.map, 80, 50, 0x07);
        const QByteArray file = Written(project);
        QCOMPARE(Jq(file, QStringLiteral(".format + \" \" + (.version|tostring)")), QStringLiteral("tilbex project 1"));
        QCOMPARE(Jq(file, QStringLiteral(".glyphs | length")), QStringLiteral("256"));
        QCOMPARE(Jq(file, QStringLiteral(".glyphs[65]")), QStringLiteral("003c66667e666600"));
        QCOMPARE(Jq(file, QStringLiteral(".paper + .ink")), QStringLiteral("#cbcbcb#000000"));
        QCOMPARE(Jq(file, QStringLiteral(".machine")), QStringLiteral("zx-spectrum"));
        QCOMPARE(Jq(file, QStringLiteral("[.map.columns, .map.rows, .zoom] | map(tostring) | join(\" \")")),
                 QStringLiteral("32 24 2"));
        QCOMPARE(Jq(file, QStringLiteral(".map.cells | length")), QStringLiteral("51"));
        const QString lastRow = Jq(file, QStringLiteral(".map.cells[50]"));
        QCOMPARE(lastRow.size(), 162);
        QCOMPARE(lastRow.left(2), QStringLiteral("ab"));
        QCOMPARE(lastRow.right(2), QStringLiteral("07"));
        project.document.machine = nullptr;
        // In jq a missing field also equals null, so this does not tell a written null from a
        // field left out.
        QCOMPARE(Jq(Written(project), QStringLiteral(".machine == null")), QStringLiteral("true"));
    }

    // What a user sees after "tilbex project" and before the path.
    void damageIsNamed_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty file") << QByteArray() << "The file is empty.";
        // The text is 28 bytes long, so the place named is its end, where the closing brace was
        // expected.
        QTest::newRow("bad JSON") << QByteArray("{\"format\": \"tilbex project\",")
                                  << "The file is not JSON: unterminated object at byte 28.";
        QTest::newRow("an array") << QByteArray("[1, 2]")
                                  << "The file is JSON but holds no object with a project's fields.";
        QTest::newRow("characters not 256 lists") << WithField("characters", QJsonArray{QJsonArray{"a"}})
                                                  << "The characters are not a list of 256 lists.";
        QJsonArray emptyString;
        // An empty list is allowed, for a code without characters; an empty string inside a list
        // is not. Code 9 is thus the one entry at fault.
        for (int code = 0; code < 256; ++code) emptyString.append(code == 9 ? QJsonArray{""} : QJsonArray{});
        QTest::newRow("characters with an empty string")
            << WithField("characters", emptyString)
            << "The characters of code 9 are not a list of strings of characters.";
        QTest::newRow("no format") << WithField("format", QJsonValue::Undefined)
                                   << "The file names no format; a project's format is \"tilbex project\".";
        QTest::newRow("another format") << WithField("format", "tiled map")
                                        << "The file is a \"tiled map\" file, not a \"tilbex project\".";
        // One above the newest version the reader knows. When the format gains a version, this
        // number and the one in the message both move up.
        QTest::newRow("newer version") << WithField("version", 4)
                                       << "The project is of version 4; this program reads version 3 and older.";
        QTest::newRow("version 0") << WithField("version", 0) << "The version is not a whole number from 1 on.";
        QTest::newRow("version 1.5") << WithField("version", 1.5) << "The version is not a whole number from 1 on.";
        QTest::newRow("version as text") << WithField("version", "1") << "The version is not a whole number from 1 on.";
        QTest::newRow("no glyphs") << WithField("glyphs", QJsonValue::Undefined)
                                   << "The glyphs are not a list of 256 strings.";
        QTest::newRow("255 glyphs") << WithField("glyphs", SampleArray("glyphs", 255, QJsonValue::Undefined))
                                    << "The glyphs are 255 strings, not 256.";
        QTest::newRow("one glyph") << WithField("glyphs", QJsonArray{"0000000000000000"})
                                   << "The glyphs are 1 string, not 256.";
        QTest::newRow("short glyph") << WithField("glyphs", SampleArray("glyphs", 65, "3c6666"))
                                     << "Glyph 65 is not 16 hex digits.";
        QTest::newRow("glyph not hex") << WithField("glyphs", SampleArray("glyphs", 0, "3c66667e6666xx00"))
                                       << "Glyph 0 is not 16 hex digits.";
        QTest::newRow("glyph a number") << WithField("glyphs", SampleArray("glyphs", 255, 12))
                                        << "Glyph 255 is not 16 hex digits.";
        QTest::newRow("paper without #") << WithField("paper", "000000")
                                         << "The paper colour is not written as #rrggbb.";
        QTest::newRow("ink too short") << WithField("ink", "#fff") << "The ink colour is not written as #rrggbb.";
        QTest::newRow("ink not hex") << WithField("ink", "#ffgg00") << "The ink colour is not written as #rrggbb.";
        QTest::newRow("unknown machine") << WithField("machine", "amiga")
                                         << "The machine \"amiga\" is none of the built-in sets.";
        QTest::newRow("machine a number")
            << WithField("machine", 64) << "The machine is neither a built-in set's name nor null.";
        QTest::newRow("no map") << WithField("map", QJsonValue::Undefined) << "The map is missing or not an object.";
        QTest::newRow("0 columns") << WithField("map.columns", 0)
                                   << "The map's columns are not a whole number from 1 to 1024.";
        QTest::newRow("1025 columns") << WithField("map.columns", 1025)
                                      << "The map's columns are not a whole number from 1 to 1024.";
        // 82 is within the 1 to 1024 allowed, so it passes the range check and fails against the
        // length of the rows. The case of 52 rows below does the same for the height.
        QTest::newRow("82 columns of 81 cells")
            << WithField("map.columns", 82) << "The map is 82 columns wide, more than its rows of cells hold (81).";
        QTest::newRow("52 rows of 51") << WithField("map.rows", 52)
                                       << "The map is 52 rows high, more than its cells hold (51).";
        QTest::newRow("no cells") << WithField("map.cells", QJsonValue::Undefined)
                                  << "The map's cells are not a list of 51 to 1024 rows.";
        QTest::newRow("50 rows of cells") << WithField("map.cells", SampleArray("cells", 0, QJsonValue::Undefined))
                                          << "The map's cells are not a list of 51 to 1024 rows.";
        QTest::newRow("short row") << WithField("map.cells", SampleArray("cells", 3, QString(160, QLatin1Char('0'))))
                                   << "Map row 3 is not 162 hex digits.";
        // The length is right at 162, so it is the digits that are refused. The row above has good
        // digits but 160 of them, which is 80 cells.
        QTest::newRow("row not hex") << WithField("map.cells", SampleArray("cells", 50, QString(162, QLatin1Char('g'))))
                                     << "Map row 50 is not 162 hex digits.";
        QTest::newRow("short colour row")
            << WithField("map.colors", ColourRows(0, QString(2 * kMapColumns - 2, QLatin1Char('-'))))
            << "Map colour row 0 is not 81 cells of two hex digits or \"--\".";
        // Cell 0 holds 0e, which is 14 and allowed; cell 1 holds 1f, which is 31. The four
        // characters and 158 dashes make up a full row, so the length check passes.
        QTest::newRow("C64 colour above 15")
            << WithField("map.colors", ColourRows(2, "0e1f" + QString(2 * kMapColumns - 4, QLatin1Char('-'))))
            << "Map colour row 2 holds 1f at cell 1, which is no colour of the machine.";
        QTest::newRow("unknown mode") << WithField("map.mode", QStringLiteral("bitmap"))
                                      << "The map's mode is none of \"hires\", \"multicolour\" and \"extended\".";
        QTest::newRow("three registers") << WithField("map.registers", QJsonArray{6, 1, 2})
                                         << "The map's registers are not four whole numbers from 0 to 15.";
        QTest::newRow("register 16") << WithField("map.registers", QJsonArray{6, 1, 2, 16})
                                     << "The map's registers are not four whole numbers from 0 to 15.";
        QTest::newRow("zoom 5") << WithField("zoom", 5) << "The zoom is not a whole number from 1 to 4.";
        // A null is refused, whereas a zoom left out is read as 1.
        QTest::newRow("zoom null") << WithField("zoom", QJsonValue::Null)
                                   << "The zoom is not a whole number from 1 to 4.";
    }

    // The picture traced under the map: written only when there is one, and
    // read back with its path as written, its place, scale and opacity.
    void referencePictureComesBack() {
        Project project = SampleProject(3, nullptr, 40, 25, 1);
        const QByteArray plain = Written(project);
        QVERIFY(!plain.contains("reference"));
        // The scale is 25/16, which a double holds exactly, so a comparison without tolerance is
        // sound.
        project.reference = {"pictures/sketch.png", -12, 40, 1.5625, 35, false};
        const ProjectReadResult read = ReadProject(Span(Written(project)));
        QVERIFY2(read.ok(), read.error.c_str());
        QVERIFY(read.project.reference == project.reference);
        // The field came with version 2: older readers refuse the file
        // rather than drop the picture on their next save.
        QCOMPARE(QJsonDocument::fromJson(plain).object().value("version").toInt(), 1);
        QCOMPARE(QJsonDocument::fromJson(Written(project)).object().value("version").toInt(), 2);
    }

    void referenceDamageIsNamed_data() {
        QTest::addColumn<QJsonValue>("reference");
        // Valid as it stands, so a row built from it breaks one condition at a time.
        const QJsonObject good{{"path", "a.png"}, {"x", 0}, {"y", 0}, {"scale", 1}, {"opacity", 50}};
        // Works on a copy, leaving good as it was for the next row. Inserting an undefined value
        // into a QJsonObject removes the key, which is how "no opacity" loses its field.
        const auto with = [&good](const char* key, const QJsonValue& value) {
            QJsonObject object = good;
            object.insert(key, value);
            return object;
        };
        QTest::newRow("not an object") << QJsonValue("a.png");
        QTest::newRow("empty path") << QJsonValue(with("path", ""));
        QTest::newRow("x a fraction") << QJsonValue(with("x", 0.5));
        QTest::newRow("scale 0") << QJsonValue(with("scale", 0));
        QTest::newRow("scale 17") << QJsonValue(with("scale", 17));
        QTest::newRow("opacity 101") << QJsonValue(with("opacity", 101));
        QTest::newRow("no opacity") << QJsonValue(with("opacity", QJsonValue::Undefined));
    }
    void referenceDamageIsNamed() {
        QFETCH(QJsonValue, reference);
        // One message covers the whole object, so the table needs no error column.
        QCOMPARE(QString::fromStdString(ReadProject(Span(WithField("reference", reference))).error),
                 "The reference picture is not an object of a path, a place x and y (whole numbers), a scale from "
                 "1/16 to 16 and an opacity from 0 to 100.");
    }

    void damageIsNamed() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QCOMPARE(QString::fromStdString(ReadProject(Span(file)).error), error);
    }

    // A hand-written or scripted project may leave out what has a plain
    // default, write hex in capitals, and carry fields this version does not
    // know, which a later version adds.
    void optionalFieldsAndExtensions() {
        QJsonObject root = SampleRoot();
        // The sample has a machine and zoom 2, so the null machine and zoom 1 found below are the
        // reader's defaults and not values left in the file.
        root.remove(QStringLiteral("machine"));
        root.remove(QStringLiteral("zoom"));
        root.insert(QStringLiteral("paper"), QStringLiteral("#ABCDEF"));
        // No field of this name is known at the root, so the read has to succeed in spite of it.
        root.insert(QStringLiteral("background"), 6);
        QJsonArray glyphs = root.value(QStringLiteral("glyphs")).toArray();
        glyphs.replace(1, QStringLiteral("FF00FF00FF00FF00"));
        root.insert(QStringLiteral("glyphs"), glyphs);
        const ProjectReadResult read = ReadProject(Span(Json(root)));
        QVERIFY2(read.ok(), read.error.c_str());
        QVERIFY(!read.project.document.machine);
        QCOMPARE(read.project.zoom, 1);
        QVERIFY(read.project.document.colors.paper == (Rgb{0xab, 0xcd, 0xef}));
        // Glyph 1 covers bytes 8 to 15, so its first two, ff and 00, are at 8 and 9.
        QCOMPARE(read.project.document.glyphs[8], std::uint8_t(0xff));
        QCOMPARE(read.project.document.glyphs[9], std::uint8_t(0));
    }

    void projectsAreToldApart_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("project");
        QTest::newRow("written project") << Written(Project{}) << true;
        // A file counts as a project by its format field, even if reading it would then fail. The
        // row with the closing brace missing shows that the text must still parse as JSON.
        QTest::newRow("damaged project") << WithField("glyphs", 3) << true;
        QTest::newRow("after white space") << QByteArray("\n  {\"format\": \"tilbex project\"}") << true;
        QTest::newRow("other JSON") << QByteArray("{\"format\": \"x\"}") << false;
        QTest::newRow("bad JSON") << QByteArray("{\"format\": \"tilbex project\"") << false;
        // The byte 7b is an opening brace, so this font of 256 glyphs of 8 bytes begins like a
        // JSON object and must still be told apart.
        QTest::newRow("raw font") << QByteArray(2048, '\x7b') << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void projectsAreToldApart() {
        QFETCH(QByteArray, file);
        QFETCH(bool, project);
        QCOMPARE(LooksLikeProject(Span(file)), project);
    }

    void projectNames() {
        // The extension is matched whatever its case, and it must be the last one:
        // "work.tilbex.fnt" is refused, as is a bare "tilbex" without a dot.
        QVERIFY(HasProjectExtension("/w/work.tilbex"));
        QVERIFY(HasProjectExtension("WORK.TILBEX"));
        QVERIFY(!HasProjectExtension("work.tilbex.fnt"));
        QVERIFY(!HasProjectExtension("tilbex"));
    }
};

// Gives a main function with a QCoreApplication and no GUI, so the test runs without a display.
// The include after it brings in the code moc makes for the Q_OBJECT class, which is needed
// because the class is defined in a source file.
QTEST_GUILESS_MAIN(ProjectFormatTest)
#include "test_project_format.moc"
