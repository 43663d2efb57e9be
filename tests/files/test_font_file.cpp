/*
 * Checks how a font file maps onto the glyph table: loading and saving both start at the cursor's
 * code, with 8 bytes to a glyph. A load takes as much as fits before the table ends, whereas a
 * save that would run past the end is refused before any dialog opens. The tests put random bytes
 * in a temporary folder and in the table, call LoadFontFile or SaveFontFile with scripted dialogs,
 * and compare the whole table or file with bytes worked out on their own. The last test repeats
 * the load check with random codes and file lengths.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app_state.h"
#include "file_fixtures.h"
#include "font_file.h"
#include "last_directory.h"
#include "scripted_dialogs.h"

using namespace tilbex;

namespace {

const QString kFontFilter = QStringLiteral("Font (*.fnt)|*.fnt");

// The request a font save must make, compared field by field. The folder is the last directory as
// it stood before the save.
ScriptedDialogs::Request SaveRequest(const QString& folder) {
    return {ScriptedDialogs::Kind::Save, QStringLiteral("Please choose file to save"), folder, kFontFilter, 0};
}

}  // namespace

class FontFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // A fixed seed, so these rows use the same bytes on every run. The random range test has its
    // own generator.
    QRandomGenerator random_{7};

    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Ends in a slash because that is the form in which LastDirectory returns a folder.
    QString Folder() const { return dir_.path() + QLatin1Char('/'); }
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // The code is the glyph at which a load or save starts, so its first byte in the table is 8 *
    // code.
    AppState RandomState(int code) {
        AppState state;
        FillRandom(state.doc.glyphs, random_);
        state.cursor.code = static_cast<CharCode>(code);
        SetLastDirectory(state, QStringLiteral("/start/"));
        return state;
    }

private slots:
    // Runs before every data row, so a test can take whatever Entries lists as its own work.
    // QFile::remove is enough because the tests here create only plain files.
    void init() {
        QVERIFY(dir_.isValid());
        for (const QString& name : Entries()) QVERIFY(QFile::remove(Path(name)));
    }

    // "taken" is the smaller of the file size and the room from the code to the end of the table.
    // At code 200 there are 56 glyphs left, so 56 * 8 = 448 of the 2048 bytes are used. A file may
    // also end inside a glyph: 13 bytes at code 7 fill that glyph and 5 rows of the next.
    void loadsAtCurrentCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("taken");
        QTest::newRow("ZX set at 32") << 32 << 768 << 768;
        QTest::newRow("whole set at 200 stops at glyph 255") << 200 << 2048 << 448;
        QTest::newRow("3 rows of glyph 255") << 255 << 3 << 3;
        QTest::newRow("oversized file at 0") << 0 << 5000 << 2048;
        QTest::newRow("part of a glyph") << 7 << 13 << 13;
    }
    void loadsAtCurrentCode() {
        QFETCH(int, code);
        QFETCH(int, size);
        QFETCH(int, taken);
        const QByteArray file = RandomBytes(random_, size);
        QVERIFY(WriteBytes(Path("in.fnt"), file));
        AppState state = RandomState(code);
        QByteArray expected = TableBytes(state.doc.glyphs);
        // Replaces exactly as many bytes as it removes, so the table keeps its length and all
        // bytes outside the range must stay as they were.
        expected.replace(8 * code, taken, file.left(taken));
        ScriptedDialogs dialogs;

        QVERIFY(LoadFontFile(state, dialogs, Path("in.fnt")));
        QCOMPARE(TableBytes(state.doc.glyphs), expected);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(dialogs.requests.isEmpty());
        QCOMPARE(LastDirectory(state), Folder());
    }

    // A save fits when 8 * code + count is at most 2048. For 1024 bytes, code 128 gives 1024 +
    // 1024 = 2048 and just fits, while code 129 gives 2056 and does not.
    void saveChecksRoomFromCode_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("fits");
        QTest::newRow("Atari set at 129") << 1024 << 129 << false;
        QTest::newRow("Atari set at 128") << 1024 << 128 << true;
        QTest::newRow("ZX set at 160") << 768 << 160 << true;
        QTest::newRow("ZX set at 161") << 768 << 161 << false;
        QTest::newRow("whole set at 0") << 2048 << 0 << true;
        QTest::newRow("whole set at 1") << 2048 << 1 << false;
    }
    void saveChecksRoomFromCode() {
        QFETCH(int, count);
        QFETCH(int, code);
        QFETCH(bool, fits);
        AppState state = RandomState(code);
        const AppState before = state;
        ScriptedDialogs dialogs;
        dialogs.AnswerWith(Path("out.fnt"));

        SaveFontFile(state, dialogs, count);
        QVERIFY(state.doc.glyphs == before.doc.glyphs);
        // The size check comes before the dialog: the queued answer stays unused, no file appears
        // and the last directory is kept.
        if (!fits) {
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages[0], (ScriptedDialogs::Message{"Save File", "out of size"}));
            QVERIFY(dialogs.requests.isEmpty());
            QVERIFY(Entries().isEmpty());
            QCOMPARE(state.lastDirectory, before.lastDirectory);
            return;
        }
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.requests[0] == SaveRequest("/start/"));
        QCOMPARE(ReadBytes(Path("out.fnt")), TableBytes(state.doc.glyphs, 8 * code, count));
        QCOMPARE(LastDirectory(state), Folder());
    }

    // The extension is added unless the name already ends in .fnt in upper, lower or mixed case,
    // and a name that has it keeps its spelling. Another extension is kept as part of the name, so
    // "x.map" becomes "x.map.fnt".
    void saveAddsExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "font"
                                      << "font.fnt";
        QTest::newRow("upper case kept") << "FONT.FNT"
                                         << "FONT.FNT";
        QTest::newRow("mixed case kept") << "Zx.Fnt"
                                         << "Zx.Fnt";
        QTest::newRow("short extension") << "x.fn"
                                         << "x.fn.fnt";
        QTest::newRow("other extension") << "x.map"
                                         << "x.map.fnt";
        // Three characters cannot hold the four of ".fnt", so a comparison of the name's end must
        // cope with a shorter name.
        QTest::newRow("name shorter than the extension") << "fnt"
                                                         << "fnt.fnt";
    }
    void saveAddsExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        AppState state = RandomState(0);
        ScriptedDialogs dialogs;
        dialogs.AnswerWith(Path(typed));

        SaveFontFile(state, dialogs, 2048);
        QVERIFY(dialogs.messages.isEmpty());
        // A list of exactly one name also shows that nothing was written under the name as typed.
        QCOMPARE(Entries(), QStringList{written});
        QCOMPARE(ReadBytes(Path(written)), TableBytes(state.doc.glyphs));
    }

    void saveCancelledChangesNothing() {
        QVERIFY(WriteBytes(Path("font.fnt"), "old"));
        AppState state = RandomState(0);
        const AppState before = state;
        // No answer is queued, which the scripted dialogs treat as a cancelled dialog.
        ScriptedDialogs dialogs;

        SaveFontFile(state, dialogs, 2048);
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(Entries(), QStringList{"font.fnt"});
        QCOMPARE(ReadBytes(Path("font.fnt")), QByteArray("old"));
        QCOMPARE(state.lastDirectory, before.lastDirectory);
    }

    // Saving over a longer file must leave exactly the new set behind.
    void wholeSetRoundTrips() {
        QVERIFY(WriteBytes(Path("set.fnt"), RandomBytes(random_, 5000)));
        AppState saved = RandomState(0);
        ScriptedDialogs dialogs;
        dialogs.AnswerWith(Path("set.fnt"));
        SaveFontFile(saved, dialogs, 2048);
        // The size needs its own check, because a load stops after 2048 bytes and would not notice
        // old bytes left behind them.
        QCOMPARE(QFileInfo(Path("set.fnt")).size(), 2048);

        AppState loaded = RandomState(0);
        QVERIFY(LoadFontFile(loaded, dialogs, Path("set.fnt")));
        QVERIFY(loaded.doc.glyphs == saved.doc.glyphs);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Any file at any code: exactly the bytes from the anchor to the end of
    // the file or of glyph 255 change, and to the file's bytes.
    void loadChangesExactlyTheFileRange_data() { AddSeedRows(); }
    void loadChangesExactlyTheFileRange() {
        QFETCH(quint32, seed);
        // Everything random below comes from this row's seed alone, so the same seed repeats the
        // same rounds.
        QRandomGenerator random(seed);
        for (int round = 0; round < 300; ++round) {
            const int code = random.bounded(256);
            // Lengths run from 0 to 5000, covering empty files and files longer than the table.
            const QByteArray file = RandomBytes(random, random.bounded(5001));
            QVERIFY(WriteBytes(Path("random.fnt"), file));
            AppState state;
            FillRandom(state.doc.glyphs, random);
            state.cursor.code = static_cast<CharCode>(code);
            // At code 250, for example, 2048 - 2000 = 48 bytes are left, so a longer file is cut
            // to 48. An empty file gives 0 and leaves the expected table unchanged.
            const qsizetype taken = std::min<qsizetype>(file.size(), kTableBytes - 8 * code);
            QByteArray expected = TableBytes(state.doc.glyphs);
            expected.replace(8 * code, taken, file.left(taken));
            ScriptedDialogs dialogs;

            const bool loaded = LoadFontFile(state, dialogs, Path("random.fnt"));
            const QByteArray actual = TableBytes(state.doc.glyphs);
            // Ends at kTableBytes when the tables agree, and otherwise at the first wrong byte,
            // which goes into the failure text.
            qsizetype firstDifference = 0;
            while (firstDifference < kTableBytes && actual[firstDifference] == expected[firstDifference])
                ++firstDifference;
            // An empty file must make the load return false with one message. Any other length
            // must load without a message.
            QVERIFY2(firstDifference == kTableBytes && loaded == !file.isEmpty() &&
                         dialogs.messages.size() == (file.isEmpty() ? 1 : 0),
                     qPrintable(QString("seed %1 round %2: %3 bytes at code %4, first wrong byte %5")
                                    .arg(seed)
                                    .arg(round)
                                    .arg(file.size())
                                    .arg(code)
                                    .arg(firstDifference)));
        }
    }
};

QTEST_GUILESS_MAIN(FontFileTest)
#include "test_font_file.moc"
