/*
 * Checks that a character map is saved as one raw byte for each visible cell and loaded back row
 * by row. The tests use real files in one temporary folder, which init empties, and script the
 * answers to the dialogs. Grids get random codes, hidden cells included, and LoadedGrid works out
 * what a load must leave; comparing whole grids shows a stray write as well as a missing one. The
 * expected grid has to be taken before the load changes the state.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app_state.h"
#include "file_fixtures.h"
#include "last_directory.h"
#include "map_file.h"
#include "scripted_dialogs.h"

using namespace tilbex;

namespace {

// Fills the whole array and not just the visible part, so that a load straying into a hidden cell
// is likely to show.
void FillRandom(CharMapGrid& map, QRandomGenerator& random) {
    for (auto& cell : map.codes) cell = static_cast<std::uint8_t>(random.bounded(256));
}

// What a load of file must leave: the visible cells row by row take the
// file's bytes as far as they reach; every other cell keeps its code.
CharMapGrid LoadedGrid(CharMapGrid map, const QByteArray& file) {
    const qsizetype reached = std::min<qsizetype>(file.size(), qsizetype{map.cols} * map.rows);
    // Rows break at the visible width, not at the stride: at 32 columns byte 40 lands at x 8, y 1.
    for (qsizetype i = 0; i < reached; ++i)
        SetCell(map, static_cast<int>(i % map.cols), static_cast<int>(i / map.cols),
                static_cast<std::uint8_t>(file[i]));
    return map;
}

void AddPresetRows() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    for (const MapPreset& preset : kMapPresets)
        QTest::addRow("%dx%d", preset.cols, preset.rows) << preset.cols << preset.rows;
}

}  // namespace

class MapFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The fixed seed makes a full run repeatable, but the tests draw from it in turn, so a test
    // run alone may see other codes.
    QRandomGenerator random_{11};

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Folder() const { return dir_.path() + QLatin1Char('/'); }
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    AppState RandomState(int cols, int rows) {
        AppState state;
        FillRandom(state.doc.map, random_);
        SetVisibleSize(state.doc.map, cols, rows);
        // Only a marker, never opened: the tests look for it in the dialog request, or check that
        // it is unchanged afterwards.
        SetLastDirectory(state, QStringLiteral("/start/"));
        return state;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so a test can compare the
    // full folder listing. QFile::remove refuses folders, so a test that left one behind would
    // make the next init fail.
    void init() {
        QVERIFY(dir_.isValid());
        for (const QString& name : Entries()) QVERIFY(QFile::remove(Path(name)));
    }

    void savesVisibleCellsAndRoundTrips_data() { AddPresetRows(); }
    void savesVisibleCellsAndRoundTrips() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        AppState saved = RandomState(cols, rows);
        ScriptedDialogs dialogs;
        dialogs.AnswerWith(Path("screen"));
        SaveMapFile(saved, dialogs);

        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.requests[0] ==
                (ScriptedDialogs::Request{ScriptedDialogs::Kind::Save, "Please choose file to save", "/start/",
                                          "Character map (*.map)|*.map", 0}));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(Entries(), QStringList{"screen.map"});
        const QByteArray file = ReadBytes(Path("screen.map"));
        QCOMPARE(file.size(), cols * rows);
        QCOMPARE(file, VisibleCells(saved.doc.map));
        QCOMPARE(LastDirectory(saved), Folder());

        // random_ has moved on, so this grid starts out different from the saved one, and a load
        // that did nothing would not pass.
        AppState loaded = RandomState(cols, rows);
        const CharMapGrid expected = LoadedGrid(loaded.doc.map, file);
        QVERIFY(LoadMapFile(loaded, dialogs, Path("screen.map")));
        QVERIFY(loaded.doc.map.codes == expected.codes);
        QCOMPARE(VisibleCells(loaded.doc.map), VisibleCells(saved.doc.map));
    }

    void loadFillsRowByRow_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("size");
        // 960 bytes meet 768 visible cells: each 40 byte line wraps after 32, and the last 192
        // bytes are left out.
        QTest::newRow("40x24 screen shown at 32x24") << 32 << 24 << 960;
        QTest::newRow("100 bytes at 40x24") << 40 << 24 << 100;
        QTest::newRow("empty file") << 40 << 24 << 0;
        QTest::newRow("one byte at 64x30") << 64 << 30 << 1;
        QTest::newRow("longer than 80x50") << 80 << 50 << 5000;
    }
    void loadFillsRowByRow() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, size);
        QByteArray file = RandomBytes(random_, size);
        if (size > 0) file[0] = '\xff';  // codes above 127 must not turn negative
        QVERIFY(WriteBytes(Path("in.map"), file));
        AppState state = RandomState(cols, rows);
        const CharMapGrid expected = LoadedGrid(state.doc.map, file);
        ScriptedDialogs dialogs;

        QVERIFY(LoadMapFile(state, dialogs, Path("in.map")));
        QVERIFY(state.doc.map.codes == expected.codes);
        if (size > 0) QCOMPARE(CellAt(state.doc.map, 0, 0), 255);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(dialogs.requests.isEmpty());
        // A load by path asks nothing and leaves the remembered folder alone, while a save moves
        // it to the folder written to.
        QCOMPARE(state.lastDirectory, std::string("/start/"));
    }

    // Row by row within the visible width: 100 bytes at 40 x 24 fill rows 0
    // and 1 and the first 20 cells of row 2; hidden cells are not reached.
    void hundredBytesAtFortyColumns() {
        QByteArray file(100, '\0');
        // Each byte is its position counted from 1, so cell x, y must hold 40 * y + x + 1: x 39, y
        // 1 gives 80.
        for (int i = 0; i < file.size(); ++i) file[i] = char(i + 1);
        QVERIFY(WriteBytes(Path("in.map"), file));
        AppState state = RandomState(40, 24);
        const CharMapGrid before = state.doc.map;
        ScriptedDialogs dialogs;

        QVERIFY(LoadMapFile(state, dialogs, Path("in.map")));
        QCOMPARE(CellAt(state.doc.map, 0, 0), 1);
        QCOMPARE(CellAt(state.doc.map, 39, 0), 40);
        QCOMPARE(CellAt(state.doc.map, 0, 1), 41);
        QCOMPARE(CellAt(state.doc.map, 39, 1), 80);
        QCOMPARE(CellAt(state.doc.map, 19, 2), 100);
        QCOMPARE(CellAt(state.doc.map, 20, 2), CellAt(before, 20, 2));
        // x 40 is the first hidden cell of row 0; a load running along the stride would put 41
        // there.
        QCOMPARE(CellAt(state.doc.map, 40, 0), CellAt(before, 40, 0));
    }

    void saveAddsExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "screen"
                                      << "screen.map";
        QTest::newRow("upper case kept") << "SCREEN.MAP"
                                         << "SCREEN.MAP";
        QTest::newRow("short extension") << "s.ma"
                                         << "s.ma.map";
        QTest::newRow("font extension") << "s.fnt"
                                        << "s.fnt.map";
    }
    void saveAddsExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        AppState state = RandomState(40, 24);
        ScriptedDialogs dialogs;
        dialogs.AnswerWith(Path(typed));

        SaveMapFile(state, dialogs);
        QVERIFY(dialogs.messages.isEmpty());
        // The full listing also shows that nothing was left under the typed name.
        QCOMPARE(Entries(), QStringList{written});
        QCOMPARE(ReadBytes(Path(written)), VisibleCells(state.doc.map));
    }

    void saveCancelledChangesNothing() {
        AppState state = RandomState(40, 24);
        ScriptedDialogs dialogs;

        // With no answer scripted the dialog counts as cancelled, but the request is still
        // recorded.
        SaveMapFile(state, dialogs);
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(Entries().isEmpty());
        QCOMPARE(state.lastDirectory, std::string("/start/"));
    }

    void loadChangesExactlyTheFileCells_data() { AddSeedRows(); }
    void loadChangesExactlyTheFileCells() {
        QFETCH(quint32, seed);
        // A generator of its own makes the row depend on its seed alone, so a reported seed
        // repeats the failure.
        QRandomGenerator random(seed);
        for (const MapPreset& preset : kMapPresets) {
            for (int round = 0; round < 50; ++round) {
                const int cells = preset.cols * preset.rows;
                // bounded leaves out its upper end, so 960 cells give 0 to 1921 bytes: empty,
                // short, exact and overlong files can all come up.
                const QByteArray file = RandomBytes(random, random.bounded(2 * cells + 2));
                QVERIFY(WriteBytes(Path("random.map"), file));
                AppState state;
                FillRandom(state.doc.map, random);
                SetVisibleSize(state.doc.map, preset.cols, preset.rows);
                const CharMapGrid expected = LoadedGrid(state.doc.map, file);
                ScriptedDialogs dialogs;

                const bool loaded = LoadMapFile(state, dialogs, Path("random.map"));
                int firstDifference = 0;
                // Walks to the first wrong cell instead of comparing the arrays, so that the
                // message can name it. The limit is tested before the access, and if all cells
                // agree the index ends at the size.
                while (firstDifference < int(expected.codes.size()) &&
                       state.doc.map.codes[firstDifference] == expected.codes[firstDifference])
                    ++firstDifference;
                // The message divides by the stride, as the array is stored at full width whatever
                // the preset shows.
                QVERIFY2(loaded && firstDifference == int(expected.codes.size()) && dialogs.messages.isEmpty(),
                         qPrintable(QString("seed %1, %2 columns round %3: %4 bytes, first wrong cell x %5 y %6")
                                        .arg(seed)
                                        .arg(preset.cols)
                                        .arg(round)
                                        .arg(file.size())
                                        .arg(firstDifference % state.doc.map.stride)
                                        .arg(firstDifference / state.doc.map.stride)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(MapFileTest)
#include "test_map_file.moc"
