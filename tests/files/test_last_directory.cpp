/*
 * Checks the folder an AppState remembers between file dialogs, and the function that cuts the
 * folder out of a path. One test takes it from the current folder, one stores a folder and reads
 * it back, and a table of paths goes through DirectoryPart, which needs no state. The current
 * folder belongs to the whole process, so the test that changes it has to put it back.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app_state.h"
#include "last_directory.h"

using namespace tilbex;

class LastDirectoryTest : public QObject {
    Q_OBJECT
private slots:
    void startsInCurrentDirectory_data() {
        QTest::addColumn<bool>("root");
        QTest::newRow("ordinary folder gets a separator") << false;
        QTest::newRow("root keeps its one separator") << true;
    }
    void startsInCurrentDirectory() {
        QFETCH(bool, root);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString previous = QDir::currentPath();
        const QString folder = root ? QStringLiteral("/") : dir.path();
        QVERIFY(QDir::setCurrent(folder));
        AppState state;
        InitLastDirectory(state);
        // Back in the old folder before the comparison, since a failing QCOMPARE returns at once
        // and would leave the process in a folder that is deleted with dir.
        QDir::setCurrent(previous);
        // The system reports the current folder with links resolved, so a temporary folder reached
        // through a link matches only by its canonical path.
        QCOMPARE(LastDirectory(state), root ? QStringLiteral("/") : QDir(folder).canonicalPath() + QLatin1Char('/'));
    }

    void keepsNonAsciiFolders() {
        AppState state;
        SetLastDirectory(state, QStringLiteral("/home/jürgen/Schriften ß/"));
        QCOMPARE(LastDirectory(state), QStringLiteral("/home/jürgen/Schriften ß/"));
        // The state keeps UTF-8: ü is C3 BC and ß is C3 9F. A hex escape swallows every hex digit
        // after it, so a letter from a to f could not follow directly.
        QCOMPARE(state.lastDirectory, std::string("/home/j\xc3\xbcrgen/Schriften \xc3\x9f/"));
    }

    void directoryPart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("unix path") << "/home/a/font.fnt"
                                   << "/home/a/";
        QTest::newRow("windows path") << "C:\\fonts\\a.fnt"
                                      << "C:\\fonts\\";
        QTest::newRow("mixed separators, last wins") << "C:\\fonts/zx\\b.fnt"
                                                     << "C:\\fonts/zx\\";
        QTest::newRow("no separator") << "font.fnt"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("ends in a separator") << "/home/a/"
                                             << "/home/a/";
        QTest::newRow("root file") << "/a.fnt"
                                   << "/";
        QTest::newRow("leading quote skipped") << "\"/home/a/b.fnt\""
                                               << "/home/a/";
        QTest::newRow("only a quote") << "\""
                                      << "";
        QTest::newRow("quote inside kept") << "/x\"y/z.fnt"
                                           << "/x\"y/";
        // The last separator before the bar counts: the scan sees /a/b, which leaves /a/.
        QTest::newRow("bar stops the scan") << "/a/b|/c/d.fnt"
                                            << "/a/";
        QTest::newRow("bar before any separator") << "ab|/c/d.fnt"
                                                  << "";
        QTest::newRow("quote then bar") << "\"/a/|/b/c"
                                        << "/a/";
        QTest::newRow("bar right after quote") << "\"|/b/c"
                                               << "";
        // A line break is an ordinary character here, so the last separator is in the second line
        // and the result spans both.
        QTest::newRow("drop text of two files") << "/a/x.fnt\n/b/y.fnt"
                                                << "/a/x.fnt\n/b/";
        QTest::newRow("non-ASCII") << "/home/jürgen/Шрифты/ä.fnt"
                                   << "/home/jürgen/Шрифты/";
    }
    void directoryPart() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(DirectoryPart(path), folder);
    }
};

QTEST_GUILESS_MAIN(LastDirectoryTest)
#include "test_last_directory.moc"
