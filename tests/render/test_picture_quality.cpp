#include <QtTest>

#include "charset_presets.h"
#include "picture_image.h"

using namespace tilbex;

namespace {

// Photographs that Debian ships (scripts/setup installs them).
const QString kSkimage = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");
const QString kMatplotlib = QStringLiteral("/usr/share/matplotlib/mpl-data/sample_data/");

}  // namespace

// Photographs at 320 x 200 merged into 256 glyphs leave at most the wrong
// pixels measured when the merging was last improved, in black and white
// and in each kind of machine colours.
class PictureQualityTest : public QObject {
    Q_OBJECT
private slots:
    void wrongPixelsHold_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<qint64>("most");
        const struct {
            QString path;
            std::array<qint64, 4> most;  // none, C64, Spectrum, CGA
        } pictures[] = {
            {kSkimage + "astronaut.png", {980, 12024, 4102, 5984}},
            {kSkimage + "camera.png", {252, 5291, 603, 1986}},
            {kSkimage + "chelsea.png", {1192, 10326, 6099, 4114}},
            {kSkimage + "coffee.png", {598, 8166, 4712, 5533}},
            {kMatplotlib + "grace_hopper.jpg", {510, 9874, 3965, 5740}},
        };
        const char* machines[] = {"", "c64-caps", "zx-spectrum", "ibm-pc-cga"};
        for (const auto& picture : pictures)
            for (std::size_t m = 0; m < 4; ++m)
                QTest::addRow("%s %s", qPrintable(QFileInfo(picture.path).baseName()), machines[m])
                    << picture.path << machines[m] << picture.most[m];
    }
    void wrongPixelsHold() {
        QFETCH(QString, path);
        QFETCH(QString, machine);
        QFETCH(qint64, most);
        const QImage photograph(path);
        QVERIFY2(!photograph.isNull(), qPrintable(path + " is not installed (scripts/setup installs it)"));
        PictureOptions options;
        options.way = PictureWay::Budget;
        options.budget = 256;
        options.machine = machine.isEmpty() ? nullptr : FindPresetByName(machine.toStdString());
        // Scaled by whole pixels, which gives the same picture on every processor.
        const PictureCells cells =
            ConvertImage(photograph.scaled(320, 200, Qt::IgnoreAspectRatio, Qt::FastTransformation), options);
        QCOMPARE(cells.outcome, PictureOutcome::Converted);
        QVERIFY(cells.glyphCount <= 256);
        QVERIFY2(cells.wrongPixels <= most, qPrintable(QString::number(cells.wrongPixels)));
    }
};

QTEST_MAIN(PictureQualityTest)
#include "test_picture_quality.moc"
