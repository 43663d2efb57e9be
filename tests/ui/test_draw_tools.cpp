// The Draw menu on the real widgets: each tool drawn by the pointer on a
// 40 x 25 C64 screen, the shape shown but not in the document while the
// button is held, brushes, glyph-aware flips, Replace and the reference
// picture under the map.

#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "cell_turns.h"
#include "charset_presets.h"
#include "draw_shapes.h"
#include "editor_fixture.h"
#include "file_fixtures.h"
#include "redraw.h"
#include "renderers.h"
#include "views.h"

using namespace tilbex;

namespace {

QPoint CellPos(MapTextCursor cell) { return {8 * cell.x + 3, 8 * cell.y + 3}; }

// The canvas shows exactly the cells given, as the map draws them.
bool CanvasShows(EditorFixture& f, const CharMapGrid& cells) {
    QImage expected(f.mapCanvas().picture().size(), QImage::Format_RGB32);
    DrawCharMap(f.state, expected, nullptr, TextCursorFrame::Hidden, std::nullopt, {}, &cells);
    return f.mapCanvas().picture() == expected;
}

// The plain map, as an export draws it.
QImage PlainMap(EditorFixture& f) {
    QImage plain(f.mapCanvas().picture().size(), QImage::Format_RGB32);
    DrawCharMap(f.state, plain);
    return plain;
}

void Select(EditorFixture& f, MapTextCursor from, MapTextCursor to) {
    f.state.mapSelectionAnchor = from;
    f.state.mapCursor = to;
}

constexpr CharCode kSpace = 32;

}  // namespace

Q_DECLARE_METATYPE(MapTextCursor)

class DrawToolsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;

    // A blank C64 screen of 40 x 25, the current character 81 (a ball).
    void SetUpScreen() {
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapC64Screen);
        f_->choose(CommandId::ToolPencil);
        FillMap(f_->state.doc.map, kSpace);
        SelectCell(f_->state.cursor, 81 % 16, 81 / 16);
        f_->state.history = EditHistory();
        RedrawAll(f_->state, f_->views());
    }

