#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <functional>

#include "app_state.h"
#include "file_fixtures.h"
#include "font_file.h"
#include "format_file.h"
#include "last_directory.h"
#include "map_file.h"
#include "project_file.h"
#include "scripted_dialogs.h"

using namespace tilbex;

namespace {

// Picks the pair of functions under test: LoadFontFile and SaveFontFile, or LoadMapFile and
// SaveMapFile.
enum class Format { Font, Map };
// States of a path that MakeFault can set up. Empty is a file of no bytes, which the font loader
// must report and the map loader must accept.
enum class Fault { Folder, Missing, Empty, Fifo, Unreadable, ShorterThanReported, ReadFails, SeveralDropped };

// Differs from the 0 and 1 with which RunInChild ends a finished body, so the parent can tell
// "could not set this up" from a failed check.
constexpr int kChildSkipped = 77;

// Runs body in a forked copy of the test, so it may lower its limits or drop
// privileges without affecting the test itself; a hang ends in SIGALRM
// instead of stalling the suite. QtTest checks inside body fail the child.
// Returns the child's exit code, or minus the signal that ended it.
int RunInChild(const std::function<void()>& body) {
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        body();
        // The child must end here, or it would return into the test and run the remaining rows a
        // second time. _exit also leaves out the exit handlers and static destructors, which are
        // the parent's to run.
        _exit(QTest::currentTestFailed() ? 1 : 0);
    }
    int status = 0;
    // Lies far below any negated signal number, so a failed fork or wait is not mistaken for a
    // killed child. A child stopped by the alarm gives -SIGALRM instead.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Root reads files whatever their mode, so an unreadable file can only be
// shown to an ordinary user; the child becomes "nobody" for that.
bool DropRootPrivileges() {
    // An ordinary user is already bound by file modes, so there is nothing to drop and the test
    // can go on.
    if (geteuid() != 0) return true;
    // The user id has to go last: without root the process may no longer change its groups or its
    // group id.
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

// Every entry below folder with the bytes of each file, to show that a failed
// save neither touched an old file nor left a temporary one behind.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
    QMap<QString, QByteArray> entries;
    // System brings in entries such as FIFOs, and Hidden brings in dot files, so a leftover
    // temporary file shows up whatever its name.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get a fixed marker in place of contents, so a folder replaced by a file, or the
        // reverse, changes the snapshot.
        entries[path] = it.fileInfo().isDir() ? QByteArray("<folder>") : ReadBytes(path);
    }
    return entries;
}

// The data memory the process takes now, from the kernel's own count.
rlim_t DataBytesInUse() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:")) return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) << 10;
    return 0;
}

// Fills all glyphs and all map cells, the ones outside the 40 by 24 view included, so a stray
// write anywhere is likely to show. The last directory is set to a value that differs from the
// test folder, which makes an unwanted update visible. Tests that save or load a whole font set
// the code back to 0 afterwards.
AppState RandomState(QRandomGenerator& random) {
    AppState state;
    FillRandom(state.doc.glyphs, random);
    for (auto& cell : state.doc.map.codes) cell = static_cast<std::uint8_t>(random.bounded(256));
    SetVisibleSize(state.doc.map, 40, 24);
    state.cursor.code = 32;
    SetLastDirectory(state, QStringLiteral("/start/"));
    return state;
}

}  // namespace

class FileFaultsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The fixed seed gives the same bytes on every run. Numbers drawn inside a child advance only
    // the child's copy of the generator.
    QRandomGenerator random_{3};

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Makes the fault on disk and returns the path to load, or an empty path
    // when this system cannot show it.
    QString MakeFault(Fault fault) {
        switch (fault) {
            case Fault::Folder:
                return QDir(dir_.path()).mkpath("folder.fnt") ? Path("folder.fnt") : QString();
            case Fault::Missing:
                return Path("missing.fnt");
            case Fault::Empty:
                return WriteBytes(Path("empty.fnt"), {}) ? Path("empty.fnt") : QString();
            case Fault::Fifo:
                // Opening a FIFO to read blocks until somebody opens it to write, which nobody
                // does here. A loader that tries it is ended by the alarm in RunInChild.
                return mkfifo(QFile::encodeName(Path("fifo.fnt")).constData(), 0644) == 0 ? Path("fifo.fnt")
                                                                                          : QString();
            case Fault::Unreadable:
                // The file gets 2048 bytes before its permissions are taken away, so it cannot be
                // mistaken for an empty one.
                return WriteBytes(Path("locked.fnt"), RandomBytes(random_, 2048)) &&
                               QFile::setPermissions(Path("locked.fnt"), {})
                           ? Path("locked.fnt")
                           : QString();
            case Fault::ShorterThanReported: {
                // Kernel attribute files report a page but hold a few bytes,
                // like a file cut short between the size query and the read.
                const QString path = QStringLiteral("/sys/devices/system/cpu/online");
                // The second condition keeps this apart from the Empty fault: some bytes must
                // arrive, but fewer than the size promised.
                return QFileInfo(path).size() > ReadBytes(path).size() && !ReadBytes(path).isEmpty() ? path : QString();
            }
            case Fault::ReadFails:
                // Opens fine, then every read at offset 0 fails with EIO.
                return QFileInfo::exists("/proc/self/mem") ? QStringLiteral("/proc/self/mem") : QString();
            case Fault::SeveralDropped:
                // Both files exist, but the two paths joined by a line break name no file. The
                // loader gets the whole text as one path and must report it as such.
                return WriteBytes(Path("a.fnt"), "a") && WriteBytes(Path("b.fnt"), "b")
                           ? Path("a.fnt") + QLatin1Char('\n') + Path("b.fnt")
                           : QString();
        }
        return {};
    }

