// Project files with real files and scripted dialogs, and the recent-files
// list in settings of the test's own.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app_state.h"
#include "charset_presets.h"
#include "file_fixtures.h"
#include "last_directory.h"
#include "project_file.h"
#include "project_format.h"
#include "recent_files.h"
#include "scripted_dialogs.h"

using namespace tilbex;

namespace {

// Exercises saving, loading and recognising project files on disk, and the stored list of recent
// files. A state built from a seed is either saved through SaveProjectFile or turned into bytes by
// ProjectBytes, so that saving and loading are each checked without the other. ScriptedDialogs
// supplies the answers a user would give and records requests and messages, which the tests
// compare whole. The tests share one temporary folder and the settings, which init() prepares
// before each of them.
AppState WorkState(quint32 seed) {
    QRandomGenerator random(seed);
    AppState state;
    FillRandom(state.doc.glyphs, random);
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) SetCell(state.doc.map, x, y, std::int32_t(random.bounded(256)));
    SetVisibleSize(state.doc.map, 64, 30);
    LoadPreset(state.doc, *FindPresetByName("atari-xl"));
    state.mapZoom = 3;
    // The save test expects this folder in the dialog's request, and the load test expects it to
    // be replaced.
    SetLastDirectory(state, QStringLiteral("/start/"));
    return state;
}

QByteArray ProjectBytes(const AppState& state) {
    // Only the document and the zoom go in; the project path and the last directory are not part
    // of the expected bytes.
    const std::vector<std::uint8_t> bytes = WriteProject({state.doc, state.mapZoom, {}});
    // This constructor copies the bytes, so the result outlives the local vector.
    return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())};
}

}  // namespace

class ProjectFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }
    // QDir sorts by name ignoring case unless told otherwise, so expected lists must be in that
    // order.
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

