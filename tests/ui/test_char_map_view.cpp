#include "editor_fixture.h"

using namespace tilbex;

namespace {

// Cell (x, y) of the map as the canvas shows it, glyph pixel by pixel.
bool CellShowsGlyph(EditorFixture& f, int x, int y, int code) {
    const QRgb paper = ToRgb(f.state.colors.paper);
    const QRgb ink = ToRgb(f.state.colors.ink);
    for (int k = 0; k < 8; ++k)
        for (int l = 0; l < 8; ++l) {
            const bool set = f.state.glyphs[8 * code + k] & (128 >> l);
            if (PixelAt(f.mapCanvas(), 8 * x + l, 8 * y + k) != (set ? ink : paper)) return false;
        }
    return true;
}

QPoint CellPos(int x, int y) { return {8 * x + 3, 8 * y + 3}; }

}  // namespace

class CharMapViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;

private slots:
    void init() {
        f_ = std::make_unique<EditorFixture>();
        f_->choose(CommandId::CharsetIbmPcCga);
    }
    void cleanup() { f_.reset(); }

    void startsHiddenButRendered() {
        MapWindow& window = f_->mapWindow();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Character map"));
        QCOMPARE(window.size(), QSize(640, 400));
        QCOMPARE(window.pos(), f_->mainWindow().pos() + QPoint(40, 40));
        // The start pattern x + y, drawn by the preset's redraw while hidden.
        QVERIFY(CellShowsGlyph(*f_, 0, 0, 0));
        QVERIFY(CellShowsGlyph(*f_, 39, 23, 62));
        QVERIFY(CellShowsGlyph(*f_, 1, 1, 2));
        QCOMPARE(PixelAt(f_->mapCanvas(), 320, 0), kWhite);  // beyond the 40 x 24 map
    }

    void sizeCommandsShapeAndShowTheWindow_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QSize>("content");
        QTest::newRow("ZX 32x24") << int(CommandId::MapZx) << QSize(256, 192);
        QTest::newRow("Atari/C64 40x24") << int(CommandId::MapAtariC64) << QSize(320, 192);
        QTest::newRow("PC 80x50") << int(CommandId::MapPc) << QSize(640, 400);
        QTest::newRow("USSR 64x30") << int(CommandId::MapUssr) << QSize(512, 240);
    }
    void sizeCommandsShapeAndShowTheWindow() {
        QFETCH(int, command);
        QFETCH(QSize, content);
        MapWindow& window = f_->mapWindow();
        const QPoint position = window.pos();
        f_->choose(CommandId(command));
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), content);
        QCOMPARE(f_->mapCanvas().geometry(), QRect(QPoint(0, 0), content));
        QCOMPARE(f_->mapCanvas().picture().size(), content);
        QCOMPARE(window.pos(), position);
        QCOMPARE(f_->state.map.cols * 8, content.width());
        QCOMPARE(f_->state.map.rows * 8, content.height());
        const int lastX = content.width() / 8 - 1;
        const int lastY = content.height() / 8 - 1;
        QVERIFY(CellShowsGlyph(*f_, lastX, lastY, lastX + lastY));
        QVERIFY(CellShowsGlyph(*f_, lastX, 0, lastX));
    }

    void closeBoxHidesAndSizeCommandShowsAgain() {
        f_->choose(CommandId::MapPc);
        f_->choose(CommandId::FillMap);
        QVERIFY(f_->mapWindow().close());
        QVERIFY(!f_->mapWindow().isVisible());
        QVERIFY(f_->mainWindow().isVisible());
        f_->choose(CommandId::MapZx);
        QVERIFY(f_->mapWindow().isVisible());
        QCOMPARE(f_->mapWindow().size(), QSize(256, 192));
        QCOMPARE(CellAt(f_->state.map, 31, 23), 0);
        QCOMPARE(CellAt(f_->state.map, 79, 49), 0);  // hidden, kept
    }

    // Each reported position paints its cell with the current character;
    // positions off the map paint nothing on any side.
    void leftDragPaintsCells() {
        f_->choose(CommandId::MapZx);
        Click(f_->charsetCanvas(), CellCentre(1, 4));  // the IBM "A"
        Canvas& canvas = f_->mapCanvas();
        Press(canvas, Qt::LeftButton, CellPos(1, 1));
        QTest::mouseMove(&canvas, WidgetPos(canvas, CellPos(2, 1)));
        QTest::mouseMove(&canvas, WidgetPos(canvas, CellPos(31, 23)));
        for (const QPoint outside : {QPoint(-1, 10), QPoint(-7, 10), QPoint(10, -1), QPoint(10, -7), QPoint(256, 10),
                                     QPoint(10, 192), QPoint(1000, 1000)})
            QTest::mouseMove(&canvas, WidgetPos(canvas, outside));
        Release(canvas, Qt::LeftButton, QPoint(-3, 10));
        QCOMPARE(CellAt(f_->state.map, 1, 1), 65);
        QCOMPARE(CellAt(f_->state.map, 2, 1), 65);
        QCOMPARE(CellAt(f_->state.map, 31, 23), 65);
        QCOMPARE(CellAt(f_->state.map, 0, 1), 1);
        QCOMPARE(CellAt(f_->state.map, 1, 0), 1);
        QCOMPARE(CellAt(f_->state.map, 32, 1), 33);  // hidden
        QVERIFY(CellShowsGlyph(*f_, 1, 1, 65));
        QVERIFY(CellShowsGlyph(*f_, 31, 23, 65));
        QVERIFY(CellShowsGlyph(*f_, 0, 1, 1));
        QCOMPARE(f_->state.cursor.code, 65);
        // Moves without the left button paint nothing, nor does the right one.
        QTest::mouseMove(&canvas, WidgetPos(canvas, CellPos(5, 5)));
        Press(canvas, Qt::RightButton, CellPos(6, 6));
        QTest::mouseMove(&canvas, WidgetPos(canvas, CellPos(7, 6)));
        Release(canvas, Qt::RightButton, CellPos(7, 6));
        QCOMPARE(CellAt(f_->state.map, 5, 5), 10);
        QCOMPARE(CellAt(f_->state.map, 6, 6), 12);
        QCOMPARE(CellAt(f_->state.map, 7, 6), 13);
    }

    void fillTakesTheCurrentCharacter() {
        f_->choose(CommandId::MapZx);
        Click(f_->charsetCanvas(), CellCentre(11, 13));  // full block
        f_->choose(CommandId::FillMap);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) QCOMPARE(CellAt(f_->state.map, x, y), 219);
        QCOMPARE(CellAt(f_->state.map, 32, 0), 32);
        QCOMPARE(PixelAt(f_->mapCanvas(), 0, 0), kWhite);
        QCOMPARE(PixelAt(f_->mapCanvas(), 255, 191), kWhite);
        f_->choose(CommandId::MapAtariC64);
        QVERIFY(CellShowsGlyph(*f_, 32, 0, 32));
    }

    void glyphEditsShowInEveryCellWithTheCode() {
        Click(f_->charsetCanvas(), CellCentre(2, 0));      // code 2: cells (0, 2), (1, 1), (2, 0)
        QCOMPARE(PixelAt(f_->mapCanvas(), 8, 8), kBlack);  // the rounded corner of the filled face
        f_->choose(CommandId::Invert);
        QCOMPARE(PixelAt(f_->mapCanvas(), 8, 8), kWhite);
        for (const QPoint cell : {QPoint(0, 2), QPoint(1, 1), QPoint(2, 0)})
            QVERIFY(CellShowsGlyph(*f_, cell.x(), cell.y(), 2));
    }

    void missingPictureIsReported() {
        f_->mapCanvas().picture() = QImage();
        f_->choose(CommandId::FillMap);
        QCOMPARE(f_->dialogs.messages,
                 (QList<ScriptedDialogs::Message>{{QStringLiteral("tilbex"), QStringLiteral("draw char map error!")}}));
        QCOMPARE(CellAt(f_->state.map, 5, 5), 0);
    }
};

QTEST_MAIN(CharMapViewTest)
#include "test_char_map_view.moc"