private slots:
    void init() {
        f_ = std::make_unique<EditorFixture>();
        SetUpScreen();
    }
    void cleanup() { f_.reset(); }

    // Press, drag through a cell and release: while held the canvas shows
    // the shape and the document does not hold it; on the release the
    // shape's cells take the character, and one undo puts them back.
    void shapesDrawnByThePointer_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<MapTextCursor>("from");
        QTest::addColumn<MapTextCursor>("to");
        QTest::newRow("line") << int(DrawTool::Line) << MapTextCursor{3, 20} << MapTextCursor{30, 4};
        QTest::newRow("rectangle") << int(DrawTool::Rectangle) << MapTextCursor{30, 2} << MapTextCursor{5, 12};
        QTest::newRow("filled rectangle")
            << int(DrawTool::FilledRectangle) << MapTextCursor{1, 1} << MapTextCursor{6, 4};
        QTest::newRow("ellipse") << int(DrawTool::Ellipse) << MapTextCursor{4, 3} << MapTextCursor{35, 22};
        QTest::newRow("line past the edge") << int(DrawTool::Line) << MapTextCursor{36, 2} << MapTextCursor{44, 6};
    }
    void shapesDrawnByThePointer() {
        QFETCH(int, tool);
        QFETCH(MapTextCursor, from);
        QFETCH(MapTextCursor, to);
        f_->choose(CommandId(int(CommandId::ToolPencil) + tool));
        QCOMPARE(int(f_->state.tool), tool);
        const CharMapGrid before = f_->state.doc.map;
        CharMapGrid drawn = before;
        PaintCells(drawn, ShapeCells(DrawTool(tool), from, to), CellPaint(81));

        Press(f_->mapCanvas(), Qt::LeftButton, CellPos(from));
        Move(f_->mapCanvas(), CellPos({(from.x + to.x) / 2, from.y}));
        Move(f_->mapCanvas(), CellPos(to));
        QVERIFY(f_->state.doc.map == before);
        QVERIFY(CanvasShows(*f_, drawn));
        Release(f_->mapCanvas(), Qt::LeftButton, CellPos(to));
        QVERIFY(f_->state.doc.map == drawn);
        QVERIFY(CanvasShows(*f_, drawn));
        f_->choose(CommandId::Undo);
        QVERIFY(f_->state.doc.map == before);
        QVERIFY(CanvasShows(*f_, before));
    }

    // Paint colour only holds for every tool: the cells take the ink and
    // keep their codes; before any colour is chosen they keep their colours.
    void paintColourOnlyHoldsForEveryTool() {
        CharMapGrid& map = f_->state.doc.map;
        f_->choose(CommandId::ToolLine);
        Press(f_->mapCanvas(), Qt::LeftButton, CellPos({0, 0}));
        Release(f_->mapCanvas(), Qt::LeftButton, CellPos({5, 0}));
        QCOMPARE(CellAt(map, 5, 0), 81);
        QVERIFY(!CellPainted(map, 5, 0));
        f_->choose(CommandId::InkColour7);
        f_->choose(CommandId::PaintColourOnly);
        f_->choose(CommandId::ToolFilledRectangle);
        Press(f_->mapCanvas(), Qt::LeftButton, CellPos({0, 1}));
        Release(f_->mapCanvas(), Qt::LeftButton, CellPos({2, 2}));
        f_->choose(CommandId::ToolFloodFill);
        Click(f_->mapCanvas(), CellPos({3, 0}));
        for (const MapTextCursor cell : {MapTextCursor{1, 2}, MapTextCursor{3, 0}}) {
            QCOMPARE(CellAt(map, cell.x, cell.y), cell.y == 0 ? 81 : int(kSpace));
            QCOMPARE(CellColourAt(map, cell.x, cell.y).ink, std::uint8_t(7));
        }
        QVERIFY(!CellPainted(map, 6, 0));  // the spaces beside the line are another region
    }

    // Escape while the button is held drops the shape.
    void escapeDropsAHeldShape() {
        f_->choose(CommandId::ToolRectangle);
        const CharMapGrid before = f_->state.doc.map;
        Press(f_->mapCanvas(), Qt::LeftButton, CellPos({2, 2}));
        Move(f_->mapCanvas(), CellPos({9, 9}));
        QTest::keyClick(&f_->mapWindow(), Qt::Key_Escape);
        Release(f_->mapCanvas(), Qt::LeftButton, CellPos({9, 9}));
        QVERIFY(f_->state.doc.map == before);
        QVERIFY(CanvasShows(*f_, before));
    }

    // The 4-connected region of the clicked cell's code and colour; painted
    // with the chosen ink, which a second fill then follows.
    void floodFillByTheClick() {
        CharMapGrid& map = f_->state.doc.map;
        for (int y = 0; y < 25; ++y) SetCell(map, 10, y, 160);  // a wall
        SetCell(map, 3, 3, 160);
        f_->choose(CommandId::InkColour2);
        f_->choose(CommandId::ToolFloodFill);
        const CharMapGrid before = map;
        Click(f_->mapCanvas(), CellPos({0, 0}));
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool filled = x < 10 && !(x == 3 && y == 3);
                QCOMPARE(CellAt(map, x, y), filled ? 81 : CellAt(before, x, y));
                QCOMPARE(CellPainted(map, x, y), filled);
            }
        QCOMPARE(CellColourAt(map, 0, 0).ink, std::uint8_t(2));
        QCOMPARE(UndoName(f_->state.history), std::string("Flood fill"));
        // Painted 81 in red is a region of its own now.
        f_->choose(CommandId::InkColour5);
        SelectCell(f_->state.cursor, 0, 1);
        Click(f_->mapCanvas(), CellPos({9, 24}));
        QCOMPARE(CellAt(map, 0, 0), 16);
        QCOMPARE(CellAt(map, 3, 3), 160);
        QCOMPARE(CellAt(map, 11, 0), int(kSpace));
    }

    // Ctrl+B makes the selection the brush; with Transparent space its
    // spaces leave the cells under them alone; stamped twice, the second
    // stamp covers the first where its cells are not spaces. Escape gives
    // Pencil back and keeps the brush.
    void brushWithTransparentSpacesStampedTwice() {
        CharMapGrid& map = f_->state.doc.map;
        // A 3 x 2 brush: 1 space 2 / space 3 space.
        const std::array<int, 6> brush{1, 32, 2, 32, 3, 32};
        for (int i = 0; i < 6; ++i) SetCell(map, i % 3, i / 3, brush[std::size_t(i)]);
        for (int x = 20; x < 30; ++x) SetCell(map, x, 10, 7);
        Select(*f_, {0, 0}, {2, 1});
        f_->mapWindow().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        QTest::keyClick(&f_->mapWindow(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(f_->state.tool, DrawTool::Stamp);
        QVERIFY(f_->views().toolItems[std::size_t(DrawTool::Stamp)]->isChecked());
        f_->choose(CommandId::TransparentSpace);
        QVERIFY(f_->state.transparentSpace);
        Click(f_->mapCanvas(), CellPos({20, 9}));
        Click(f_->mapCanvas(), CellPos({21, 10}));
        // Row 9: 1 _ 2 from the first stamp; row 10: the first stamp's 3 at
        // 21 under the second's 1, its 2 at 23, the second's 3 at 22 on row 11.
        QCOMPARE(CellAt(map, 20, 9), 1);
        QCOMPARE(CellAt(map, 21, 9), int(kSpace));
        QCOMPARE(CellAt(map, 22, 9), 2);
        QCOMPARE(CellAt(map, 20, 10), 7);
        QCOMPARE(CellAt(map, 21, 10), 1);
        QCOMPARE(CellAt(map, 22, 10), 7);
        QCOMPARE(CellAt(map, 23, 10), 2);
        QCOMPARE(CellAt(map, 22, 11), 3);
        QCOMPARE(CellAt(map, 21, 11), int(kSpace));
        QTest::keyClick(&f_->mapWindow(), Qt::Key_Escape);
        QCOMPARE(f_->state.tool, DrawTool::Pencil);
        QVERIFY(f_->state.brush);
    }

    // A drag stamps at each cell the pointer enters, as one step, and the
    // brush past the map's edge is cut off.
    void stampDragIsOneStep() {
        CharMapGrid& map = f_->state.doc.map;
        SetCell(map, 0, 0, 5);
        SetCell(map, 1, 0, 6);
        Select(*f_, {0, 0}, {1, 0});
        f_->choose(CommandId::UseAsBrush);
        const CharMapGrid before = map;
        Press(f_->mapCanvas(), Qt::LeftButton, CellPos({35, 5}));
        Move(f_->mapCanvas(), CellPos({36, 5}));
        Move(f_->mapCanvas(), CellPos({39, 5}));
        Release(f_->mapCanvas(), Qt::LeftButton, CellPos({39, 5}));
        QCOMPARE(CellAt(map, 35, 5), 5);
        QCOMPARE(CellAt(map, 36, 5), 5);
        QCOMPARE(CellAt(map, 37, 5), 6);
        QCOMPARE(CellAt(map, 38, 5), int(kSpace));
        QCOMPARE(CellAt(map, 39, 5), 5);
        QCOMPARE(CellAt(map, 40, 5), CellAt(before, 40, 5));  // hidden, untouched
        f_->choose(CommandId::Undo);
        QCOMPARE(CellAt(map, 36, 5), int(kSpace));
        QCOMPARE(CellAt(map, 0, 0), 5);
    }

    // C64 CAPS: ▀ (226) flipped top to bottom is ▄ (98), ╱ (78) left to
    // right is ╲ (77), and / (47), which has no mirror image in the set,
    // keeps its code; the cells change places as well.
    void glyphAwareFlipsOfTheSelection() {
        CharMapGrid& map = f_->state.doc.map;
        const std::array<int, 4> codes{226, 78, 47, 1};
        for (int i = 0; i < 4; ++i) SetCell(map, 10 + i, 5, codes[std::size_t(i)]);
        SetCellColour(map, 13, 5, {2, 0, false, false});
        Select(*f_, {10, 5}, {13, 5});
        f_->choose(CommandId::FlipVertically);
        QCOMPARE(CellAt(map, 10, 5), 98);
        QCOMPARE(CellAt(map, 11, 5), 77);
        QCOMPARE(CellAt(map, 12, 5), 47);
        f_->choose(CommandId::Undo);
        f_->choose(CommandId::FlipHorizontally);
        QCOMPARE(CellAt(map, 10, 5), 1);
        QVERIFY(CellPainted(map, 10, 5));  // the colour went with its cell
        QCOMPARE(CellAt(map, 11, 5), 47);
        QCOMPARE(CellAt(map, 12, 5), 77);
        QCOMPARE(CellAt(map, 13, 5), 226);
        QVERIFY(!CellPainted(map, 13, 5));
        // A quarter turn only of a square selection.
        const CharMapGrid flipped = map;
        f_->choose(CommandId::Rotate90);
        QVERIFY(map == flipped);
        Select(*f_, {10, 5}, {11, 6});
        f_->choose(CommandId::Rotate90);
        QCOMPARE(CellAt(map, 11, 5), 1);  // top-left went to top-right
    }

    // When the menu opens, the items with nothing to act on are greyed out.
    void itemsWithNothingToActOnAreGreyedOut() {
        QMenu* draw = nullptr;
        for (QMenu* menu : f_->mainWindow().menuBar()->findChildren<QMenu*>())
            if (menu->title() == QStringLiteral("Draw")) draw = menu;
        QVERIFY(draw);
        const auto enabled = [&](CommandId command) {
            emit draw->aboutToShow();
            return FindMenuAction(*f_->mainWindow().menuBar(), command)->isEnabled();
        };
        QVERIFY(!enabled(CommandId::FlipHorizontally));
        QVERIFY(!enabled(CommandId::UseAsBrush));
        Select(*f_, {0, 0}, {2, 1});
        QVERIFY(enabled(CommandId::FlipVertically));
        QVERIFY(enabled(CommandId::UseAsBrush));
        QVERIFY(!enabled(CommandId::Rotate90));
        Select(*f_, {0, 0}, {1, 1});
        QVERIFY(enabled(CommandId::Rotate90));
        Select(*f_, {0, 0}, {2, 1});
        f_->choose(CommandId::UseAsBrush);
        f_->state.mapSelectionAnchor.reset();
        QVERIFY(enabled(CommandId::Rotate90));  // the brush turns, whatever its shape
    }

    // With Stamp chosen the flips act on the brush, not the map.
    void flipsTurnTheBrushWhileStamping() {
        CharMapGrid& map = f_->state.doc.map;
        SetCell(map, 0, 0, 78);
        SetCell(map, 1, 0, 226);
        Select(*f_, {0, 0}, {1, 0});
        f_->choose(CommandId::UseAsBrush);
        const CharMapGrid before = map;
        f_->choose(CommandId::FlipHorizontally);
        f_->choose(CommandId::Rotate90);
        QVERIFY(map == before);
        QCOMPARE(f_->state.brush->cols, 1);
        QCOMPARE(f_->state.brush->rows, 2);
        // Flipped: ▀ ╲; turned: the turns of both, one above the other.
        const CodeMap turned = TurnedCodes(f_->state.doc.glyphs, CellTurn::RotateClockwise);
        QCOMPARE(int(turned[77]), 78);
        QCOMPARE(f_->state.brush->codes, (std::vector<std::int32_t>{turned[226], 78}));
    }

    // Replace over the whole map, or the selection; both a code and an ink
    // to find must match; the box says how many cells changed.
    void replaceOnAPaintedScreen() {
        CharMapGrid& map = f_->state.doc.map;
        for (int x = 0; x < 40; ++x) SetCell(map, x, 0, 81);
        for (int x = 0; x < 5; ++x) SetCellColour(map, x, 0, {2, 6, false, false});
        f_->dialogs.replaces.enqueue({81, 87, 2, 7});
        f_->choose(CommandId::Replace);
        QCOMPARE(f_->dialogs.replaceRequests, QList<int>{16});
        QCOMPARE(f_->dialogs.messages.back(), (ScriptedDialogs::Message{"Replace", "5 cells changed"}));
        QCOMPARE(CellAt(map, 4, 0), 87);
        QCOMPARE(CellColourAt(map, 4, 0).ink, std::uint8_t(7));
        QCOMPARE(CellAt(map, 5, 0), 81);
        QCOMPARE(UndoName(f_->state.history), std::string("Replace"));
        Select(*f_, {0, 0}, {9, 24});
        f_->dialogs.replaces.enqueue({kSpace, 0, std::nullopt, std::nullopt});
        f_->choose(CommandId::Replace);
        QCOMPARE(f_->dialogs.messages.back().text, QStringLiteral("240 cells changed"));
        QCOMPARE(CellAt(map, 10, 1), int(kSpace));
        f_->choose(CommandId::Replace);  // cancelled
        QCOMPARE(f_->dialogs.messages.size(), 2);
    }

    // The picture under the map at 50 %: blended where it lies, the map's
    // own pixels elsewhere; hidden it is gone, and the map drawn for an
    // export never has it. Alt+drag moves it in glyph pixels and paints
    // nothing, Alt+wheel scales it.
    void referencePictureUnderTheMap() {
        QTemporaryDir dir;
        const QString path = dir.filePath("sketch.png");
        QImage sketch(16, 8, QImage::Format_RGB32);
        sketch.fill(qRgb(255, 0, 0));
        QVERIFY(sketch.save(path));
        f_->choose(CommandId::MapZoom2x);
        SetCell(f_->state.doc.map, 0, 0, 160);  // all ink
        RedrawAll(f_->state, f_->views());
        const QImage plain = PlainMap(*f_);
        f_->dialogs.AnswerWith(path);
        f_->choose(CommandId::ChooseReferencePicture);
        const Canvas& canvas = f_->mapCanvas();
        const auto blended = [](QRgb map, QRgb picture) {
            return qRgb((qRed(map) + qRed(picture) + 1) / 2, (qGreen(map) + qGreen(picture) + 1) / 2,
                        (qBlue(map) + qBlue(picture) + 1) / 2);
        };
        // 16 x 8 picture pixels are 32 x 16 screen pixels at zoom 2.
        QCOMPARE(PixelAt(canvas, 1, 1), blended(plain.pixel(1, 1), qRgb(255, 0, 0)));
        QCOMPARE(PixelAt(canvas, 31, 15), blended(plain.pixel(31, 15), qRgb(255, 0, 0)));
        QCOMPARE(PixelAt(canvas, 32, 15), plain.pixel(32, 15));
        QCOMPARE(PixelAt(canvas, 31, 16), plain.pixel(31, 16));
        QVERIFY(PlainMap(*f_) == plain);

        const CharMapGrid before = f_->state.doc.map;
        QTest::mousePress(&f_->mapCanvas(), Qt::LeftButton, Qt::AltModifier, WidgetPos(canvas, {10, 10}));
        QTest::mouseMove(&f_->mapCanvas(), WidgetPos(canvas, {30, 14}));
        QTest::mouseRelease(&f_->mapCanvas(), Qt::LeftButton, Qt::AltModifier, WidgetPos(canvas, {30, 14}));
        QCOMPARE(f_->state.reference.x, 10);
        QCOMPARE(f_->state.reference.y, 2);
        QVERIFY(f_->state.doc.map == before);
        QCOMPARE(PixelAt(canvas, 19, 5), plain.pixel(19, 5));
        QCOMPARE(PixelAt(canvas, 20, 4), blended(plain.pixel(20, 4), qRgb(255, 0, 0)));

        // The canvas passes the wheel on to the scroll area's viewport.
        QWidget& viewport = *f_->mapWindow().scrollArea->viewport();
        QWheelEvent wheel(QPointF(20, 20), viewport.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, 240), Qt::NoButton,
                          Qt::AltModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewport, &wheel);
        QCOMPARE(f_->state.reference.scale, 1.25 * 1.25);

        f_->dialogs.percents.enqueue(100);
        f_->choose(CommandId::ReferenceOpacity);
        QCOMPARE(PixelAt(canvas, 20, 4), qRgb(255, 0, 0));
        f_->choose(CommandId::HideReference);
        QVERIFY(f_->views().hideReferenceItem->isChecked());
        QCOMPARE(f_->mapCanvas().picture(), plain);
        f_->choose(CommandId::HideReference);
        QCOMPARE(PixelAt(canvas, 20, 4), qRgb(255, 0, 0));
    }

    // The project keeps the picture by a path relative to its folder, with
    // its place, scale and opacity, and shows it again when reopened.
    void projectKeepsTheReferencePicture() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("pictures"));
        const QString picture = dir.filePath("pictures/sketch.png");
        QImage sketch(8, 8, QImage::Format_RGB32);
        sketch.fill(qRgb(0, 0, 255));
        QVERIFY(sketch.save(picture));
        f_->dialogs.AnswerWith(picture);
        f_->choose(CommandId::ChooseReferencePicture);
        f_->state.reference.x = 3;
        f_->dialogs.percents.enqueue(25);
        f_->choose(CommandId::ReferenceOpacity);
        const QString project = dir.filePath("work.tilbex");
        f_->dialogs.AnswerWith(project);
        f_->choose(CommandId::SaveProjectAs);
        const QJsonObject reference =
            QJsonDocument::fromJson(ReadBytes(project)).object().value("reference").toObject();
        QCOMPARE(reference.value("path").toString(), QStringLiteral("pictures/sketch.png"));
        QCOMPARE(reference.value("x").toInt(), 3);
        QCOMPARE(reference.value("opacity").toInt(), 25);
        const QImage shown = f_->mapCanvas().picture();

        f_.reset();
        f_ = std::make_unique<EditorFixture>(QStringList{project});
        QCOMPARE(QString::fromStdString(f_->state.reference.path), picture);
        QCOMPARE(f_->state.reference.opacity, 25);
        QVERIFY(!f_->views().referenceImage.isNull());
        QCOMPARE(f_->mapCanvas().picture(), shown);
        // A picture that is gone is reported; the project opens without it.
        f_.reset();
        QVERIFY(QFile::remove(picture));
        f_ = std::make_unique<EditorFixture>(QStringList{project});
        QCOMPARE(f_->dialogs.messages.size(), 1);
        QCOMPARE(f_->dialogs.messages[0].title, QStringLiteral("Reference picture"));
        QVERIFY(f_->views().referenceImage.isNull());
    }
};

QTEST_MAIN(DrawToolsTest)
#include "test_draw_tools.moc"