private slots:
    // QtTest calls this before every data row. The folder is deleted with everything in it, since
    // rows leave subfolders and FIFOs behind as well as files, and is then made again under the
    // same path.
    void init() {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).removeRecursively());
        QVERIFY(QDir().mkpath(dir_.path()));
        // The unprivileged child must be able to look into the folder.
        QVERIFY(QFile::setPermissions(
            dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    }

    // An empty title marks a load that must succeed without a message. Otherwise the one message
    // has this title, and its text is the prefix followed by the path: font messages hold the bare
    // path, map messages put "unable to open:" before it.
    void loadFaultChangesNothing_data() {
        QTest::addColumn<Format>("format");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prefix");
        const QString open = QStringLiteral("Open File");
        const QString unable = QStringLiteral("unable to open:");
        QTest::newRow("font: folder") << Format::Font << Fault::Folder << "No file"
                                      << "";
        QTest::newRow("font: missing") << Format::Font << Fault::Missing << "No file"
                                       << "";
        QTest::newRow("font: empty") << Format::Font << Fault::Empty << "No file"
                                     << "";
        QTest::newRow("font: FIFO") << Format::Font << Fault::Fifo << "No file"
                                    << "";
        QTest::newRow("font: unreadable") << Format::Font << Fault::Unreadable << "Read error"
                                          << "";
        QTest::newRow("font: shorter than reported") << Format::Font << Fault::ShorterThanReported << "Read error"
                                                     << "";
        QTest::newRow("font: several files dropped") << Format::Font << Fault::SeveralDropped << "No file"
                                                     << "";
        QTest::newRow("map: folder") << Format::Map << Fault::Folder << open << unable;
        QTest::newRow("map: missing") << Format::Map << Fault::Missing << open << unable;
        // The one row where the load returns true: a map file without bytes is accepted and still
        // leaves the map and the last directory as they were.
        QTest::newRow("map: empty loads nothing") << Format::Map << Fault::Empty << ""
                                                  << "";
        QTest::newRow("map: FIFO") << Format::Map << Fault::Fifo << open << unable;
        QTest::newRow("map: unreadable") << Format::Map << Fault::Unreadable << open << unable;
        QTest::newRow("map: read fails") << Format::Map << Fault::ReadFails << open << unable;
    }
    void loadFaultChangesNothing() {
        QFETCH(Format, format);
        QFETCH(Fault, fault);
        QFETCH(QString, title);
        QFETCH(QString, prefix);
        const QString path = MakeFault(fault);
        // An empty path means the fault could not be made, so the row is skipped rather than
        // passed without having tested anything.
        if (path.isEmpty()) QSKIP("this system cannot make the fault");

        const int result = RunInChild([&] {
            // Runs before the loader opens the file, as root would read it despite its mode. The
            // body returns nothing, so the skip is reported through the exit code.
            if (fault == Fault::Unreadable && !DropRootPrivileges()) _exit(kChildSkipped);
            AppState state = RandomState(random_);
            const AppState before = state;
            ScriptedDialogs dialogs;
            const bool loaded =
                format == Format::Font ? LoadFontFile(state, dialogs, path) : LoadMapFile(state, dialogs, path);
            // These checks hold for every row, the accepted empty map included: no glyph, cell or
            // last directory may change, and a load that was given a path must not ask for one.
            QVERIFY(state.doc.glyphs == before.doc.glyphs);
            QVERIFY(state.doc.map.codes == before.doc.map.codes);
            QCOMPARE(state.lastDirectory, before.lastDirectory);
            QVERIFY(dialogs.requests.isEmpty());
            if (title.isEmpty()) {
                QVERIFY(loaded);
                QVERIFY(dialogs.messages.isEmpty());
                return;
            }
            QVERIFY(!loaded);
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages[0].title, title);
            QCOMPARE(dialogs.messages[0].text, prefix + path);
        });
        // The special results are looked at first, because the plain comparison with 0 would
        // report a skip or a hang only as a wrong number.
        if (result == kChildSkipped) QSKIP("cannot drop root privileges to make a file unreadable");
        QVERIFY2(result != -SIGALRM, "the load hung");
        QCOMPARE(result, 0);
    }

    // "typed" is the name the dialog returns and "written" the one the saver must use once the
    // extension is added: "folder" becomes "folder.fnt", which the test has made as a folder. The
    // limit of 1 << 20 bytes leaves room for either save, while 100 bytes stops both part-way.
    void failedSaveKeepsOldFile_data() {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<rlim_t>("sizeLimit");
        QTest::addColumn<bool>("saved");
        // Typed as rlim_t because QtTest requires the value streamed into a column to have exactly
        // the column's type.
        const rlim_t none = RLIM_INFINITY;
        QTest::newRow("font: within the size limit") << Format::Font << "old.fnt"
                                                     << "old.fnt" << rlim_t{1 << 20} << true;
        QTest::newRow("font: size limit hit part-way") << Format::Font << "old.fnt"
                                                       << "old.fnt" << rlim_t{100} << false;
        QTest::newRow("font: missing folder") << Format::Font << "missing/new"
                                              << "missing/new.fnt" << none << false;
        QTest::newRow("font: path is a folder") << Format::Font << "folder"
                                                << "folder.fnt" << none << false;
        QTest::newRow("map: within the size limit") << Format::Map << "old.doc.map"
                                                    << "old.doc.map" << rlim_t{1 << 20} << true;
        QTest::newRow("map: size limit hit part-way") << Format::Map << "old.doc.map"
                                                      << "old.doc.map" << rlim_t{100} << false;
        QTest::newRow("map: missing folder") << Format::Map << "missing/new"
                                             << "missing/new.map" << none << false;
        QTest::newRow("map: path is a folder") << Format::Map << "folder"
                                               << "folder.map" << none << false;
    }
    void failedSaveKeepsOldFile() {
        QFETCH(Format, format);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(rlim_t, sizeLimit);
        QFETCH(bool, saved);
        // Both old files are longer than what replaces them, 3000 against 2048 bytes and 5000
        // against 4000, so a save that left the old tail in place would fail the comparison.
        QVERIFY(WriteBytes(Path("old.fnt"), RandomBytes(random_, 3000)));
        QVERIFY(WriteBytes(Path("old.doc.map"), RandomBytes(random_, 5000)));
        QVERIFY(QDir(dir_.path()).mkpath("folder.fnt"));
        QVERIFY(QDir(dir_.path()).mkpath("folder.map"));
        const QMap<QString, QByteArray> before = Snapshot(dir_.path());
        AppState state = RandomState(random_);
        // 2048 bytes fill all 256 glyphs of 8 bytes, so they fit only from code 0. From any other
        // code the save would stop with a message before it reached the disk.
        state.cursor.code = 0;
        SetVisibleSize(state.doc.map, 80, 50);  // 4000 bytes, well past a small limit

        const int result = RunInChild([&] {
            // Past the limit a write fails with EFBIG instead of killing us.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{sizeLimit, sizeLimit};
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
            ScriptedDialogs dialogs;
            dialogs.AnswerWith(Path(typed));
            if (format == Format::Font)
                SaveFontFile(state, dialogs, 2048);
            else
                SaveMapFile(state, dialogs);
            // The last directory follows the path chosen in the dialog even when the write then
            // fails, as in the rows with a missing folder.
            QCOMPARE(LastDirectory(state), DirectoryPart(Path(typed)));
            if (saved) {
                QVERIFY(dialogs.messages.isEmpty());
                return;
            }
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages[0].title, QStringLiteral("Save file"));
            QCOMPARE(dialogs.messages[0].text, QStringLiteral("File Error:") + Path(written));
        });
        QCOMPARE(result, 0);

        // Starts from the old contents, so a failed save has to leave every entry as it was and a
        // good one may change a single entry. The parent's state still equals the one the child
        // saved, so the new bytes can be worked out here.
        QMap<QString, QByteArray> expected = before;
        if (saved)
            expected[Path(written)] = format == Format::Font ? TableBytes(state.doc.glyphs) : VisibleCells(state.doc.map);
        QVERIFY(Snapshot(dir_.path()) == expected);
    }

    // A folder that refuses new files (a shared folder, a mounted share) still
    // lets its writable files be saved: the file is then written in place.
    // A file that is itself read-only still fails, and so does a write in
    // place that hits the size limit part-way, which must not leave the old
    // file cut short, even when the old file is itself beyond the limit
    // (written before the limit was set), so that putting all of it back
    // would fail too.
    void saveIntoReadOnlyFolder_data() {
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<rlim_t>("sizeLimit");
        QTest::addColumn<bool>("saved");
        QTest::newRow("writable file") << true << 1000 << rlim_t{RLIM_INFINITY} << true;
        QTest::newRow("writable larger file") << true << 5000 << rlim_t{RLIM_INFINITY} << true;
        QTest::newRow("read-only file") << false << 1000 << rlim_t{RLIM_INFINITY} << false;
        QTest::newRow("writable file, size limit hit part-way") << true << 1000 << rlim_t{1500} << false;
        QTest::newRow("old file beyond the size limit") << true << 5000 << rlim_t{1500} << false;
        QTest::newRow("old file beyond the limit, new one within") << true << 5000 << rlim_t{3000} << true;
    }
    void saveIntoReadOnlyFolder() {
        QFETCH(bool, fileWritable);
        QFETCH(int, oldSize);
        QFETCH(rlim_t, sizeLimit);
        QFETCH(bool, saved);
        const QString folder = Path(QStringLiteral("shared"));
        const QString path = folder + QStringLiteral("/old.fnt");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray old = RandomBytes(random_, oldSize);
        QVERIFY(WriteBytes(path, old));
        const auto readAll = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto writeAll = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        QVERIFY(QFile::setPermissions(path, fileWritable ? readAll | writeAll : readAll));
        QVERIFY(QFile::setPermissions(folder, readAll | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        AppState state = RandomState(random_);
        state.cursor.code = 0;

        const int result = RunInChild([&] {
            if (!DropRootPrivileges()) _exit(kChildSkipped);
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{sizeLimit, sizeLimit};
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
            ScriptedDialogs dialogs;
            dialogs.AnswerWith(path);
            SaveFontFile(state, dialogs, 2048);
            if (saved) {
                QCOMPARE(dialogs.messages, QList<ScriptedDialogs::Message>{});
            } else {
                QCOMPARE(dialogs.messages.size(), 1);
                QCOMPARE(dialogs.messages[0].title, QStringLiteral("Save file"));
                QCOMPARE(dialogs.messages[0].text, QStringLiteral("File Error:") + path);
            }
        });
        QVERIFY(QFile::setPermissions(folder, readAll | writeAll | QFile::ExeOwner));
        if (result == kChildSkipped) QSKIP("cannot become an unprivileged user here");
        QCOMPARE(result, 0);
        QCOMPARE(ReadBytes(path), saved ? TableBytes(state.doc.glyphs) : old);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.fnt"});
    }

    // A raw font or map has no length of its own: one past 64 MiB (a disk
    // image, a memory dump) loads its first bytes in every way a font or a
    // map is read, and no read takes more than a few megabytes, whatever
    // the file's length.
    void oversizedRawFilesLoadTheirFirstBytes() {
        // Opens like JSON, so only its size tells it is no project.
        const QByteArray lead = "{" + RandomBytes(random_, 4999);
        const QString path = Path(QStringLiteral("huge.fnt"));
        QVERIFY(WriteBytes(path, lead));
        QVERIFY(QFile(path).resize((qint64{64} << 20) + 1));
        const int result = RunInChild([&] {
            const rlim_t inUse = DataBytesInUse();
            QVERIFY(inUse > 0);
            const rlimit limit{inUse + (rlim_t{16} << 20), RLIM_INFINITY};
            QCOMPARE(setrlimit(RLIMIT_DATA, &limit), 0);
            ScriptedDialogs dialogs;
            QVERIFY(!IsProjectFile(path));
            AppState state;
            state.cursor.code = 128;
            QVERIFY(LoadFontFile(state, dialogs, path));
            QCOMPARE(TableBytes(state.doc.glyphs, 1024, 1024), lead.left(1024));
            state.cursor.code = 0;
            QVERIFY(LoadDroppedFile(state, dialogs, path));
            QCOMPARE(TableBytes(state.doc.glyphs), lead.left(kTableBytes));
            state.cursor.code = 255;
            QVERIFY(ImportInput(state, dialogs, path, nullptr));
            QCOMPARE(TableBytes(state.doc.glyphs, 2040, 8), lead.left(8));
            SetVisibleSize(state.doc.map, 80, 50);
            QVERIFY(LoadMapFile(state, dialogs, path));
            QCOMPARE(VisibleCells(state.doc.map), lead.left(4000));
            QCOMPARE(dialogs.messages, QList<ScriptedDialogs::Message>{});
        });
        QCOMPARE(result, 0);
    }

    // Names as users give them: spaces, quotes and letters beyond ASCII in
    // both the folder and the file.
    void unusualNamesLoadAndSave() {
        const QString folder = Path(QStringLiteral("Meine \"Zeichensätze\" 'ß' Шрифт"));
        QVERIFY(QDir().mkpath(folder));
        AppState saved = RandomState(random_);
        saved.cursor.code = 0;
        ScriptedDialogs dialogs;
        // Answers are used up in order, the first by the font save and the second by the map save.
        // Neither name has an extension, so the loads below must add .fnt and .map to find the
        // files.
        dialogs.AnswerWith(folder + QStringLiteral("/Glyphen «ö» ü"));
        dialogs.AnswerWith(folder + QStringLiteral("/Bildschirm \"é\""));
        SaveFontFile(saved, dialogs, 2048);
        SaveMapFile(saved, dialogs);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(LastDirectory(saved), folder + QLatin1Char('/'));

        // Filled with fresh random bytes, so it can match the saved state only through what the
        // files hold.
        AppState loaded = RandomState(random_);
        loaded.cursor.code = 0;
        QVERIFY(LoadFontFile(loaded, dialogs, folder + QStringLiteral("/Glyphen «ö» ü.fnt")));
        QVERIFY(LoadMapFile(loaded, dialogs, folder + QStringLiteral("/Bildschirm \"é\".map")));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(loaded.doc.glyphs == saved.doc.glyphs);
        // Only the visible cells are compared: a map file holds no others, and those outside the
        // view were filled differently in the two states.
        QCOMPARE(VisibleCells(loaded.doc.map), VisibleCells(saved.doc.map));
        QCOMPARE(LastDirectory(loaded), folder + QLatin1Char('/'));
    }
};

QTEST_GUILESS_MAIN(FileFaultsTest)
#include "test_file_faults.moc"
