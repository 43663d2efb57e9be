// Projects in the running editor: saved with the File items and keys,
// opened from the Open dialog, a drop, the command line and Open recent,
// each open one undo step that the map window follows.

#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include "charset_presets.h"
#include "format_file.h"
#include "project_format.h"
#include "recent_files.h"
#include "undo_fixture.h"

using namespace tilbex;

namespace {

QByteArray ToBytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())};
}

// A project unlike the fixture's start: other glyphs, the ZX Spectrum's
// colours and codes, a 64 x 30 map at 2x.
Project OtherProject() {
    Project project;
    LoadPreset(project.document, *FindPresetByName("zx-spectrum"));
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) SetCell(project.document.map, x, y, 0x41);
    SetVisibleSize(project.document.map, 64, 30);
    project.zoom = 2;
    return project;
}

QString ItemText(EditorFixture& f, CommandId command) {
    return FindMenuAction(*f.mainWindow().menuBar(), command)->text();
}

}  // namespace

class ProjectsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<UndoFixture> f_;

    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QString WriteOtherProject(const char* name) {
        const QString path = Path(name);
        if (!WriteBytes(path, ToBytes(WriteProject(OtherProject())))) qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // The Open dialog answered with path and its last filter, the project's,
    // after the font, map and format filters.
    void OpenWithProjectFilter(const QString& path) {
        const int filter = 2 + int(OpenFormats().size());
        f_->dialogs.AnswerWith(path, filter);
        f_->choose(CommandId::Open);
        const QString filters = f_->dialogs.requests.back().filters;
        QVERIFY(filters.endsWith(QStringLiteral("|tilbex project (*.tilbex)|*.tilbex")));
        QCOMPARE(filters.count(QLatin1Char('|')), 2 * filter + 1);
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        f_ = std::make_unique<UndoFixture>(Path("none.fnt"));
        f_->dialogs.messages.clear();
    }
    void cleanup() { f_.reset(); }

    // The session of a user: glyphs edited, a built-in set, a map size and
    // zoom, typing on the map, saved with Ctrl+S, and the next run started
    // with the project shows all of it again.
    void savedProjectStartsTheNextRun() {
        f_->choose(CharsetItem("c64-caps"));
        Press(f_->glyphCanvas(), Qt::LeftButton, QPoint(8, 8));
        Release(f_->glyphCanvas(), Qt::LeftButton, QPoint(8, 8));
        f_->choose(CommandId::MapZx);
        f_->choose(CommandId::MapZoom3x);
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        QTest::keyClicks(&f_->mapWindow(), QStringLiteral("HELLO"));
        const Document saved = f_->state.doc;
        QCOMPARE(CellAt(saved.map, 0, 0), 8);  // "H" as a C64 screen code

        f_->dialogs.AnswerWith(Path("work"));
        f_->activateMain();
        f_->key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f_->dialogs.requests.size(), 1);
        const QByteArray file = ReadBytes(Path("work.tilbex"));
        QVERIFY(!file.isEmpty());
        // The second save writes the same file without asking.
        f_->key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f_->dialogs.requests.size(), 1);
        QCOMPARE(ReadBytes(Path("work.tilbex")), file);
        QVERIFY(f_->dialogs.messages.isEmpty());

        f_.reset();
        EditorFixture next({Path("work.tilbex")});
        QVERIFY(next.dialogs.messages.isEmpty());
        QVERIFY(next.state.doc == saved);
        QCOMPARE(next.state.mapZoom, 3);
        QVERIFY(next.state.history.steps.empty());
        QTRY_VERIFY(next.mapWindow().isVisible());
        QCOMPARE(next.mapWindow().size(), QSize(3 * 256, 3 * 192));
        QVERIFY(FindMenuAction(*next.mainWindow().menuBar(), CommandId::MapZoom3x)->isChecked());
        QVERIFY(!FindMenuAction(*next.mainWindow().menuBar(), CommandId::MapZoom1x)->isChecked());
        QCOMPARE(next.mapCanvas().picture().pixel(0, 0), ToRgb(saved.colors.paper));
        QCOMPARE(ItemText(next, CommandId::RecentFile1), "&1 " + Path("work.tilbex"));
        // Typing goes on in the C64's codes, and Ctrl+S saves where the run
        // started.
        next.mapWindow().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&next.mapWindow()));
        QTest::keyClicks(&next.mapWindow(), QStringLiteral("A"));
        QCOMPARE(CellAt(next.state.doc.map, 0, 0), 1);
        QTest::keyClick(&next.mapWindow(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(next.dialogs.requests.isEmpty());
        QVERIFY(ReadBytes(Path("work.tilbex")) != file);
    }

    void openProjectIsOneUndoStep() {
        const Document before = f_->state.doc;
        const QString path = WriteOtherProject("other.tilbex");
        OpenWithProjectFilter(path);
        QVERIFY(f_->dialogs.messages.isEmpty());
        QVERIFY(f_->state.doc == OtherProject().document);
        // At 2x the 64 x 30 map is wider than the test's screen, which the
        // window then scrolls.
        QCOMPARE(f_->mapCanvas().size(), QSize(2 * 512, 2 * 240));
        QVERIFY(f_->mapWindow().screen()->availableGeometry().contains(f_->mapWindow().frameGeometry()));
        QVERIFY(f_->viewsShowTheState());
        QCOMPARE(f_->undoItem().text(), QStringLiteral("Undo Open project\tCtrl+Z"));

        f_->undoKey();
        QVERIFY(f_->state.doc == before);
        QCOMPARE(f_->mapWindow().size(), QSize(2 * 320, 2 * 192));
        QVERIFY(f_->viewsShowTheState());
        // The document undone to is not the opened file's: Ctrl+S asks for
        // a name rather than writing it over that file.
        const QByteArray opened = ReadBytes(path);
        f_->dialogs.AnswerWith(Path("elsewhere"));
        f_->activateMain();
        f_->key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f_->dialogs.requests.size(), 2);
        QCOMPARE(ReadBytes(path), opened);
        QVERIFY(!ReadBytes(Path("elsewhere.tilbex")).isEmpty());
        f_->redoKey();
        QVERIFY(f_->state.doc == OtherProject().document);
        // At 2x the 64 x 30 map is wider than the test's screen, which the
        // window then scrolls.
        QCOMPARE(f_->mapCanvas().size(), QSize(2 * 512, 2 * 240));
        QVERIFY(f_->mapWindow().screen()->availableGeometry().contains(f_->mapWindow().frameGeometry()));
    }

    void faultyProjectChangesNothing() {
        const QString path = Path("bad.tilbex");
        QVERIFY(WriteBytes(path, R"({"format": "tilbex project", "version": 1, "glyphs": []})"));
        const Document before = f_->state.doc;
        const std::size_t steps = f_->state.history.steps.size();
        const QSize mapSize = f_->mapWindow().size();
        OpenWithProjectFilter(path);
        QVERIFY(f_->dialogs.messages ==
                (QList<ScriptedDialogs::Message>{{"tilbex project", "The glyphs are 0 strings, not 256.\n" + path}}));
        QVERIFY(f_->state.doc == before);
        QCOMPARE(f_->state.history.steps.size(), steps);
        QCOMPARE(f_->mapWindow().size(), mapSize);
        QVERIFY(RecentFiles().empty());
    }

    // A project opens from a drop and from the command line whatever its
    // name, by its contents.
    void projectsAreKnownByContents() {
        const QString path = WriteOtherProject("other.json");
        SendDrop(f_->charsetCanvas(), {QUrl::fromLocalFile(path)});
        QTRY_VERIFY(f_->state.doc == OtherProject().document);
        QCOMPARE(f_->undoItem().text(), QStringLiteral("Undo Open project\tCtrl+Z"));
        // Chosen under Open's font filter, it opens as a project too.
        f_->undoKey();
        f_->dialogs.AnswerWith(path, 0);
        f_->choose(CommandId::Open);
        QVERIFY(f_->state.doc == OtherProject().document);
        QVERIFY(f_->dialogs.messages.isEmpty());
        f_.reset();
        EditorFixture started({path});
        QVERIFY(started.state.doc == OtherProject().document);
        QCOMPARE(started.state.mapZoom, 2);
    }

    void openRecentReopensAndForgets() {
        const QString project = WriteOtherProject("other.tilbex");
        const QString font = Path("font.fnt");
        QVERIFY(WriteBytes(font, PatternedFont()));
        OpenWithProjectFilter(project);
        f_->state.cursor.code = 0;
        f_->dialogs.AnswerWith(font, 0);
        f_->choose(CommandId::Open);
        QCOMPARE(ItemText(*f_, CommandId::RecentFile1), "&1 " + font);
        QCOMPARE(ItemText(*f_, CommandId::RecentFile2), "&2 " + project);
        QVERIFY(!FindMenuAction(*f_->mainWindow().menuBar(), CommandId::RecentFile3)->isVisible());

        // The project again, as a project: the newest entry now.
        f_->choose(CommandId::RecentFile2);
        QVERIFY(f_->state.doc == OtherProject().document);
        QCOMPARE(ItemText(*f_, CommandId::RecentFile1), "&1 " + project);
        // The font again, as the raw font it was opened as.
        f_->choose(CommandId::RecentFile2);
        QCOMPARE(TableBytes(f_->state.doc.glyphs), PatternedFont());

        QVERIFY(QFile::remove(project));
        f_->dialogs.messages.clear();
        f_->choose(CommandId::RecentFile2);
        QVERIFY(f_->dialogs.messages == (QList<ScriptedDialogs::Message>{{"No file", project}}));
        QCOMPARE(RecentFiles().size(), std::size_t{1});
        QVERIFY(!FindMenuAction(*f_->mainWindow().menuBar(), CommandId::RecentFile2)->isVisible());

        f_->choose(CommandId::ClearRecentFiles);
        QVERIFY(RecentFiles().empty());
        QVERIFY(!FindMenuAction(*f_->mainWindow().menuBar(), CommandId::RecentFile1)->isVisible());
        QVERIFY(!FindMenuAction(*f_->mainWindow().menuBar(), CommandId::ClearRecentFiles)->isEnabled());
    }
};

QTEST_MAIN(ProjectsTest)
#include "test_projects.moc"
