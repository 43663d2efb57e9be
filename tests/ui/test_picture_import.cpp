/*
 * Drives the editor's picture import through its dialog and checks the document, the map window
 * and the messages that come out. A test gives a path to the scripted file dialog, arms
 * WhenDialogOpens and then chooses ImportPicture; the armed function works the modal dialog's
 * controls and closes it before that choice returns. Other checks build the dialog directly and
 * read its result without a document. The tests share one temporary folder: initTestCase puts
 * hopper.png there, and the first test leaves h.map for a later one.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>

#include "charset_presets.h"
#include "editor_fixture.h"
#include "picture_image.h"
#include "picture_import.h"

namespace {

// A photograph that Debian ships (scripts/setup installs it).
const QString kPhotograph = QStringLiteral("/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg");

// Runs `answer` on the import dialog once it is open.
void WhenDialogOpens(const std::function<void(PictureImportDialog&)>& answer) {
    // The zero timer fires when an event loop next runs, which is the modal dialog's own, so this
    // must be called before the command that opens it. The function is copied into the lambda
    // because the argument may be gone by then; what it captured by reference must live until the
    // dialog closes.
    QTimer::singleShot(0, [answer] {
        auto* dialog = dynamic_cast<PictureImportDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(*dialog);
    });
}

// Type and object name must both match. A reference cannot stand for a missing control, so a wrong
// name ends the whole run.
template <typename W>
W& Control(QWidget& dialog, const char* name) {
    W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return *widget;
}

// Handles events between its checks, so the dialog can take in the finished conversion. It returns
// at once when nothing is converting, so make the choice that starts a conversion before calling
// it.
void WaitForConversion(const PictureImportDialog& dialog) {
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Converting(), 120000);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class PictureImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QImage photograph(kPhotograph);
        QVERIFY2(!photograph.isNull(), "the photograph is not installed (scripts/setup installs it)");
        // The photograph's middle 512 x 400 pixels, a 64 x 50 map.
        QVERIFY(photograph.copy(0, 60, 512, 400).save(dir_.filePath("hopper.png")));
    }

    // The dialog with a budget of 128 gives what the converter gives, and
    // undo restores the whole document.
    void photographAsTheConverterGivesIt() {
        EditorFixture f;
        const QString picture = dir_.filePath("hopper.png");
        QProcess convert;
        convert.start(TILBEX_CONVERT, {"--picture", "--budget", "128", "--font", dir_.filePath("h.fnt"), "--map",
                                       dir_.filePath("h.map"), picture});
        QVERIFY(convert.waitForFinished(60000));
        QCOMPARE(convert.exitCode(), 0);
        const QString line = QString::fromUtf8(convert.readAllStandardError()).trimmed();
        // The number of wrong pixels is left open here and compared with the dialog's label below.
        QVERIFY2(line.startsWith("tilbex-convert: " + picture + ": ") && line.endsWith(" wrong pixels, 128 glyphs"),
                 qPrintable(line));

        const Document before = f.state.doc;
        QString shown;
        f.dialogs.AnswerWith(picture);
        WhenDialogOpens([&](PictureImportDialog& dialog) {
            Control<QRadioButton>(dialog, "pictureBudget").click();
            Control<QSpinBox>(dialog, "pictureBudgetCount").setValue(128);
            WaitForConversion(dialog);
            shown = Control<QLabel>(dialog, "pictureCount").text();
            QCOMPARE(Control<PicturePreview>(dialog, "picturePreview").size(), QSize(512, 400));
            dialog.accept();
        });
        f.choose(CommandId::ImportPicture);
        QCOMPARE("tilbex-convert: " + picture + ": " + shown, line);
        const QByteArray font = ReadAll(dir_.filePath("h.fnt"));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(f.state.doc.glyphs.data()), kTableBytes), font);
        QCOMPARE(f.state.doc.map.cols, 64);
        QCOMPARE(f.state.doc.map.rows, 50);
        const std::vector<std::uint8_t> cells = VisibleCellBytes(f.state.doc.map);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(cells.data()), qsizetype(cells.size())),
                 ReadAll(dir_.filePath("h.map")));
        QCOMPARE(f.mapWindow().size(), QSize(512, 400));
        QCOMPARE(f.views().undoItem->text(), QStringLiteral("Undo Import picture\tCtrl+Z"));

        f.choose(CommandId::Undo);
        QVERIFY(f.state.doc == before);
        QCOMPARE(f.mapWindow().size(), QSize(8 * before.map.cols, 8 * before.map.rows));
        QCOMPARE(f.views().redoItem->text(), QStringLiteral("Redo Import picture\tCtrl+Shift+Z"));
    }

    // Onto a built-in set: the set's glyphs and colours come with the codes.
    void ontoASet() {
        EditorFixture f;
        f.dialogs.AnswerWith(dir_.filePath("hopper.png"));
        WhenDialogOpens([&](PictureImportDialog& dialog) {
            auto& sets = Control<QComboBox>(dialog, "pictureSet");
            sets.setCurrentIndex(sets.findText("C64 CAPS"));
            Control<QRadioButton>(dialog, "pictureOnto").click();
            QVERIFY(!Control<QComboBox>(dialog, "pictureMachine").isEnabled());
            WaitForConversion(dialog);
            dialog.accept();
        });
        f.choose(CommandId::ImportPicture);
        const CharsetPreset& c64 = *FindPresetByName("c64-caps");
        // Compares addresses: the document must point to the very preset that the lookup returns,
        // not to an equal copy.
        QCOMPARE(f.state.doc.machine, &c64);
        QCOMPARE(f.state.doc.colors.paper, c64.paper);
        QVERIFY(std::equal(c64.glyphData.begin(), c64.glyphData.end(), f.state.doc.glyphs.begin()));
    }

    // Cancelling the dialog and a file that is no picture change nothing.
    void refusalsChangeNothing() {
        EditorFixture f;
        const Document before = f.state.doc;
        f.dialogs.AnswerWith(dir_.filePath("hopper.png"));
        WhenDialogOpens([](PictureImportDialog& dialog) { dialog.reject(); });
        f.choose(CommandId::ImportPicture);
        // Map codes written by the converter in photographAsTheConverterGivesIt, which Qt Test
        // runs earlier because it is declared earlier.
        const QString notPicture = dir_.filePath("h.map");
        f.dialogs.AnswerWith(notPicture);
        // No function is armed this time: the file must be refused with a message before an import
        // dialog opens.
        f.choose(CommandId::ImportPicture);
        QVERIFY(f.state.doc == before);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("Import picture"));
        QVERIFY(f.dialogs.messages[0].text.startsWith("Cannot read the picture: "));
        QVERIFY(f.dialogs.messages[0].text.endsWith(notPicture));
    }

    // The whole photograph, 64 x 75 cells, in the ZX Spectrum's colours:
    // each cell's ink, paper and bright as the conversion chose them.
    void cellColoursOfAColourMachine() {
        EditorFixture f;
        f.dialogs.AnswerWith(kPhotograph);
        WhenDialogOpens([&](PictureImportDialog& dialog) {
            auto& machines = Control<QComboBox>(dialog, "pictureMachine");
            machines.setCurrentIndex(machines.findText("ZX Spectrum"));
            // The count is left as the dialog offers it. The expected cells below are made with
            // 128, so the test also holds the dialog to that starting value.
            Control<QRadioButton>(dialog, "pictureBudget").click();
            WaitForConversion(dialog);
            dialog.accept();
        });
        f.choose(CommandId::ImportPicture);
        QCOMPARE(f.state.doc.map.cols, 64);
        QCOMPARE(f.state.doc.map.rows, 75);
        PictureOptions options;
        options.way = PictureWay::Budget;
        options.budget = 128;
        options.machine = FindPresetByName("zx-spectrum");
        const PictureCells cells = ConvertImage(QImage(kPhotograph), options);
        for (int y = 0; y < cells.rows; ++y)
            for (int x = 0; x < cells.cols; ++x) {
                const std::size_t c = std::size_t(y * cells.cols + x);
                const CellColour colour = CellColourAt(f.state.doc.map, x, y);
                QVERIFY(CellPainted(f.state.doc.map, x, y));
                // The map keeps one bright flag for a cell, while the conversion numbers ink and
                // paper separately, with 8 and above bright. The flag is therefore added on both
                // sides. With ink 0 and paper 15 the cell is bright: ink compares 0 | 8 with 0 |
                // 8, and paper 7 | 8 with 15 | 8. Without the flag on the right, the ink would
                // compare 8 with 0.
                QCOMPARE(int(colour.ink | (colour.bright ? 8 : 0)), int(cells.inks[c] | (colour.bright ? 8 : 0)));
                QCOMPARE(int(colour.paper | (colour.bright ? 8 : 0)), int(cells.papers[c] | (colour.bright ? 8 : 0)));
                QCOMPARE(colour.bright, cells.inks[c] >= 8 || cells.papers[c] >= 8);
            }
    }

    // The exact way refuses a photograph of too many patterns: no OK.
    void exactRefusalOffersNoOk() {
        const QImage picture(dir_.filePath("hopper.png"));
        PictureImportDialog dialog(picture, 1, nullptr);
        WaitForConversion(dialog);
        QVERIFY(!dialog.Result());
        QVERIFY(Control<QLabel>(dialog, "pictureCount").text().startsWith("The picture has "));
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        Control<QRadioButton>(dialog, "pictureBudget").click();
        // Checked before waiting: the click alone must not enable OK, which needs a finished
        // result.
        QVERIFY(!ok->isEnabled());
        WaitForConversion(dialog);
        QVERIFY(dialog.Result());
        QVERIFY(ok->isEnabled());
    }

    // The largest picture at zoom 4 is kept at one pixel per pixel and
    // magnified only where it is painted.
    void largePreviewAtZoom() {
        QImage picture(4096, 4096, QImage::Format_RGB32);
        picture.fill(Qt::black);
        // The diagonal crosses its 8 x 8 cells corner to corner, so the picture has just two
        // patterns, that one and solid black, few enough for the exact way.
        for (int i = 0; i < 4096; ++i) picture.setPixel(i, i, qRgb(255, 255, 255));
        PictureImportDialog dialog(picture, 4, nullptr);
        WaitForConversion(dialog);
        QVERIFY(dialog.Result());
        auto& preview = Control<PicturePreview>(dialog, "picturePreview");
        QCOMPARE(preview.Image().size(), QSize(4096, 4096));
        QCOMPARE(preview.size(), QSize(16384, 16384));
        // These 8 x 8 screen pixels show four picture pixels at 4x: 16376 / 4 = 4094, so columns
        // and rows 4094 and 4095. Point (1, 2) falls in (4094, 4094) and (6, 5) in (4095, 4095),
        // both on the white diagonal; (1, 6) and (6, 1) fall in the black pixels beside it.
        const QImage corner = preview.grab(QRect(16376, 16376, 8, 8)).toImage();
        QCOMPARE(corner.size(), QSize(8, 8));
        QCOMPARE(corner.pixel(1, 2), qRgb(255, 255, 255));
        QCOMPARE(corner.pixel(6, 5), qRgb(255, 255, 255));
        QCOMPARE(corner.pixel(1, 6), qRgb(0, 0, 0));
        QCOMPARE(corner.pixel(6, 1), qRgb(0, 0, 0));
    }

    // A long conversion runs while the dialog answers and shows its
    // progress; a change of the choices starts the next conversion, and
    // Cancel stops it with nothing changed.
    void conversionRunsWhileTheDialogAnswers() {
        QImage noise(2048, 2048, QImage::Format_RGB32);
        // The fixed seed gives the same noise on each run, with the arithmetic wrapping at 32
        // bits. The top bit picks the colour, because the lowest bit of this generator merely
        // alternates. The first step gives 1664525 + 1013904223 = 1015568748, below 2^31, so pixel
        // (0, 0) is black.
        std::uint32_t seed = 1;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                noise.setPixel(x, y, seed >> 31 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        const QString path = dir_.filePath("noise.png");
        QVERIFY(noise.save(path));
        EditorFixture f;
        const Document before = f.state.doc;
        f.dialogs.AnswerWith(path);
        // A failed check inside the function returns from it alone; this flag, set on its last
        // line, shows that it ran to the end.
        bool answered = false;
        WhenDialogOpens([&](PictureImportDialog& dialog) {
            // The conversion begun on opening must end first, or Converting below could be true on
            // its account and not the click's.
            WaitForConversion(dialog);
            Control<QRadioButton>(dialog, "pictureBudget").click();
            QVERIFY(dialog.Converting());
            auto& progress = Control<QProgressBar>(dialog, "pictureProgress");
            QTRY_VERIFY(progress.isVisible() && progress.value() > 0);
            auto& count = Control<QSpinBox>(dialog, "pictureBudgetCount");
            count.setValue(64);
            QCOMPARE(count.value(), 64);
            QVERIFY(dialog.Converting());
            QVERIFY(!dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            QVERIFY(!dialog.Converting());
            QVERIFY(!dialog.Result());
            answered = true;
        });
        f.choose(CommandId::ImportPicture);
        QVERIFY(answered);
        QVERIFY(f.state.doc == before);

        // The next conversion takes the choices made while one ran.
        PictureImportDialog dialog(QImage(dir_.filePath("hopper.png")), 1, nullptr);
        // The click may already start a conversion for the earlier count. The wait must outlast
        // it, and the result must have the 16 glyphs asked for last.
        Control<QRadioButton>(dialog, "pictureBudget").click();
        Control<QSpinBox>(dialog, "pictureBudgetCount").setValue(16);
        WaitForConversion(dialog);
        QVERIFY(dialog.Result());
        QCOMPARE(dialog.Result()->glyphCount, 16);
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(PictureImportTest)
#include "test_picture_import.moc"
