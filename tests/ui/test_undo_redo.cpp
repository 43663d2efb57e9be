/*
 * Runs undo and redo through the fixture's real windows with key presses, mouse strokes, menu
 * commands, file dialogs and drops. Before every test function and data row a fresh fixture is
 * built on the same patterned font, so each history starts empty. The table-driven tests run one
 * action from a data row and compare whole documents, step counts and menu texts before and after
 * it. The others follow longer sequences, such as a new step after undo, an undo in mid-stroke, a
 * change of map size or machine, and a very deep history.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

#include "charset_presets.h"
#include "clipboard.h"
#include "format_file.h"
#include "undo_fixture.h"

using namespace tilbex;

namespace {

using Action = std::function<void(UndoFixture&, const QTemporaryDir&)>;

// The glyph canvas shows each glyph pixel as a 16 x 16 square, and the 8 added here hits its
// middle: pixel (3, 0) gives (56, 8).
QPoint PixelCentre(int x, int y) { return {16 * x + 8, 16 * y + 8}; }

// Presses at the first point, moves through all of them and releases at the last, so one call is
// one press-to-release stroke. The list must hold at least one point, since the first and last are
// read without a check.
void Stroke(Canvas& canvas, Qt::MouseButton button, std::initializer_list<QPoint> points) {
    Press(canvas, button, *points.begin());
    for (const QPoint p : points) QTest::mouseMove(&canvas, WidgetPos(canvas, p));
    Release(canvas, button, *(points.end() - 1));
}

// Moves straight to the target in one jump, with no points between, and releases there.
void Drag(Canvas& canvas, QPoint from, QPoint to) {
    Press(canvas, Qt::LeftButton, from);
    Move(canvas, to);
    Release(canvas, Qt::LeftButton, to);
}

// Ends the whole run with qFatal when the file can't be written: QVERIFY returns without a value,
// so it can't be used in a function that returns a path.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!WriteBytes(path, bytes)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

}  // namespace

// Lets QTest keep an Action in a data column and QFETCH read it back. The macro has to stand at
// global scope, which is why it comes after the unnamed namespace.
Q_DECLARE_METATYPE(Action)

class UndoRedoTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Rebuilt for each test function and data row, while the directory above lasts for the whole
    // run and keeps the files that earlier rows wrote.
    std::unique_ptr<UndoFixture> f_;

    // Counts undone steps too, as long as they can still be redone. How many are in effect is
    // history.done: after one step and one undo this gives 1 and done is 0.
    std::size_t Steps() const { return f_->state.history.steps.size(); }

private slots:
    // QTest calls this before every data row as well, not just once for each test function.
    void init() {
        QVERIFY(dir_.isValid());
        f_ = std::make_unique<UndoFixture>(WriteFile(dir_, "start.fnt", PatternedFont()));
    }
    // Runs after a failed row too, so the old windows are gone before init builds new ones.
    void cleanup() { f_.reset(); }

    // The command-line font is where the history starts.
    void startUpLoadIsNoStep() {
        // 105 is 01101001 in binary and the leftmost pixel is the high bit, so pixels 1, 2, 4 and
        // 7 of the top row are set. Several strokes below count on that.
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 65)[0], 105);
        QCOMPARE(f_->undoItem().text(), QStringLiteral("Undo\tCtrl+Z"));
        QVERIFY(!f_->undoItem().isEnabled());
        QCOMPARE(f_->redoItem().text(), QStringLiteral("Redo\tCtrl+Shift+Z"));
        QVERIFY(!f_->redoItem().isEnabled());
        // With nothing to undo the key must leave every byte as it was.
        f_->undoKey();
        QCOMPARE(TableBytes(f_->state.doc.glyphs), PatternedFont());
    }

    // Each kind of step through real events: one step named after what the
    // user did; undo gives back every byte, colour and cell before it and
    // redraws all views, redo the ones after it; the cursor stays.
    void eachActionIsOneExactStep_data() {
        // Every action here must change the document, add one step and leave the cursor on code
        // 65, because the shared test body checks all three. The name column is the step's name as
        // the Undo and Redo items show it.
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("name");
        QTest::newRow("paint stroke") << Action([](UndoFixture& f, const QTemporaryDir&) {
            Stroke(f.glyphCanvas(), Qt::LeftButton, {PixelCentre(0, 0), PixelCentre(3, 0), PixelCentre(4, 5)});
        }) << "Paint pixels";
        // Pixels 1 and 2 of the top row are set in the starting glyph, so the stroke has something
        // to erase.
        QTest::newRow("erase stroke") << Action([](UndoFixture& f, const QTemporaryDir&) {
            Stroke(f.glyphCanvas(), Qt::RightButton, {PixelCentre(1, 0), PixelCentre(2, 0), PixelCentre(7, 7)});
        }) << "Erase pixels";
        // The left button goes down while the right is still held and comes up last. All of it
        // must be one step, named after the button that was pressed first.
        QTest::newRow("stroke with both buttons") << Action([](UndoFixture& f, const QTemporaryDir&) {
            Canvas& canvas = f.glyphCanvas();
            Press(canvas, Qt::RightButton, PixelCentre(1, 0));
            Press(canvas, Qt::LeftButton, PixelCentre(3, 3));
            // Makes sure both buttons really count as held. A failed check in a lambda leaves just
            // the lambda, but the row is still marked as failed.
            QCOMPARE(QGuiApplication::mouseButtons(), Qt::LeftButton | Qt::RightButton);
            QTest::mouseMove(&canvas, WidgetPos(canvas, PixelCentre(0, 0)));
            Release(canvas, Qt::RightButton, PixelCentre(0, 0));
            Release(canvas, Qt::LeftButton, PixelCentre(0, 0));
        }) << "Erase pixels";
        QTest::newRow("map stroke") << Action([](UndoFixture& f, const QTemporaryDir&) {
            // Map cells are 8 pixels wide and high, so these points fall in cells (0, 0), (1, 0)
            // and (37, 12).
            Stroke(f.mapCanvas(), Qt::LeftButton, {QPoint(4, 4), QPoint(12, 4), QPoint(300, 100)});
            f.activateMain();
        }) << "Paint map";
        QTest::newRow("Invert over a range") << Action([](UndoFixture& f, const QTemporaryDir&) {
            // The larger code is given first, and that must still change glyphs in a single step.
            f.setRange(70, 60);
            f.choose(CommandId::Invert);
        }) << "Invert";
        QTest::newRow("Ctrl+I") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.key(Qt::Key_I, Qt::ControlModifier);
        }) << "Invert";
        QTest::newRow("button ^ over a range") << Action([](UndoFixture& f, const QTemporaryDir&) {
            // All 256 glyphs change, yet it is one step and not one for each glyph.
            f.setRange(0, 255);
            QTest::mouseClick(f.mainWindow().rotateUpButton, Qt::LeftButton);
        }) << "Char shift up";
        QTest::newRow("Revert char") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.choose(CommandId::RevertChar);
        }) << "Revert char";
        QTest::newRow("Insert") << Action([](UndoFixture& f, const QTemporaryDir&) {
            QTest::keyClick(&f.charsetCanvas(), Qt::Key_Insert);
        }) << "Insert char";
        QTest::newRow("Delete") << Action([](UndoFixture& f, const QTemporaryDir&) {
            QTest::keyClick(&f.charsetCanvas(), Qt::Key_Delete);
        }) << "Delete char";
        QTest::newRow("drag swap") << Action([](UndoFixture& f, const QTemporaryDir&) {
            Drag(f.charsetCanvas(), CellCentre(3, 3), CellCentre(9, 12));
            // Puts the cursor back on code 65, which the test body expects: with 16 codes a row,
            // column 1 of row 4 is 4 * 16 + 1. The click itself adds no step.
            Click(f.charsetCanvas(), CellCentre(1, 4));
        }) << "Swap chars";
        QTest::newRow("drag copy") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.choose(CommandId::DragModeCopy);
            Drag(f.charsetCanvas(), CellCentre(3, 3), CellCentre(9, 12));
            Click(f.charsetCanvas(), CellCentre(1, 4));
        }) << "Copy char";
        QTest::newRow("Clear all charset") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.choose(CommandId::ClearAllCharset);
        }) << "Clear all charset";
        QTest::newRow("built-in set with colours") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.choose(CharsetItem("c64-caps"));
        }) << "C64 CAPS";
        QTest::newRow("Open font") << Action([](UndoFixture& f, const QTemporaryDir& dir) {
            // 20 bytes are two glyphs and half of a third, so a file shorter than a full set is
            // loaded here. The 0 picks the font entry of the Open dialog, and the next row's 1 the
            // map entry.
            f.dialogs.AnswerWith(WriteFile(dir, "other.fnt", QByteArray(20, '\x81')), 0);
            f.choose(CommandId::Open);
        }) << "Open font";
        QTest::newRow("Open map") << Action([](UndoFixture& f, const QTemporaryDir& dir) {
            // 100 cells are far fewer than the 960 of a 40 x 24 map.
            f.dialogs.AnswerWith(WriteFile(dir, "screen.map", QByteArray(100, '\x07')), 1);
            f.choose(CommandId::Open);
        }) << "Open map";
        QTest::newRow("drop font") << Action([](UndoFixture& f, const QTemporaryDir& dir) {
            SendDrop(f.charsetCanvas(), {QUrl::fromLocalFile(WriteFile(dir, "dropped.fnt", QByteArray(900, '\x3c')))});
            // Waits for the step, since the load may finish only after the drop event has
            // returned. Without the wait the test body could look at the document too early.
            QTRY_COMPARE(f.state.history.steps.size(), std::size_t(1));
        }) << "Drop font";
        QTest::newRow("Fill map") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.choose(CommandId::FillMap);
        }) << "Fill map with current char";
        QTest::newRow("Cut over a range") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.setRange(64, 66);
            f.key(Qt::Key_X, Qt::ControlModifier);
        }) << "Cut";
        QTest::newRow("Paste") << Action([](UndoFixture& f, const QTemporaryDir&) {
            // At eight bytes a glyph these are two glyphs, and pasting both is one step.
            const std::array<std::uint8_t, 16> two{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            QGuiApplication::clipboard()->setMimeData(GlyphsMimeData(two, f.state.doc.colors));
            f.key(Qt::Key_V, Qt::ControlModifier);
        }) << "Paste";
    }
    void eachActionIsOneExactStep() {
        QFETCH(Action, action);
        QFETCH(QString, name);
        UndoFixture& f = *f_;
        // Copies, not references: undo and redo change state.doc, and both states are needed until
        // the end for exact comparison.
        const Document before = f.state.doc;
        action(f, dir_);
        const Document after = f.state.doc;
        // Guards the comparisons below, which would mean little if the action had changed nothing.
        QVERIFY(after != before);
        QCOMPARE(Steps(), std::size_t(1));
        QCOMPARE(f.undoItem().text(), "Undo " + name + "\tCtrl+Z");
        QVERIFY(f.undoItem().isEnabled());
        QVERIFY(!f.redoItem().isEnabled());
        const GlyphCursor cursor = f.state.cursor;
        QCOMPARE(cursor.code, 65);

        // Equal documents aren't enough here: the views have to be redrawn from the restored state
        // as well.
        f.undoKey();
        QVERIFY(f.state.doc == before);
        QVERIFY(f.viewsShowTheState());
        QCOMPARE(f.state.cursor.code, cursor.code);
        QCOMPARE(f.undoItem().text(), QStringLiteral("Undo\tCtrl+Z"));
        QVERIFY(!f.undoItem().isEnabled());
        QCOMPARE(f.redoItem().text(), "Redo " + name + "\tCtrl+Shift+Z");
        QVERIFY(f.redoItem().isEnabled());

        f.redoKey();
        QVERIFY(f.state.doc == after);
        QVERIFY(f.viewsShowTheState());
        // Ctrl+Y redoes too, and the menu items do the same as the keys.
        f.choose(CommandId::Undo);
        QVERIFY(f.state.doc == before);
        f.key(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(f.state.doc == after);
        f.choose(CommandId::Undo);
        f.choose(CommandId::Redo);
        QVERIFY(f.state.doc == after);
        // Undo and redo move through the history and add nothing to it, so the count is still 1
        // after three rounds.
        QCOMPARE(Steps(), std::size_t(1));
        QCOMPARE(f.state.cursor.code, cursor.code);
    }

    // None of these touch the document, so none adds a step or takes the
    // step that could be redone.
    void otherActionsAreNoSteps_data() {
        // There is no name column, as no step is expected. The test body leaves one undone Invert
        // in the history before it runs each action.
        QTest::addColumn<Action>("action");
        QTest::newRow("click a cell") << Action([](UndoFixture& f, const QTemporaryDir&) {
            Click(f.charsetCanvas(), CellCentre(7, 7));
        });
        QTest::newRow("arrow key") << Action([](UndoFixture& f, const QTemporaryDir&) {
            QTest::keyClick(&f.charsetCanvas(), Qt::Key_Right);
        });
        QTest::newRow("sliders and range box") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.setRange(3, 9);
            QTest::keyClick(f.mainWindow().endSlider, Qt::Key_Right);
            f.choose(CommandId::SetBeginRange);
        });
        QTest::newRow("drag mode") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.choose(CommandId::DragModeCopy);
        });
        QTest::newRow("map size") << Action([](UndoFixture& f, const QTemporaryDir&) { f.choose(CommandId::MapPc); });
        QTest::newRow("saves") << Action([](UndoFixture& f, const QTemporaryDir& dir) {
            f.dialogs.AnswerWith(dir.filePath("saved"));
            f.choose(CommandId::SaveZx96);
            f.dialogs.AnswerWith(dir.filePath("saved"));
            f.choose(CommandId::SaveCharacterMap);
        });
        QTest::newRow("Copy") << Action([](UndoFixture& f, const QTemporaryDir&) {
            f.key(Qt::Key_C, Qt::ControlModifier);
        });
        // Changing nothing is no step either.
        QTest::newRow("painting a set pixel") << Action([](UndoFixture& f, const QTemporaryDir&) {
            // Both pixels are already set in the top row of code 65, so the stroke leaves its
            // bytes as they were.
            Stroke(f.glyphCanvas(), Qt::LeftButton, {PixelCentre(1, 0), PixelCentre(2, 0)});
        });
        QTest::newRow("erasing outside the canvas") << Action([](UndoFixture& f, const QTemporaryDir&) {
            // The canvas is 8 * 16 = 128 pixels wide, so one point lies left of it and the other
            // right. The jump between them passes over the top row, whose set pixels must stay.
            Stroke(f.glyphCanvas(), Qt::RightButton, {QPoint(-3, 5), QPoint(200, 5)});
        });
        QTest::newRow("drag onto itself") << Action([](UndoFixture& f, const QTemporaryDir&) {
            Drag(f.charsetCanvas(), CellCentre(1, 4), CellCentre(1, 4));
        });
        QTest::newRow("drag off the grid") << Action([](UndoFixture& f, const QTemporaryDir&) {
            Drag(f.charsetCanvas(), CellCentre(1, 4), QPoint(400, 40));
        });
        QTest::newRow("rejected load") << Action([](UndoFixture& f, const QTemporaryDir& dir) {
            f.dialogs.AnswerWith(dir.filePath("missing.fnt"), 0);
            f.choose(CommandId::Open);
            // The load must fail with one message, which shows that the file was really asked for
            // and refused.
            QCOMPARE(f.dialogs.messages.size(), 1);
        });
        QTest::newRow("paste of the same glyph") << Action([](UndoFixture& f, const QTemporaryDir&) {
            // Copy and paste act on the same unmoved cursor, so the glyph is replaced by itself.
            f.key(Qt::Key_C, Qt::ControlModifier);
            f.key(Qt::Key_V, Qt::ControlModifier);
        });
        QTest::newRow("map stroke with the code the cells hold") << Action([](UndoFixture& f, const QTemporaryDir&) {
            // The cursor starts on code 65, so code 0 has to be chosen first for the stroke to
            // paint what the cell already holds.
            Click(f.charsetCanvas(), CellCentre(0, 0));
            Stroke(f.mapCanvas(), Qt::LeftButton, {QPoint(4, 4)});  // cell (0, 0) holds 0
            f.activateMain();
        });
    }
    void otherActionsAreNoSteps() {
        QFETCH(Action, action);
        UndoFixture& f = *f_;
        // Leaves one step that can be redone. An action that wrongly added a step would drop it,
        // and the checks below would see that.
        f.key(Qt::Key_I, Qt::ControlModifier);
        f.undoKey();
        Document before = f.state.doc;
        action(f, dir_);
        before.map.cols = f.state.doc.map.cols;  // a size command changes only what is shown
        before.map.rows = f.state.doc.map.rows;
        QVERIFY(f.state.doc == before);
        // The count alone proves little, since a new step in place of the dropped Invert would
        // also make 1. The zero for done and the Redo text tell the two cases apart.
        QCOMPARE(Steps(), std::size_t(1));
        QCOMPARE(f.state.history.done, std::size_t(0));
        QCOMPARE(f.redoItem().text(), QStringLiteral("Redo Invert\tCtrl+Shift+Z"));
        QVERIFY(!f.undoItem().isEnabled());
    }

    void newStepDropsWhatCouldBeRedone() {
        UndoFixture& f = *f_;
        f.key(Qt::Key_I, Qt::ControlModifier);
        f.choose(CommandId::ClearCharacter);
        f.undoKey();
        f.undoKey();
        QCOMPARE(f.redoItem().text(), QStringLiteral("Redo Invert\tCtrl+Shift+Z"));
        // Made with two undone steps waiting, so both must go, and the count of 1 is the stroke
        // alone.
        Stroke(f.glyphCanvas(), Qt::LeftButton, {PixelCentre(0, 0)});
        QCOMPARE(Steps(), std::size_t(1));
        QVERIFY(!f.redoItem().isEnabled());
        QCOMPARE(f.redoItem().text(), QStringLiteral("Redo\tCtrl+Shift+Z"));
        // Nothing is left to redo, so the key must leave the stroke's result: pixel (0, 0) is the
        // high bit, which turns 105 into 233.
        f.redoKey();
        QCOMPARE(GlyphBytes(f.state.doc.glyphs, 65)[0], 105 | 128);
        f.undoKey();
        QCOMPARE(TableBytes(f.state.doc.glyphs), PatternedFont());
    }

    // Undo and redo are the window's: the row values field, a text field,
    // would otherwise keep the keys for its own typing.
    void undoKeysReachTheHistoryFromEveryControl_data() {
        // The control ids travel as int, so the column needs no metatype of its own.
        QTest::addColumn<int>("focus");
        QTest::newRow("charset canvas") << int(ControlId::CharsetCanvas);
        QTest::newRow("row values field") << int(ControlId::RowValuesField);
        QTest::newRow("begin slider") << int(ControlId::BeginSlider);
        QTest::newRow("range box") << int(ControlId::RangeCheckBox);
        QTest::newRow("rotate button") << int(ControlId::RotateLeftButton);
    }
    void undoKeysReachTheHistoryFromEveryControl() {
        QFETCH(int, focus);
        UndoFixture& f = *f_;
        // Two steps give each redo key, Ctrl+Shift+Z and Ctrl+Y, one of its own to bring back
        // below.
        f.choose(CommandId::Invert);
        f.choose(CommandId::RevertChar);
        // Holds the state after both steps, not the one after Invert alone.
        const Document inverted = f.state.doc;
        QWidget* control = f.mainWindow().control(ControlId(focus));
        control->setFocus();
        // The row proves something only if the control really has the focus when the keys arrive.
        QCOMPARE(QApplication::focusWidget(), control);
        f.undoKey();
        f.undoKey();
        QCOMPARE(TableBytes(f.state.doc.glyphs), PatternedFont());
        // The field must show the restored glyph's rows, so the undo reached the document and was
        // not spent on the field's own text.
        QCOMPARE(f.mainWindow().rowValuesField->toPlainText(), RowValuesText(GlyphBytesOf(f.state.doc.glyphs, 65)));
        f.redoKey();
        f.key(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(f.state.doc == inverted);
        QCOMPARE(QApplication::focusWidget(), control);
    }

    // The map window's keys are its own: the history keys sleep there.
    // Undo and Redo reach the history from the map window too; Ctrl+I
    // stays the main window's.
    void undoKeysWorkInTheMapWindow() {
        UndoFixture& f = *f_;
        f.choose(CommandId::Invert);
        f.mapWindow().activateWindow();
        // Qt gives a window's shortcuts their keys only while that window is active, so the keys
        // must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&f.mapWindow()));
        QTest::keyClick(&f.mapWindow(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.state.history.done, std::size_t(0));
        QTest::keyClick(&f.mapWindow(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.state.history.done, std::size_t(1));
        QTest::keyClick(&f.mapWindow(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(f.state.history.done, std::size_t(1));
        QCOMPARE(Steps(), std::size_t(1));
    }

    // Choosing a built-in set is one step with its typing machine: after
    // undoing it, typed text takes the codes of the machine before.
    void undoRestoresTheTypingMachine() {
        UndoFixture& f = *f_;
        f.choose(CharsetItem("c64-caps"));
        f.undoKey();
        // The fixture starts with no machine chosen, and undo must return to that empty value, not
        // just to the old glyphs.
        QVERIFY(!f.state.doc.machine);
        f.redoKey();
        QCOMPARE(f.state.doc.machine, FindPresetByName("c64-caps"));
        f.undoKey();
        f.mapWindow().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.mapWindow()));
        QTest::keyClicks(&f.mapWindow(), QStringLiteral("A"));
        QCOMPARE(CellAt(f.state.doc.map, 0, 0), 65);  // code page 437, not the C64's 1
    }

    // Ctrl+Z while the button is still held closes the stroke and takes it
    // back, so it can never mix with another step.
    void undoDuringAStrokeTakesTheStrokeBack() {
        UndoFixture& f = *f_;
        Press(f.glyphCanvas(), Qt::LeftButton, PixelCentre(0, 0));
        QTest::mouseMove(&f.glyphCanvas(), WidgetPos(f.glyphCanvas(), PixelCentre(4, 4)));
        f.undoKey();
        QCOMPARE(TableBytes(f.state.doc.glyphs), PatternedFont());
        QCOMPARE(f.redoItem().text(), QStringLiteral("Redo Paint pixels\tCtrl+Shift+Z"));
        // The release comes after its stroke was closed and undone, and must neither add a step
        // nor paint again.
        Release(f.glyphCanvas(), Qt::LeftButton, PixelCentre(4, 4));
        QCOMPARE(Steps(), std::size_t(1));
        QCOMPARE(TableBytes(f.state.doc.glyphs), PatternedFont());
    }

    // Well over a thousand strokes, all undone back to the starting font and
    // all redone.
    void historyIsMoreThanAThousandStepsDeep() {
        // Each pair of strokes sets or clears one pixel in codes 66 and 65, so 128 strokes cover
        // both glyphs and the next 128 do the opposite. For i = 131 the code is 65, the pixel is
        // 65 % 64 = 1, and 131 / 128 = 1 means erase.
        UndoFixture& f = *f_;
        constexpr int kStrokes = 1100;
        for (int i = 0; i < kStrokes; ++i) {
            // Code 65 and its neighbour, each pixel set on one pass, cleared on the next.
            const QPoint cell = i % 2 ? CellCentre(1, 4) : CellCentre(2, 4);
            Click(f.charsetCanvas(), cell);
            const int pixel = i / 2 % 64;
            const bool paint = i / 128 % 2 == 0;
            Press(f.glyphCanvas(), paint ? Qt::LeftButton : Qt::RightButton, PixelCentre(pixel % 8, pixel / 8));
            Release(f.glyphCanvas(), paint ? Qt::LeftButton : Qt::RightButton, PixelCentre(pixel % 8, pixel / 8));
        }
        const Document end = f.state.doc;
        // Counted, not taken as 1100, because in the first pass some pixels are already set and
        // painting them is no step. From stroke 128 on each one flips its pixel, which makes 972
        // steps, so at least 29 of the first pass must count too.
        const std::size_t steps = Steps();
        QVERIFY(steps > 1000);
        for (std::size_t i = 0; i < steps; ++i) f.undoKey();
        QVERIFY(!f.undoItem().isEnabled());
        QCOMPARE(TableBytes(f.state.doc.glyphs), PatternedFont());
        for (std::size_t i = 0; i < steps; ++i) f.redoKey();
        QVERIFY(f.state.doc == end);
        QVERIFY(f.viewsShowTheState());
    }

    // A map stroke at 40 x 24, another size through Size..., Ctrl+Z, 40 x 24
    // again: the map is the one before the stroke, and a project saved then
    // opens again as that map.
    void undoAfterAnotherSizeSavesAProjectThatOpens_data() {
        // The sizes are larger and smaller than the 40 x 24 map in each direction, so the undo
        // meets a map that has grown, shrunk or kept its size since the stroke.
        QTest::addColumn<QSize>("size");
        QTest::newRow("wider") << QSize(200, 24);
        QTest::newRow("taller") << QSize(40, 300);
        QTest::newRow("wider and taller") << QSize(200, 300);
        QTest::newRow("smaller") << QSize(10, 5);
        QTest::newRow("the same") << QSize(40, 24);
    }
    void undoAfterAnotherSizeSavesAProjectThatOpens() {
        QFETCH(QSize, size);
        UndoFixture& f = *f_;
        const Document before = f.state.doc;
        // The points fall in cells (0, 0), (12, 7) and (39, 23), the last being the bottom right
        // corner. At 10 x 5 the last two lie outside the map when the undo comes.
        Stroke(f.mapCanvas(), Qt::LeftButton, {QPoint(4, 4), QPoint(100, 60), QPoint(316, 188)});
        f.activateMain();
        QVERIFY(f.state.doc != before);
        f.dialogs.mapSizes.enqueue(size);
        f.choose(CommandId::MapSizeAsked);
        // A size change is no step here, so this takes back the stroke while the map still has the
        // other size.
        f.undoKey();
        // The document includes the map's size, so it equals the first copy only once the size is
        // 40 x 24 again.
        f.dialogs.mapSizes.enqueue(QSize(40, 24));
        f.choose(CommandId::MapSizeAsked);
        QVERIFY(f.state.doc == before);
        QVERIFY(f.viewsShowTheState());

        const QString path = dir_.filePath("undone.tilbex");
        f.dialogs.AnswerWith(path);
        f.choose(CommandId::SaveProject);
        // Changes the map after saving. Without it the document would already equal the first
        // copy, and the comparison after Open would prove nothing.
        f.choose(CommandId::FillMap);
        // The project entry of the Open dialog comes after font, map and all the OpenFormats
        // entries, hence 2 plus their number.
        f.dialogs.AnswerWith(path, 2 + int(OpenFormats().size()));
        f.choose(CommandId::Open);
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(f.state.doc == before);
        QVERIFY(f.viewsShowTheState());
    }

    // A machine switch moves the paint colour into the new palette: undoing
    // it brings back the colour chosen before, with its check mark, and
    // redoing it the moved one.
    void undoingAMachineSwitchBringsThePaintColourBack() {
        UndoFixture& f = *f_;
        f.choose(CharsetItem("c64-caps"));
        // Chosen after the first step and before the second, so it belongs to neither, and the
        // undo of the second has to bring it back.
        f.choose(CommandId::InkColour13);
        const std::optional<CellColour> c64Ink = f.state.paint.chosen;
        QVERIFY(c64Ink);
        f.choose(CharsetItem("zx-spectrum"));
        const std::optional<CellColour> spectrumInk = f.state.paint.chosen;
        // The two colours must differ, or the checks after undo and redo couldn't tell whether
        // anything moved.
        QVERIFY(spectrumInk != c64Ink);
        f.undoKey();
        QVERIFY(f.state.paint.chosen == c64Ink);
        QVERIFY(FindMenuAction(*f.mainWindow().menuBar(), CommandId::InkColour13)->isChecked());
        f.redoKey();
        QVERIFY(f.state.paint.chosen == spectrumInk);
        f.undoKey();
        // This second undo takes back the C64 set itself, and the colour picked after that step
        // must stay.
        f.undoKey();
        QVERIFY(f.state.paint.chosen == c64Ink);  // choosing a colour is no step
    }
};

// Supplies main with the application object that the windows and the clipboard need. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(UndoRedoTest)
#include "test_undo_redo.moc"