private slots:
    void init() {
        // Has to come before Entries(): an invalid folder has an empty path, which QDir takes as
        // the current folder. A failure here also keeps the test itself from running.
        QVERIFY(dir_.isValid());
        for (const QString& name : Entries())
            QVERIFY(QDir(Path(name)).removeRecursively() || QFile::remove(Path(name)));
        IsolateSettings();
    }

    void saveAsksOnceThenWritesTheSameFile() {
        AppState state = WorkState(1);
        ScriptedDialogs dialogs;
        // The answer has no extension, so the returned path shows that .tilbex is added.
        dialogs.AnswerWith(Path("work"));
        QCOMPARE(SaveProjectFile(state, dialogs, false), Path("work.tilbex"));
        QCOMPARE(dialogs.requests.size(), 1);
        // The inner parentheses keep the macro from splitting the braced values at their commas.
        QVERIFY(dialogs.requests[0] ==
                (ScriptedDialogs::Request{ScriptedDialogs::Kind::Save, "Save project", "/start/",
                                          "tilbex project (*.tilbex)|*.tilbex", 0, "untitled.tilbex"}));
        const QByteArray first = ReadBytes(Path("work.tilbex"));
        QCOMPARE(first, ProjectBytes(state));

        // The second save asks nothing and gives the same bytes.
        QCOMPARE(SaveProjectFile(state, dialogs, false), Path("work.tilbex"));
        // Still one request: the path kept from the first save is used again.
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(ReadBytes(Path("work.tilbex")), first);

        // Save as asks again; a name ending in .TILBEX keeps it.
        dialogs.AnswerWith(Path("COPY.TILBEX"));
        QCOMPARE(SaveProjectFile(state, dialogs, true), Path("COPY.TILBEX"));
        QCOMPARE(dialogs.requests.size(), 2);
        QCOMPARE(ReadBytes(Path("COPY.TILBEX")), first);
        QCOMPARE(QString::fromStdString(state.projectPath), Path("COPY.TILBEX"));
        QVERIFY(dialogs.messages.isEmpty());

        // Cancelled: nothing is written and the project stays the same.
        QVERIFY(SaveProjectFile(state, dialogs, true).isEmpty());
        // No answer was queued for this third request, which counts as cancelling.
        QCOMPARE(QString::fromStdString(state.projectPath), Path("COPY.TILBEX"));
        QCOMPARE(Entries(), (QStringList{"COPY.TILBEX", "work.tilbex"}));
    }

    void failedSaveKeepsTheOldFile() {
        AppState state = WorkState(2);
        ScriptedDialogs dialogs;
        // A folder of that name makes opening the file for writing fail.
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder.tilbex")));
        dialogs.AnswerWith(Path("folder.tilbex"));
        QVERIFY(SaveProjectFile(state, dialogs, false).isEmpty());
        QVERIFY(dialogs.messages ==
                (QList<ScriptedDialogs::Message>{{"Save file", "File Error:" + Path("folder.tilbex")}}));
        // A path that could not be written is not kept as the project's.
        QVERIFY(state.projectPath.empty());
    }

    void openReplacesTheWholeDocument() {
        const AppState saved = WorkState(3);
        QVERIFY(WriteBytes(Path("work.tilbex"), ProjectBytes(saved)));
        // Starts from a default state, so what matches afterwards was set by loading.
        AppState state;
        ScriptedDialogs dialogs;
        QVERIFY(LoadProjectFile(state, dialogs, Path("work.tilbex")));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(state.doc == saved.doc);
        QCOMPARE(state.mapZoom, 3);
        QCOMPARE(QString::fromStdString(state.projectPath), Path("work.tilbex"));
        // The folder of the opened file, with a closing slash, and not the "/start/" of the saved
        // state.
        QCOMPARE(LastDirectory(state), dir_.path() + QLatin1Char('/'));
    }

    void faultyProjectChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");  // empty: no file at all
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("what");
        // An empty last column means that the message is the path alone.
        QTest::newRow("missing") << "gone.tilbex" << QByteArray() << "No file" << QString();
        // Byte 3, counted from 1, is the g, where a quoted key or a closing brace should stand.
        QTest::newRow("not JSON") << "bad.tilbex" << QByteArray("{ glyphs") << "tilbex project"
                                  << "The file is not JSON: unterminated object at byte 3.";
        // Valid JSON of the right format but without glyphs or map, so the version must be refused
        // before their absence is reported.
        QTest::newRow("newer") << "new.tilbex" << QByteArray(R"({"format": "tilbex project", "version": 9})")
                               << "tilbex project"
                               << "The project is of version 9; this program reads version 3 and older.";
    }

    void faultyProjectChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        QFETCH(QString, what);
        if (!file.isEmpty()) QVERIFY(WriteBytes(Path(name), file));
        AppState state = WorkState(4);
        // A full copy, taken before loading, to compare the fields with afterwards.
        const AppState before = state;
        ScriptedDialogs dialogs;
        QVERIFY(!LoadProjectFile(state, dialogs, Path(name)));
        // With a reason, the message is the reason, a line break and the path.
        const QString text = what.isEmpty() ? Path(name) : what + QLatin1Char('\n') + Path(name);
        QVERIFY(dialogs.messages == (QList<ScriptedDialogs::Message>{{title, text}}));
        QVERIFY(state.doc == before.doc);
        QCOMPARE(state.mapZoom, before.mapZoom);
        QCOMPARE(state.lastDirectory, before.lastDirectory);
        QVERIFY(state.projectPath.empty());
    }

    void projectsAreKnownByNameOrContents() {
        QVERIFY(WriteBytes(Path("work.json"), ProjectBytes(WorkState(5))));
        // Starts like a JSON object but is no project, so the first byte alone must not decide.
        QVERIFY(WriteBytes(Path("font.fnt"), QByteArray(768, '{')));
        QVERIFY(IsProjectFile(Path("work.json")));
        // The extension is enough in either case of letters, even when there is no file to read.
        QVERIFY(IsProjectFile(Path("missing.TILBEX")));
        QVERIFY(!IsProjectFile(Path("font.fnt")));
        QVERIFY(!IsProjectFile(Path("missing.fnt")));
        QVERIFY(!IsProjectFile(dir_.path()));
    }

    void recentFilesNewestFirst() {
        for (int i = 0; i < 12; ++i) RememberRecentFile(Path(QStringLiteral("f%1.fnt").arg(i)), QStringLiteral("raw"));
        // Remembering a path again moves it to the front with its new format instead of adding a
        // second entry.
        RememberRecentFile(Path("f5.fnt"), QStringLiteral("psf"));
        std::vector<RecentFile> files = RecentFiles();
        QCOMPARE(int(files.size()), kMaxRecentFiles);
        QVERIFY(files[0] == (RecentFile{Path("f5.fnt"), "psf"}));
        QVERIFY(files[1] == (RecentFile{Path("f11.fnt"), "raw"}));
        // Of f0 to f11 the limit of ten dropped f0 and f1. With f5 in front the rest run f11 to f6
        // and f4 to f2, so f2 is last; a second f5 would have pushed it out.
        QVERIFY(files[9] == (RecentFile{Path("f2.fnt"), "raw"}));

        ForgetRecentFile(Path("f11.fnt"));
        files = RecentFiles();
        QCOMPARE(int(files.size()), 9);
        // f10 moves up into the place of the forgotten f11.
        QCOMPARE(files[1].path, Path("f10.fnt"));
        ClearRecentFiles();
        QVERIFY(RecentFiles().empty());
    }

    // The list holds where the file is, whatever folder the program runs in
    // next time.
    void recentFilesAreAbsolute() {
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        RememberRecentFile(QStringLiteral("work.tilbex"), QString::fromLatin1(kRecentProject));
        // Goes back before reading the list, so that a path stored as relative would not match,
        // and a failing check leaves the working folder as it was.
        QVERIFY(QDir::setCurrent(current));
        QCOMPARE(RecentFiles().front().path, Path("work.tilbex"));
    }
};

// The dialogs are scripted, so the tests run without a display.
QTEST_GUILESS_MAIN(ProjectFileTest)
#include "test_project_file.moc"
