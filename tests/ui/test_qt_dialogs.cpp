/*
 * Checks QtDialogs against the real Qt file dialogs and message boxes that it opens. Its calls
 * block until the user answers, so a test first arms WhenModalOpens with a function that plays the
 * user, then makes the call, and compares what the call returns once the function has closed the
 * dialog. The armed functions may capture the test's locals by reference, because the call does
 * not return before the dialog has closed. Slots ending in _data supply the rows with which Qt
 * Test runs the slot of the same name.
 */
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "file_fixtures.h"
#include "qt_dialogs.h"

using namespace tilbex;

namespace {

// Runs act on the modal dialog once it is open; the dialog's own event loop
// delivers the timer. A dialog that act left open (a failed check) is
// cancelled, so a failure cannot hang the test.
void WhenModalOpens(std::function<void(QWidget*)> act) {
    // Owned by the application, so a timer whose dialog never opens is still deleted at the end.
    // It repeats every 10 ms because the dialog may take several passes of the event loop to
    // become visible.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped before act runs: act may wait in an event loop of its own, where a running timer
        // would call it a second time. The deferred deletion does not take effect inside such a
        // nested loop, so the timer and the captured act last until this slot returns.
        timer->stop();
        timer->deleteLater();
        act(modal);
        // Accepting or rejecting a dialog hides it, so one still visible was left open by act. The
        // pointer is still good here, as the blocked call cannot go on until this slot has
        // returned.
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) dialog->reject();
    });
    timer->start(10);
}

// The dialog lists its folder in a background thread and may reset the
// chosen name when the listing arrives, so the file is chosen again until
// it stays chosen.
void SelectFileWhenListed(QFileDialog& dialog, const QString& path) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        dialog.selectFile(path);
        QTest::qWait(25);
        // Compared only after the wait, since a name that is right straight after selectFile may
        // still be reset. The 40 tries of 25 ms give the listing about a second.
        if (dialog.selectedFiles() == QStringList{path}) return;
    }
    QFAIL("the dialog never kept the chosen file");
}

// Display text and pattern alternate, so two filters make four fields. The index passed in and
// reported back counts pairs: 0 is the font, 1 the character map.
const QString kFilters = QStringLiteral("Font (*.fnt)|*.fnt|Character map (*.map)|*.map");

}  // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QtDialogs dialogs_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void filterListsBecomeQtNameFilters_data() {
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("one") << "Font (*.fnt)|*.fnt" << QStringList{"Font (*.fnt)"};
        QTest::newRow("two") << kFilters << QStringList{"Font (*.fnt)", "Character map (*.map)"};
        // The text names no patterns, so they are added in brackets, with the semicolon between
        // them turned into a space.
        QTest::newRow("patterns not in the text") << "Screens|*.scr;*.map" << QStringList{"Screens (*.scr *.map)"};
        // A last text without its pattern makes no filter and is dropped.
        QTest::newRow("display text without pattern") << "Font (*.fnt)|*.fnt|Other" << QStringList{"Font (*.fnt)"};
    }
    void filterListsBecomeQtNameFilters() {
        QFETCH(QString, filters);
        QFETCH(QStringList, nameFilters);
        QCOMPARE(ToQtNameFilters(filters), nameFilters);
    }

    void openDialogReportsPathAndFilterAtClosing() {
        const QString path = dir_.filePath(QStringLiteral("screen.map"));
        QVERIFY(WriteBytes(path, QByteArray(4, '\0')));
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Please choose file to load"));
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            // Canonical paths are compared because the temporary folder may be reached through a
            // symbolic link, and the path passed in ends with a slash.
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir_.path()).canonicalPath());
            QCOMPARE(dialog->nameFilters(), (QStringList{"Font (*.fnt)", "Character map (*.map)"}));
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Font (*.fnt)"));
            // The filter changes before the file is chosen, because the font filter hides
            // screen.map.
            dialog->selectNameFilter(QStringLiteral("Character map (*.map)"));
            SelectFileWhenListed(*dialog, path);
            // QFileDialog declares accept protected, while QDialog has it public. The call through
            // the base class compiles and, being virtual, still runs QFileDialog's own accept.
            static_cast<QDialog*>(dialog)->accept();
        });
        const Dialogs::Choice choice =
            dialogs_.AskOpenPath(QStringLiteral("Please choose file to load"), dir_.path() + '/', kFilters, 0);
        QCOMPARE(QFileInfo(choice.path).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        QCOMPARE(choice.filter, 1);
    }

    void cancelledDialogGivesEmptyPath() {
        WhenModalOpens([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Character map (*.map)"));
            dialog->reject();
        });
        // Cancelling is told by the empty path alone; the filter still comes back as the one the
        // dialog showed.
        const Dialogs::Choice choice = dialogs_.AskOpenPath(QStringLiteral("t"), dir_.path(), kFilters, 1);
        QVERIFY(choice.path.isEmpty());
        QCOMPARE(choice.filter, 1);
    }

    // Saving over a file asks nothing, and the name comes back as typed.
    void saveDialogNeitherConfirmsNorAddsSuffix() {
        // The file exists before the dialog opens, so accepting its name is a real case of saving
        // over a file.
        const QString path = dir_.filePath(QStringLiteral("font"));
        QVERIFY(WriteBytes(path, QByteArray(4, '\0')));
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(dialog->defaultSuffix(), QString());
            // Typed, as a user names a new file; the name is hidden by the
            // dialog's *.fnt filter, so it cannot be picked from the list.
            auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nameField);
            nameField->clear();
            QTest::keyClicks(nameField, QStringLiteral("font"));
            // The typed name must come out as the full path in the dialog's folder, with no .fnt
            // added, before it is accepted.
            QVERIFY(QTest::qWaitFor([&] { return dialog->selectedFiles() == QStringList{path}; }));
            static_cast<QDialog*>(dialog)->accept();
        });
        const Dialogs::Choice choice = dialogs_.AskSavePath(QStringLiteral("Please choose file to save"), dir_.path(),
                                                            QStringLiteral("Font (*.fnt)|*.fnt"), 0);
        QCOMPARE(QFileInfo(choice.path).fileName(), QStringLiteral("font"));
        QCOMPARE(choice.filter, 0);
    }

    void messageBoxShowsTitleAndText() {
        WhenModalOpens([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("No file"));
            QCOMPARE(box->text(), QStringLiteral("/tmp/a.fnt"));
            QCOMPARE(box->standardButtons(), QMessageBox::Ok);
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            box->button(QMessageBox::Ok)->click();
        });
        dialogs_.ShowMessage(QStringLiteral("No file"), QStringLiteral("/tmp/a.fnt"));
    }

    // A path may hold anything a file name can, markup included; the box
    // shows it character for character.
    void messageBoxShowsMarkupAsText() {
        // Holds both a tag and an entity, so a label that guessed its text format could take the
        // path for rich text and show it changed.
        const QString path = QStringLiteral("/tmp/<b>x</b>&amp;.fnt");
        WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            const auto labels = box->findChildren<QLabel*>();
            QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
                return label->text() == path && label->textFormat() == Qt::PlainText;
            }));
            box->button(QMessageBox::Ok)->click();
        });
        dialogs_.ShowMessage(QStringLiteral("Read error"), path);
    }

    // The dialogs of the added features: the save dialog suggests a name in
    // its folder, the questions and notices carry icons, are at least as
    // wide as their titles and answer as their buttons say.
    void saveAsDialogSuggestsTheName() {
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Export BDF font"));
            QVERIFY(
                QTest::qWaitFor([&] { return dialog->selectedFiles() == QStringList{dir_.filePath("myfont.bdf")}; }));
            // Accepted without typing, so the returned path can only come from the suggested name.
            static_cast<QDialog*>(dialog)->accept();
        });
        const Dialogs::Choice choice =
            dialogs_.AskSaveAs({QStringLiteral("Export BDF font"), dir_.path(), QStringLiteral("myfont.bdf"),
                                QStringLiteral("BDF font (*.bdf)|*.bdf"), 0});
        QCOMPARE(choice.path, dir_.filePath("myfont.bdf"));
    }

    // Both enums travel as int, which keeps the columns to a plain type; the button is cast back
    // where it is clicked.
    void questionsAnswerAsTheirButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("Save") << int(QMessageBox::Save) << int(Dialogs::SaveAnswer::Save);
        QTest::newRow("Discard") << int(QMessageBox::Discard) << int(Dialogs::SaveAnswer::Discard);
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << int(Dialogs::SaveAnswer::Cancel);
    }
    void questionsAnswerAsTheirButtons() {
        QFETCH(int, button);
        QFETCH(int, answer);
        WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("tilbex"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            // The text is pinned because Qt's own wording for this button differs between
            // platforms.
            QCOMPARE(box->button(QMessageBox::Discard)->text(), QStringLiteral("&Discard"));
            box->button(QMessageBox::StandardButton(button))->click();
        });
        QCOMPARE(int(dialogs_.AskSaveChanges(QStringLiteral("Save changes to work.tilbex?"))), answer);
        for (const bool replace : {true, false}) {
            // Armed again on each pass, as one call of WhenModalOpens serves a single dialog. The
            // pass with true clicks Yes and expects true, the other clicks No and expects false.
            WhenModalOpens([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                QCOMPARE(box->icon(), QMessageBox::Warning);
                // The question names the file in curly quotes, without its folder.
                QVERIFY(box->text().contains(QStringLiteral("\u201cfont.bdf\u201d")));
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            QCOMPARE(dialogs_.AskReplaceFile(QStringLiteral("Export BDF font"), dir_.filePath("font.bdf")), replace);
        }
    }

    void noticesCarryAnIconAndShowTheirTitle() {
        const QString title = QStringLiteral("A title far longer than the one line of text below it");
        WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Warning);
            // The text is a single short word, so a box sized by its text alone would be narrower
            // than this title.
            QVERIFY(box->width() > box->fontMetrics().horizontalAdvance(title));
            box->button(QMessageBox::Ok)->click();
        });
        dialogs_.ShowNotice(Dialogs::Notice::Warning, title, QStringLiteral("Short."));
    }

    void mapSizeDialogNamesTheLimits() {
        // The function only looks at the labels and leaves the dialog open, so WhenModalOpens
        // rejects it afterwards. That is why the call below must give no size.
        WhenModalOpens([](QWidget* modal) {
            const auto labels = modal->findChildren<QLabel*>();
            // The dash in these texts is not ASCII, so they are decoded as UTF-8. The upper limit
            // shown is the 1024 passed to AskMapSize.
            for (const char* text : {"Columns (1\u20131024):", "Rows (1\u20131024):"})
                QVERIFY2(std::any_of(labels.begin(), labels.end(),
                                     [&](const QLabel* label) { return label->text() == QString::fromUtf8(text); }),
                         text);
        });
        QCOMPARE(dialogs_.AskMapSize(QSize(40, 24), 1024), std::nullopt);
    }
};

// Supplies main with the application object that qApp refers to above. The .moc file is included
// after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(QtDialogsTest)
#include "test_qt_dialogs.moc"
