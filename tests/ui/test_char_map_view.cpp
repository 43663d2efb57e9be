/*
 * Drives the character map window of a started editor with pointer and key events, and compares
 * the document's cells, the canvas pixels, the undo history and the clipboard with worked-out
 * values. Many expectations rest on the start pattern, where cell (x, y) holds code x + y, so a
 * cell that nothing wrote to is known by its number. TypeKeys turns a string into key events for
 * the window; CellShowsGlyph and MapOverlayMismatch then work out the expected pixels from the
 * document and compare them with the canvas. A size command has to come before typing, because it
 * shows the window, and the text cursor's frame can be checked only while that window is active.
 */
#include <QClipboard>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>

#include "charset_presets.h"
#include "clipboard.h"
#include "editor_fixture.h"
#include "file_fixtures.h"
#include "format_file.h"
#include "map_clipboard.h"
#include "renderers.h"
#include "shell.h"

using namespace tilbex;

namespace {

// Insert means the TextCursor frame plus a solid band over the bottom quarter of the cell: rows 6
// and 7 at zoom 1, rows 12 to 15 at zoom 2.
enum class Frame { None, TextCursor, Insert };

// Cell (x, y) of the map as the canvas shows it at a zoom, screen pixel by
// screen pixel; the text cursor's frame is its outermost pixels inverted.
bool CellShowsGlyph(EditorFixture& f, int x, int y, int code, int zoom = 1, Frame frame = Frame::None) {
    // The comparison uses the document's two colours and does not look at a colour set for the
    // cell itself, so it suits cells that were given none.
    const QRgb paper = ToRgb(f.state.doc.colors.paper);
    const QRgb ink = ToRgb(f.state.doc.colors.ink);
    const int size = 8 * zoom;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            // Dividing by the zoom maps a screen pixel back to its glyph pixel: at zoom 3, px 7
            // gives column 2 and mask 32. The code indexes the glyph table directly, so it must be
            // 0..255; callers mask a larger cell value first.
            const bool set = f.state.doc.glyphs[8 * code + py / zoom] & (128 >> (px / zoom));
            const bool edge = px == 0 || py == 0 || px == size - 1 || py == size - 1;
            // The edge and the band overlap in the bottom corners and along the last row. Joining
            // them into one flag inverts those pixels once; two separate inversions would cancel
            // out.
            const bool framed = (frame != Frame::None && edge) || (frame == Frame::Insert && py >= size - size / 4);
            // The mask flips red, green and blue and leaves the alpha byte alone, so the result
            // still compares equal to the opaque pixels of the picture.
            const QRgb expected = (set ? ink : paper) ^ (framed ? 0x00ffffffu : 0u);
            // PixelAt reads the part of the drawing that is in view, so in a scrolled window the
            // cell has to be scrolled into view before this is called.
            if (PixelAt(f.mapCanvas(), size * x + px, size * y + py) != expected) return false;
        }
    return true;
}

// A point inside the cell at zoom 1, off its edges: cell (2, 3) gives (19, 27). It does not hold
// for other zooms, since at 2x the same point lies in cell (1, 1), so the zoom tests work out
// their own positions.
QPoint CellPos(int x, int y) { return {8 * x + 3, 8 * y + 3}; }

// A cell's code as the map holds it.
struct CellCode {
    int x;
    int y;
    int code;
};
using CellCodes = QList<CellCode>;

// A key with the text a keyboard reports for it: Latin-1 characters are
// their own upper-case key codes, and Enter, Backspace, Tab and Escape
// type control characters.
struct KeyStroke {
    Qt::Key key;
    QString text;
    // Empty by default, so table entries that give just a key and a text are plain strokes;
    // NamedKey adds Shift or Ctrl to a copy.
    Qt::KeyboardModifiers modifiers{};
};

// "S-" before a name holds Shift, "C-" Ctrl (which types no text); a name
// of one letter is that letter's key.
KeyStroke NamedKey(const QString& name) {
    // Built once, on the first call. Keys that type nothing have an empty text, and the two Enter
    // keys differ in key code but send the same carriage return.
    static const QHash<QString, KeyStroke> kKeys{
        {"Left", {Qt::Key_Left, {}}},      {"Right", {Qt::Key_Right, {}}},         {"Up", {Qt::Key_Up, {}}},
        {"Down", {Qt::Key_Down, {}}},      {"Home", {Qt::Key_Home, {}}},           {"End", {Qt::Key_End, {}}},
        {"Enter", {Qt::Key_Return, "\r"}}, {"KeypadEnter", {Qt::Key_Enter, "\r"}}, {"BS", {Qt::Key_Backspace, "\b"}},
        {"Tab", {Qt::Key_Tab, "\t"}},      {"Esc", {Qt::Key_Escape, "\x1b"}},      {"Del", {Qt::Key_Delete, "\x7f"}},
        {"Ins", {Qt::Key_Insert, {}}},     {"PgUp", {Qt::Key_PageUp, {}}},         {"PgDn", {Qt::Key_PageDown, {}}},
    };
    // The prefix is taken off and the rest looked up by the same function, so prefixes can be
    // stacked: "C-S-Left" is Left with both modifiers. This test comes before the one-letter case,
    // which makes "C-C" the C key with Ctrl.
    if (name.startsWith("S-") || name.startsWith("C-")) {
        KeyStroke stroke = NamedKey(name.mid(2));
        stroke.modifiers |= name[0] == 'S' ? Qt::ShiftModifier : Qt::ControlModifier;
        if (name[0] == 'C') stroke.text.clear();
        return stroke;
    }
    // The key code comes from the capital while the text keeps the case as written: "a" is the A
    // key typing "a".
    if (name.size() == 1) return {Qt::Key(name[0].toUpper().unicode()), name};
    // A name that is not in the table comes back as Key_unknown, also through a prefix, and
    // TypeKeys fails the test on it.
    return kKeys.value(name, {Qt::Key_unknown, {}});
}

KeyStroke TypedKey(const QString& text) {
    // The text must not be empty. "é" gives the key code of "É", 0xC9; "Ж", or the first half of a
    // surrogate pair, lies above 0xFF, so such a stroke has an unknown key and is carried by its
    // text alone.
    const char16_t upper = text.front().toUpper().unicode();
    return {upper >= 0x20 && upper <= 0xff ? Qt::Key(upper) : Qt::Key_unknown, text};
}

// Presses and releases through the map window as a platform delivers them
// to the active window: "HELLO<Enter><BS>", where names in angle brackets
// are keys and every other character is typed.
void TypeKeys(MapWindow& window, const QString& keys) {
    // A widget has no window handle until its native window exists, so the map window must have
    // been shown before keys are sent to it.
    QWindow* handle = window.windowHandle();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        KeyStroke stroke;
        // An angle bracket opens a key name here, so the character "<" itself cannot be typed
        // through this helper.
        if (keys[i] == QLatin1Char('<')) {
            const qsizetype close = keys.indexOf(QLatin1Char('>'), i);
            stroke = NamedKey(keys.mid(i + 1, close - i - 1));
            // A failed check leaves this helper but not the test that called it: the failure is
            // recorded and the caller goes on with its next line.
            QVERIFY2(stroke.key != Qt::Key_unknown, qPrintable(keys));
            // Stops on the closing bracket; the loop's own increment then steps past it.
            i = close;
        } else {
            // A character beyond the basic plane takes two QChars. Both go into one stroke, so "😀"
            // arrives as a single typed text and not as two broken halves.
            const qsizetype length = keys[i].isHighSurrogate() ? 2 : 1;
            stroke = TypedKey(keys.mid(i, length));
            i += length - 1;
        }
        // The event enters at the window, not at a chosen widget, so focus and shortcuts decide
        // who gets it. The last argument marks it as a first press and not an auto-repeat.
        QTest::simulateEvent(handle, true, stroke.key, stroke.modifiers, stroke.text, false);
        QTest::simulateEvent(handle, false, stroke.key, stroke.modifiers, stroke.text, false);
    }
}

// Every pixel of the visible map: its cell's glyph, inverted on the
// selection's outline (cells, corners included) and on the text cursor's
// frame, once where both are. Rectangles are in cells; an empty one is
// not drawn.
QString MapOverlayMismatch(EditorFixture& f, QRect selection, QRect cursor) {
    const QRgb paper = ToRgb(f.state.doc.colors.paper);
    const QRgb ink = ToRgb(f.state.doc.colors.ink);
    // An empty rectangle contains no point, so passing QRect() switches off the outline or the
    // frame without a separate flag.
    const auto onRectEdge = [](QRect r, int x, int y) {
        return r.contains(x, y) && (x == r.left() || x == r.right() || y == r.top() || y == r.bottom());
    };
    // Cells become pixels at zoom 1. A selection QRect(5, 4, 3, 2) turns into pixels 40..63 across
    // and 32..47 down, and the outermost of these are the outline.
    const QRect outline(selection.topLeft() * 8, selection.size() * 8);
    const QRect frame(cursor.topLeft() * 8, cursor.size() * 8);
    for (int y = 0; y < 8 * f.state.doc.map.rows; ++y)
        for (int x = 0; x < 8 * f.state.doc.map.cols; ++x) {
            // A cell can hold more than eight bits; the low byte picks the glyph, which also keeps
            // the index inside the table.
            const int code = CellAt(f.state.doc.map, x / 8, y / 8) & 255;
            const bool set = f.state.doc.glyphs[8 * code + y % 8] & (128 >> (x % 8));
            const bool outlined = onRectEdge(outline, x, y);
            const bool framed = onRectEdge(frame, x, y);
            const QRgb expected = (set ? ink : paper) ^ (outlined || framed ? 0x00ffffffu : 0u);
            if (PixelAt(f.mapCanvas(), x, y) != expected) return QStringLiteral("pixel %1,%2").arg(x).arg(y);
        }
    // An empty string means that no pixel differed; otherwise the first differing pixel is named,
    // for the failure message.
    return {};
}

QStringList TextLines(const QMimeData& data) {
    // Empty pieces are kept by the split, so a newline after the last row would show up as one
    // line too many in the callers' size checks.
    return QString::fromUtf8(data.data(QStringLiteral("text/plain;charset=utf-8"))).split(QLatin1Char('\n'));
}

// The pattern x + y, but for the cell a left press put code 0 into.
int UntouchedCode(int x, int y, QPoint pressed) { return QPoint(x, y) == pressed ? 0 : x + y; }

}  // namespace

using Colours = std::vector<std::optional<CellColour>>;

// Makes the type known to QVariant, so that it can be a data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CellCodes)
Q_DECLARE_METATYPE(Colours)

class CharMapViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;

private slots:
    // Runs before each test function and before each row of its data, so no test sees cells,
    // history or a chosen set left by another. Choosing CGA fixes the glyphs that the checks rely
    // on, such as "A" at 65 and the filled face at 2.
    void init() {
        f_ = std::make_unique<EditorFixture>();
        f_->choose(CharsetItem("ibm-pc-cga"));
    }
    // Destroys the editor even after a failed test, while the QApplication still exists.
    void cleanup() { f_.reset(); }

    void startsHiddenButRendered() {
        MapWindow& window = f_->mapWindow();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Character map"));
        QCOMPARE(window.size(), QSize(640, 400));
        QCOMPARE(window.pos(), f_->mainWindow().pos() + QPoint(40, 40));
        // The start pattern x + y, drawn by the preset's redraw while hidden.
        QVERIFY(CellShowsGlyph(*f_, 0, 0, 0));
        // The last cell of the 40 x 24 start map: 39 + 23 = 62.
        QVERIFY(CellShowsGlyph(*f_, 39, 23, 62));
        QVERIFY(CellShowsGlyph(*f_, 1, 1, 2));
        QCOMPARE(PixelAt(f_->mapCanvas(), 320, 0), kWhite);  // beyond the 40 x 24 map
    }

    void sizeCommandsShapeAndShowTheWindow_data() {
        // Commands travel through the table as int and are cast back in the test. The content size
        // is eight pixels a cell, so 80 x 50 cells make 640 x 400.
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
        // Kept to show that a size command resizes the window without moving it.
        const QPoint position = window.pos();
        f_->choose(CommandId(command));
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), content);
        QCOMPARE(f_->mapCanvas().geometry(), QRect(QPoint(0, 0), content));
        QCOMPARE(f_->mapCanvas().picture().size(), content);
        QCOMPARE(window.pos(), position);
        QCOMPARE(f_->state.doc.map.cols * 8, content.width());
        QCOMPARE(f_->state.doc.map.rows * 8, content.height());
        // Every cell as its glyph in paper and ink and nothing else, also
        // after typing had shown the text cursor.
        for (const bool typedBefore : {false, true}) {
            // The second round shows the text cursor with a key that changes no cell, then chooses
            // the same size again, which has to take the frame away while the codes stay x + y.
            if (typedBefore) {
                TypeKeys(window, QStringLiteral("<Right>"));
                f_->choose(CommandId(command));
            }
            // An inactive window shows no frame at all, so without this wait the pixel check could
            // pass for the wrong reason.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            for (int y = 0; y < content.height() / 8; ++y)
                for (int x = 0; x < content.width() / 8; ++x) QVERIFY(CellShowsGlyph(*f_, x, y, x + y));
        }
    }

    void closeBoxHidesAndSizeCommandShowsAgain() {
        f_->choose(CommandId::MapPc);
        f_->choose(CommandId::FillMap);
        // The map is filled at 80 x 50 before the window is closed, so the cells checked below
        // were written at the large size.
        QVERIFY(f_->mapWindow().close());
        QVERIFY(!f_->mapWindow().isVisible());
        QVERIFY(f_->mainWindow().isVisible());
        f_->choose(CommandId::MapZx);
        QVERIFY(f_->mapWindow().isVisible());
        QCOMPARE(f_->mapWindow().size(), QSize(256, 192));
        QCOMPARE(CellAt(f_->state.doc.map, 31, 23), 0);
        // Untouched, this cell would hold 79 + 49 = 128. The 0 shows that the fill outlives both
        // the closing of the window and the shrinking of the map to 32 x 24.
        QCOMPARE(CellAt(f_->state.doc.map, 79, 49), 0);  // hidden, kept
    }

    // Each reported position paints its cell with the current character;
    // positions off the map paint nothing on any side.
    void leftDragPaintsCells() {
        f_->choose(CommandId::MapZx);
        // Column 1 of row 4 is code 16 * 4 + 1 = 65.
        Click(f_->charsetCanvas(), CellCentre(1, 4));  // the IBM "A"
        Canvas& canvas = f_->mapCanvas();
        Press(canvas, Qt::LeftButton, CellPos(1, 1));
        QTest::mouseMove(&canvas, WidgetPos(canvas, CellPos(2, 1)));
        QTest::mouseMove(&canvas, WidgetPos(canvas, CellPos(31, 23)));
        for (const QPoint outside : {QPoint(-1, 10), QPoint(-7, 10), QPoint(10, -1), QPoint(10, -7), QPoint(256, 10),
                                     QPoint(10, 192), QPoint(1000, 1000)})
            QTest::mouseMove(&canvas, WidgetPos(canvas, outside));
        // The release, too, lies off the map. The points just left of and above it matter because
        // -1 / 8 is 0 in C++: a plain division would paint column 0 or row 0, which the checks on
        // (0, 1) and (1, 0) would show.
        Release(canvas, Qt::LeftButton, QPoint(-3, 10));
        QCOMPARE(CellAt(f_->state.doc.map, 1, 1), 65);
        QCOMPARE(CellAt(f_->state.doc.map, 2, 1), 65);
        QCOMPARE(CellAt(f_->state.doc.map, 31, 23), 65);
        QCOMPARE(CellAt(f_->state.doc.map, 0, 1), 1);
        QCOMPARE(CellAt(f_->state.doc.map, 1, 0), 1);
        // Point (256, 10) lies in column 32, a cell that exists but is out of sight at this size;
        // it keeps 32 + 1.
        QCOMPARE(CellAt(f_->state.doc.map, 32, 1), 33);  // hidden
        QVERIFY(CellShowsGlyph(*f_, 2, 1, 65));
        QVERIFY(CellShowsGlyph(*f_, 31, 23, 65));
        QVERIFY(CellShowsGlyph(*f_, 0, 1, 1));
        QCOMPARE(f_->state.cursor.code, 65);
        // Moves without the left button paint nothing, nor does the right one.
        QTest::mouseMove(&canvas, WidgetPos(canvas, CellPos(5, 5)));
        // No left button is held from here on. The three cells below keep their start values 5 +
        // 5, 6 + 6 and 7 + 6.
        Press(canvas, Qt::RightButton, CellPos(6, 6));
        QTest::mouseMove(&canvas, WidgetPos(canvas, CellPos(7, 6)));
        Release(canvas, Qt::RightButton, CellPos(7, 6));
        QCOMPARE(CellAt(f_->state.doc.map, 5, 5), 10);
        QCOMPARE(CellAt(f_->state.doc.map, 6, 6), 12);
        QCOMPARE(CellAt(f_->state.doc.map, 7, 6), 13);
    }

    void fillTakesTheCurrentCharacter() {
        f_->choose(CommandId::MapZx);
        // Column 11 of row 13 is 16 * 13 + 11 = 219. That glyph is ink all over, so one pixel is
        // enough to see it.
        Click(f_->charsetCanvas(), CellCentre(11, 13));  // full block
        f_->choose(CommandId::FillMap);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) QCOMPARE(CellAt(f_->state.doc.map, x, y), 219);
        // The fill stops at the visible 32 columns. The next cell keeps 32 + 0, and the wider size
        // chosen below brings it into view unchanged.
        QCOMPARE(CellAt(f_->state.doc.map, 32, 0), 32);
        QCOMPARE(PixelAt(f_->mapCanvas(), 8, 0), kWhite);  // beside the text cursor's frame at (0, 0)
        QCOMPARE(PixelAt(f_->mapCanvas(), 255, 191), kWhite);
        f_->choose(CommandId::MapAtariC64);
        QVERIFY(CellShowsGlyph(*f_, 32, 0, 32));
    }

    void glyphEditsShowInEveryCellWithTheCode() {
        Click(f_->charsetCanvas(), CellCentre(2, 0));      // code 2: cells (0, 2), (1, 1), (2, 0)
        QCOMPARE(PixelAt(f_->mapCanvas(), 8, 8), kBlack);  // the rounded corner of the filled face
        // The command changes the glyph and no cell, so the map has to be redrawn although its
        // codes are the same. Pixel (8, 8) is the top left one of cell (1, 1).
        f_->choose(CommandId::Invert);
        QCOMPARE(PixelAt(f_->mapCanvas(), 8, 8), kWhite);
        for (const QPoint cell : {QPoint(0, 2), QPoint(1, 1), QPoint(2, 0)})
            QVERIFY(CellShowsGlyph(*f_, cell.x(), cell.y(), 2));
    }

    void missingPictureIsReported() {
        // A null image leaves the map nothing to be drawn into, which is what brings up the
        // message.
        f_->mapCanvas().picture() = QImage();
        f_->choose(CommandId::FillMap);
        QCOMPARE(f_->dialogs.messages,
                 (QList<ScriptedDialogs::Message>{{QStringLiteral("tilbex"), QStringLiteral("draw char map error!")}}));
        // The fill still reaches the document: 5 + 5 has become 0, the current code. Comparing the
        // whole message list also shows that the failure is reported exactly once.
        QCOMPARE(CellAt(f_->state.doc.map, 5, 5), 0);
    }

    // A left press puts the text cursor on its cell (and paints it with the
    // current code 0); the keys then type through the set's mapping.
    void typingWritesAtTheTextCursor_data() {
        QTest::addColumn<int>("preset");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QString>("keys");
        // Cells to check after typing. Rows also list cells that must not change, with their start
        // value x + y, to show where the writing stopped.
        QTest::addColumn<CellCodes>("cells");
        QTest::addColumn<QPoint>("cursor");
        const int cga = int(CharsetItem("ibm-pc-cga"));
        const int c64 = int(CharsetItem("c64-caps"));
        const int atari = int(CharsetItem("atari-xl"));
        // C64 screen codes put "A" at 1, so "H" is 8, while the space and the digits keep their
        // ASCII numbers. Cell (10, 3) still holds 10 + 3.
        QTest::newRow("C64 screen codes") << c64 << QPoint(2, 3) << "HELLO 64"
                                          << CellCodes{{2, 3, 8},  {3, 3, 5},  {4, 3, 12}, {5, 3, 12}, {6, 3, 15},
                                                       {7, 3, 32}, {8, 3, 54}, {9, 3, 52}, {10, 3, 13}}
                                          << QPoint(10, 3);
        QTest::newRow("C64 lower case as capitals")
            << c64 << QPoint(0, 0) << "hi@" << CellCodes{{0, 0, 8}, {1, 0, 9}, {2, 0, 0}} << QPoint(3, 0);
        // In the Atari's internal order the characters from the space to "_" sit 32 lower than in
        // ASCII: "A" is 65 - 32 = 33, the space 0 and "0" 16. Small letters keep their number.
        QTest::newRow("Atari internal codes")
            << atari << QPoint(0, 0) << "A a0" << CellCodes{{0, 0, 33}, {1, 0, 0}, {2, 0, 97}, {3, 0, 16}}
            << QPoint(4, 0);
        QTest::newRow("ZX80 order") << int(CharsetItem("zx80")) << QPoint(0, 0) << "a9."
                                    << CellCodes{{0, 0, 38}, {1, 0, 37}, {2, 0, 27}} << QPoint(3, 0);
        QTest::newRow("Microsha KOI-7") << int(CharsetItem("microsha")) << QPoint(0, 0) << "Жa"
                                        << CellCodes{{0, 0, 118}, {1, 0, 65}} << QPoint(2, 0);
        QTest::newRow("Spectrum pound and copyright") << int(CharsetItem("zx-spectrum")) << QPoint(0, 0) << "£©"
                                                      << CellCodes{{0, 0, 96}, {1, 0, 127}} << QPoint(2, 0);
        QTest::newRow("866 Cyrillic") << int(CharsetItem("ibm-pc-866")) << QPoint(0, 0) << "Яа"
                                      << CellCodes{{0, 0, 159}, {1, 0, 160}} << QPoint(2, 0);
        // The set has no place for the emoji, so it writes nothing and the cursor waits on (2, 0),
        // whose 2 is the start value 2 + 0.
        QTest::newRow("CP437 beyond ASCII")
            << cga << QPoint(0, 0) << "é░😀" << CellCodes{{0, 0, 130}, {1, 0, 176}, {2, 0, 2}} << QPoint(2, 0);
        // Unmapped characters do not move the cursor either. The pressed cell keeps the click's 0
        // and its neighbour 5 + 4.
        QTest::newRow("unmapped and control characters write nothing")
            << c64 << QPoint(4, 4) << "{é~<Esc>" << CellCodes{{4, 4, 0}, {5, 4, 9}} << QPoint(4, 4);
        QTest::newRow("wrap at the row's end")
            << cga << QPoint(38, 0) << "ABC" << CellCodes{{38, 0, 65}, {39, 0, 66}, {0, 1, 67}} << QPoint(1, 1);
        // "B" fills the last cell and the cursor has nowhere to go, so "C" replaces it. Cell (0,
        // 23) keeps 23: nothing wraps or scrolls.
        QTest::newRow("the last cell keeps the cursor")
            << cga << QPoint(38, 23) << "ABC" << CellCodes{{38, 23, 65}, {39, 23, 67}, {0, 23, 23}} << QPoint(39, 23);
        QTest::newRow("Backspace erases behind")
            << cga << QPoint(5, 2) << "AB<BS>" << CellCodes{{5, 2, 65}, {6, 2, 32}} << QPoint(6, 2);
        // The cursor steps back to the end of the row above and erases there. Cell (0, 2) is 0
        // from the click, not from the key.
        QTest::newRow("Backspace from a row start")
            << cga << QPoint(0, 2) << "<BS>" << CellCodes{{39, 1, 32}, {0, 2, 0}} << QPoint(39, 1);
        QTest::newRow("Backspace at the first cell")
            << cga << QPoint(0, 0) << "<BS>" << CellCodes{{0, 0, 0}, {1, 0, 1}} << QPoint(0, 0);
        QTest::newRow("Backspace writes the machine's space")
            << atari << QPoint(3, 3) << "AB<BS>" << CellCodes{{3, 3, 33}, {4, 3, 0}} << QPoint(4, 3);
        // Cell (6, 2) keeps 6 + 2, so Enter moves the cursor without clearing the rest of the row.
        QTest::newRow("Enter starts the next row")
            << cga << QPoint(5, 2) << "A<Enter>B<KeypadEnter>C"
            << CellCodes{{5, 2, 65}, {6, 2, 8}, {0, 3, 66}, {0, 4, 67}} << QPoint(1, 4);
        // There is no row below, so Enter goes back to column 0 of the same row.
        QTest::newRow("Enter on the last row")
            << cga << QPoint(5, 23) << "<Enter>A" << CellCodes{{0, 23, 65}} << QPoint(1, 23);
        // The first two keys have no effect in the corner. "A" moves the cursor to (1, 0), the
        // arrows take it to (3, 1), and cell (1, 0) is passed over unchanged.
        QTest::newRow("arrows stop at the edges") << cga << QPoint(0, 0) << "<Left><Up>A<Right><Right><Down>B"
                                                  << CellCodes{{0, 0, 65}, {1, 0, 1}, {3, 1, 66}} << QPoint(4, 1);
        QTest::newRow("arrows stop at the far edges")
            << cga << QPoint(39, 23) << "<Right><Down>A" << CellCodes{{39, 23, 65}} << QPoint(39, 23);
        // From (0, 3) the cursor goes to (39, 2). Typing "A" there wraps it forward again, which
        // is why it ends where it began.
        QTest::newRow("Left wraps to the previous row")
            << cga << QPoint(0, 3) << "<Left>A" << CellCodes{{39, 2, 65}, {0, 3, 0}} << QPoint(0, 3);
        QTest::newRow("Right wraps to the next row")
            << cga << QPoint(39, 3) << "<Right>A" << CellCodes{{0, 4, 65}, {39, 3, 0}} << QPoint(1, 4);
        // From column 3 the stop is 8. "A" leaves the cursor on 9, and two more Tabs give 16 and
        // 24.
        QTest::newRow("Tab to the next multiple of 8")
            << cga << QPoint(3, 1) << "<Tab>A<Tab><Tab>B" << CellCodes{{8, 1, 65}, {24, 1, 66}} << QPoint(25, 1);
        // The next multiple of 8 after 37 is 40, which is off the map, so the cursor stops at 39;
        // "A" then wraps it to the next row.
        QTest::newRow("Tab stops at the last column")
            << cga << QPoint(37, 0) << "<Tab>A" << CellCodes{{39, 0, 65}} << QPoint(0, 1);
        // The second Delete hits the same cell again. Cell (6, 5) keeps 6 + 5, so the rest of the
        // row is not pulled left.
        QTest::newRow("Delete writes the space and stays")
            << cga << QPoint(5, 5) << "<Del><Del>" << CellCodes{{5, 5, 32}, {6, 5, 11}} << QPoint(5, 5);
        QTest::newRow("Delete writes the machine's space")
            << atari << QPoint(3, 3) << "A<Left><Del>" << CellCodes{{3, 3, 0}} << QPoint(3, 3);
        // A page is 24 rows here, and both moves are cut off at the map: row 3 goes to 23 and row
        // 23 to 0, with the column kept.
        QTest::newRow("Page Down and Up by the window's rows")
            << cga << QPoint(4, 3) << "<PgDn>A<PgUp>B" << CellCodes{{4, 23, 65}, {5, 0, 66}} << QPoint(6, 0);
        QTest::newRow("C64 spade and pi")
            << c64 << QPoint(0, 0) << "♠π" << CellCodes{{0, 0, 65}, {1, 0, 94}} << QPoint(2, 0);
        // End lands on the last column whatever the cells hold. After "B" at 38 the cursor stands
        // on 39, whose 39 + 5 is untouched.
        QTest::newRow("Home and End") << cga << QPoint(5, 5) << "<Home>A<End><Left>B"
                                      << CellCodes{{0, 5, 65}, {38, 5, 66}, {39, 5, 44}} << QPoint(39, 5);
    }
    void typingWritesAtTheTextCursor() {
        QFETCH(int, preset);
        QFETCH(QPoint, start);
        QFETCH(QString, keys);
        QFETCH(CellCodes, cells);
        QFETCH(QPoint, cursor);
        f_->choose(CommandId(preset));
        f_->choose(CommandId::MapAtariC64);
        // The current code is still 0, so the click leaves 0 in the start cell; UntouchedCode
        // allows for that.
        Click(f_->mapCanvas(), CellPos(start.x(), start.y()));
        TypeKeys(f_->mapWindow(), keys);
        for (const CellCode& cell : cells) {
            QCOMPARE(CellAt(f_->state.doc.map, cell.x, cell.y), cell.code);
            // The cell under the cursor may carry the frame, so its pixels are left out and only
            // its code is checked.
            if (QPoint(cell.x, cell.y) != cursor) QVERIFY(CellShowsGlyph(*f_, cell.x, cell.y, cell.code));
        }
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), cursor);
        QCOMPARE(f_->state.cursor.code, 0);  // the current character stays
        // Nothing else of the visible map changed.
        int changed = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) changed += CellAt(f_->state.doc.map, x, y) != UntouchedCode(x, y, start);
        // Counts the listed cells whose expected code differs from what was there before typing.
        // If as many cells changed on the whole map, no cell outside the list did. A listed cell
        // that must stay as it was adds nothing to either count.
        const auto expectedChanges = std::count_if(
            cells.begin(), cells.end(), [&](const CellCode& c) { return c.code != UntouchedCode(c.x, c.y, start); });
        QCOMPARE(changed, expectedChanges);
    }

    // A run of typed characters is one step, as is a run of Backspaces;
    // undoing a run puts the text cursor back where it began. Ctrl+Z works
    // in the map window, where the typing happens.
    void typedRunsUndoAsOneStep() {
        f_->choose(CommandId::MapAtariC64);
        Click(f_->mapCanvas(), CellPos(2, 2));
        TypeKeys(f_->mapWindow(), QStringLiteral("HELLO<BS><BS>"));
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        // "HELLO" fills columns 2 to 6 and the two Backspaces blank 6 and 5, so there are two
        // steps above the click. The first undo takes back the Backspaces and returns the cursor
        // to column 7.
        QTest::keyClick(&f_->mapWindow(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f_->views().undoItem->text(), QStringLiteral("Undo Typing\tCtrl+Z"));
        QCOMPARE(CellAt(f_->state.doc.map, 5, 2), int('L'));
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(7, 2));
        QTest::keyClick(&f_->mapWindow(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(CellAt(f_->state.doc.map, 2, 2), 0);  // the click's paint stays
        // The second undo takes back the word: column 3 has its start value 3 + 2 again.
        QCOMPARE(CellAt(f_->state.doc.map, 3, 2), 5);
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(2, 2));
        QVERIFY(CellShowsGlyph(*f_, 2, 2, 0, 1, Frame::TextCursor));
        QCOMPARE(f_->views().undoItem->text(), QStringLiteral("Undo Paint map\tCtrl+Z"));
        // Ctrl+Shift+Z and Ctrl+Y both redo. The first brings the word back, the second the
        // Backspaces, after which nothing is left to redo.
        QTest::keyClick(&f_->mapWindow(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(CellAt(f_->state.doc.map, 6, 2), int('O'));
        QTest::keyClick(&f_->mapWindow(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(CellAt(f_->state.doc.map, 6, 2), int(' '));
        QVERIFY(!f_->views().redoItem->isEnabled());
    }

    // A cursor key ends a run: the text after it is a step of its own.
    void cursorKeysSplitTypingSteps() {
        f_->choose(CommandId::MapAtariC64);
        Click(f_->mapCanvas(), CellPos(0, 0));
        const std::size_t before = f_->state.history.done;
        // Right and Enter cut the text into three runs: "AB", "CD" and "E".
        TypeKeys(f_->mapWindow(), QStringLiteral("AB<Right>CD<Enter>E"));
        f_->choose(CommandId::Undo);  // ends the open run and undoes it
        // Three runs less the undone "E" leave two steps, and cell (0, 1) holds its start value 0
        // + 1 again.
        QCOMPARE(f_->state.history.done, before + 2);
        QCOMPARE(CellAt(f_->state.doc.map, 0, 1), 1);
        QCOMPARE(CellAt(f_->state.doc.map, 3, 0), int('C'));
    }

    // The mapping is the last built-in set's, whatever font was loaded since;
    // code page 437 before any set was chosen.
    void typingFollowsTheLastChosenSet() {
        // An editor of its own, because init() has already chosen a set in the shared one and this
        // test begins before any choice.
        EditorFixture fresh;
        fresh.choose(CommandId::MapAtariC64);
        Click(fresh.mapCanvas(), CellPos(0, 0));
        TypeKeys(fresh.mapWindow(), QStringLiteral("é"));
        QCOMPARE(CellAt(fresh.state.doc.map, 0, 0), 130);
        fresh.choose(CharsetItem("c64-caps"));
        QTemporaryDir dir;
        const QString font = dir.filePath(QStringLiteral("any.fnt"));
        // 2048 bytes are 256 glyphs of eight rows. Their pattern lets the next check see that the
        // font really was loaded.
        QVERIFY(WriteBytes(font, QByteArray(2048, '\x55')));
        fresh.dialogs.AnswerWith(font);
        fresh.choose(CommandId::Open);
        QCOMPARE(fresh.state.doc.glyphs[0], 0x55);
        // The C64 set has no "é", so this writes nothing and the cursor stays on (1, 0). "A" then
        // goes there as screen code 1, and cell (2, 0) keeps its 2.
        TypeKeys(fresh.mapWindow(), QStringLiteral("é"));
        TypeKeys(fresh.mapWindow(), QStringLiteral("A"));
        QCOMPARE(CellAt(fresh.state.doc.map, 1, 0), 1);
        QCOMPARE(CellAt(fresh.state.doc.map, 2, 0), 2);
    }

    // A console font opened with its own table types and copies by that
    // table, whatever set was chosen before; undoing the open, or choosing
    // a set, gives the set's characters back.
    void typingFollowsTheFontsOwnTable() {
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapAtariC64);
        FontCharacters table;
        table.codes[5] = {U"©"};
        // One code may stand for several spellings, here the single character and "e" with a
        // combining accent. Copying the cell below gives the single character.
        table.codes[6] = {U"é", U"e\u0301"};
        table.codes[7] = {U"A"};
        WriteOptions options;
        options.mapping = CharacterMapping(table);
        QTemporaryDir dir;
        const QString font = dir.filePath(QStringLiteral("own.psf"));
        const std::vector<std::uint8_t> psf = FindFontFormat("psf")->write(f_->state.doc.glyphs, options);
        QVERIFY(WriteBytes(font, QByteArray(reinterpret_cast<const char*>(psf.data()), qsizetype(psf.size()))));
        const std::vector<const FontFormat*> formats = OpenFormats();
        // The scripted answer names a file filter by its index. The formats of OpenFormats() start
        // at index 2; other tests here answer 0 for a plain font and 1 for a map.
        const auto psfFilter = std::find(formats.begin(), formats.end(), FindFontFormat("psf")) - formats.begin();
        f_->dialogs.AnswerWith(font, 2 + int(psfFilter));
        f_->choose(CommandId::Open);
        QCOMPARE(f_->dialogs.messages, QList<ScriptedDialogs::Message>{});

        Click(f_->mapCanvas(), CellPos(0, 0));
        TypeKeys(f_->mapWindow(), QStringLiteral("©éAa"));
        QCOMPARE(CellAt(f_->state.doc.map, 0, 0), 5);
        QCOMPARE(CellAt(f_->state.doc.map, 1, 0), 6);
        QCOMPARE(CellAt(f_->state.doc.map, 2, 0), 7);
        QCOMPARE(CellAt(f_->state.doc.map, 3, 0), 3);  // no "a" in the table: the cell stays
        // Selects cells 0 to 2 by setting the state directly: the anchor is one end of the
        // selection and the cursor the other, both included.
        f_->state.mapSelectionAnchor = MapTextCursor{0, 0};
        f_->state.mapCursor = {2, 0};
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-C>"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("©éA"));

        f_->choose(CommandId::Undo);  // the typing (the click painted code 0 over 0: no step)
        QCOMPARE(UndoName(f_->state.history), std::string_view("Open font"));
        f_->choose(CommandId::Undo);
        QVERIFY(f_->state.doc.fontCharacters.empty());
        f_->choose(CommandId::Redo);
        // The table belongs to the document, so undo and redo carry it along with the glyphs.
        // Choosing a built-in set drops it, and "A" is code 1 again.
        QVERIFY(DocumentMapping(f_->state.doc).font == table);
        f_->choose(CharsetItem("c64-caps"));
        QVERIFY(!DocumentMapping(f_->state.doc).font);
        Click(f_->mapCanvas(), CellPos(0, 1));
        TypeKeys(f_->mapWindow(), QStringLiteral("A"));
        QCOMPARE(CellAt(f_->state.doc.map, 0, 1), 1);
    }

    void textCursorStaysOnAShrunkMap() {
        f_->choose(CommandId::MapPc);
        // A position that exists at 80 x 50 but not at 32 x 24. The smaller size has to pull both
        // coordinates back to the last cell, or typing would write to cells out of sight.
        Click(f_->mapCanvas(), CellPos(70, 45));
        f_->choose(CommandId::MapZx);
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(31, 23));
        TypeKeys(f_->mapWindow(), QStringLiteral("A"));
        QCOMPARE(CellAt(f_->state.doc.map, 31, 23), 65);
    }

    // The map shows its cells and nothing else until the keyboard is used
    // in it; then the frame shows while its window is the active one, until
    // the next pointer paint, size command, fill or map load.
    void textCursorFrameShowsOnceTheKeyboardIsUsed_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QPoint>("framed");
        // Each row names the cell that the cursor reaches from (3, 2), where the test clicks.
        QTest::newRow("typed character") << "A" << QPoint(4, 2);
        QTest::newRow("arrow") << "<Down>" << QPoint(3, 3);
        QTest::newRow("Home") << "<Home>" << QPoint(0, 2);
        QTest::newRow("End") << "<End>" << QPoint(31, 2);
        QTest::newRow("Enter") << "<Enter>" << QPoint(0, 3);
        QTest::newRow("Backspace") << "<BS>" << QPoint(2, 2);
    }
    void textCursorFrameShowsOnceTheKeyboardIsUsed() {
        QFETCH(QString, keys);
        QFETCH(QPoint, framed);
        f_->choose(CommandId::MapZx);
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        // The cursor is on this cell already, but the keyboard has not been used yet, so no frame
        // is drawn.
        QVERIFY(CellShowsGlyph(*f_, 0, 0, 0));
        Click(f_->charsetCanvas(), CellCentre(1, 4));
        Click(f_->mapCanvas(), CellPos(3, 2));
        QVERIFY(CellShowsGlyph(*f_, 3, 2, 65));
        TypeKeys(f_->mapWindow(), keys);
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        // Read from the map because the rows end on different cells, some holding their start
        // value and one the space that Backspace wrote.
        const int code = CellAt(f_->state.doc.map, framed.x(), framed.y());
        QVERIFY(CellShowsGlyph(*f_, framed.x(), framed.y(), code, 1, Frame::TextCursor));
        f_->mainWindow().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f_->mainWindow()));
        QVERIFY(CellShowsGlyph(*f_, framed.x(), framed.y(), code));
    }

    void textCursorFrameGoesAtPointerSizeFillAndLoad_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("pointer paint") << "paint";
        QTest::newRow("size command") << "size";
        QTest::newRow("fill") << "fill";
        QTest::newRow("map load") << "load";
        QTest::newRow("font load") << "font";
    }
    void textCursorFrameGoesAtPointerSizeFillAndLoad() {
        QFETCH(QString, action);
        QTemporaryDir dir;
        f_->choose(CommandId::MapZx);
        Click(f_->mapCanvas(), CellPos(3, 2));
        TypeKeys(f_->mapWindow(), QStringLiteral("<Down>"));
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        // Makes sure that the frame is there before the action, since its absence afterwards would
        // otherwise prove nothing. The cell holds 3 + 3.
        QVERIFY(CellShowsGlyph(*f_, 3, 3, 6, 1, Frame::TextCursor));
        if (action == "paint") {
            Click(f_->mapCanvas(), CellPos(5, 5));
        } else if (action == "size") {
            f_->choose(CommandId::MapZx);
        } else if (action == "fill") {
            f_->choose(CommandId::FillMap);
        } else if (action == "font") {
            const QString font = dir.filePath(QStringLiteral("font.fnt"));
            QVERIFY(WriteBytes(font, QByteArray(2048, '\x3c')));
            f_->dialogs.AnswerWith(font, 0);
            f_->choose(CommandId::Open);
        } else {
            const QString map = dir.filePath(QStringLiteral("screen.map"));
            // One byte for each of the 32 * 24 = 768 cells.
            QVERIFY(WriteBytes(map, QByteArray(768, '\x07')));
            f_->dialogs.AnswerWith(map, 1);
            f_->choose(CommandId::Open);
        }
        // Loading may have taken the activation away, and an inactive window hides the frame by
        // itself.
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) QVERIFY(CellShowsGlyph(*f_, x, y, CellAt(f_->state.doc.map, x, y) & 255));
    }

    void zoomScalesTheWindowAndThePointerCells_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("zoom");
        // Cells times eight times the zoom: 40 x 24 at 4x is 1280 x 768.
        QTest::addColumn<QSize>("content");
        QTest::newRow("ZX 1x") << int(CommandId::MapZx) << 1 << QSize(256, 192);
        QTest::newRow("ZX 2x") << int(CommandId::MapZx) << 2 << QSize(512, 384);
        QTest::newRow("Atari/C64 4x") << int(CommandId::MapAtariC64) << 4 << QSize(1280, 768);
        QTest::newRow("PC 3x") << int(CommandId::MapPc) << 3 << QSize(1920, 1200);
        QTest::newRow("USSR 2x") << int(CommandId::MapUssr) << 2 << QSize(1024, 480);
    }
    void zoomScalesTheWindowAndThePointerCells() {
        QFETCH(int, size);
        QFETCH(int, zoom);
        QFETCH(QSize, content);
        // Relies on the four zoom commands having consecutive numbers, starting with 1x.
        const auto zoomCommand = [](int z) { return CommandId(int(CommandId::MapZoom1x) + z - 1); };
        MapWindow& window = f_->mapWindow();
        window.close();
        f_->choose(zoomCommand(zoom));  // shows the map as a size does
        QVERIFY(window.isVisible());
        f_->choose(CommandId(size));
        // The window is the map's size while that fits on the screen, and
        // otherwise scrolls it in the largest window that does.
        const QSize limit =
            window.screen()->availableGeometry().size() - (window.frameGeometry().size() - window.geometry().size());
        QCOMPARE(f_->mapCanvas().size(), content);
        if (content.width() <= limit.width() && content.height() <= limit.height()) {
            QCOMPARE(window.size(), content);
            QCOMPARE(f_->mapCanvas().picture().size(), content);
        } else {
            // The window is at least as large as the content allows within the limit, and no
            // larger than the limit. Taking in its actual size leaves room for a window somewhat
            // larger than the content in one direction.
            QCOMPARE(window.size(), content.boundedTo(limit).expandedTo(window.size().boundedTo(limit)));
            // A scrolled canvas keeps its full size but holds a picture of just a part of it.
            QVERIFY(f_->mapCanvas().picture().width() * f_->mapCanvas().picture().height() <
                    content.width() * content.height());
        }
        for (int z = 1; z <= 4; ++z)
            QCOMPARE(FindMenuAction(*f_->mainWindow().menuBar(), zoomCommand(z))->isChecked(), z == zoom);
        // A cell reaches from its first to its last screen pixel.
        Click(f_->charsetCanvas(), CellCentre(1, 4));
        const int cell = 8 * zoom;
        Canvas& canvas = f_->mapCanvas();
        // The last pixel of cell (1, 2), followed by the first of cell (2, 3). At 2x a cell is 16
        // pixels, so the points are (31, 47) and (32, 48): an error of one pixel would paint a
        // neighbour.
        Press(canvas, Qt::LeftButton, {2 * cell - 1, 3 * cell - 1});
        Move(canvas, {2 * cell, 3 * cell});
        Move(canvas, {content.width() - 1, content.height() - 1});
        // One pixel to the right of the map. If it were taken for the last column, cell (lastX, 0)
        // would lose its start value, which is checked below.
        Move(canvas, {content.width(), 0});
        Release(canvas, Qt::LeftButton, {content.width(), 0});
        const int lastX = content.width() / cell - 1;
        const int lastY = content.height() / cell - 1;
        // The cursor stays on the cell that was pressed and does not follow the drag.
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(1, 2));
        for (const QPoint painted : {QPoint(1, 2), QPoint(2, 3), QPoint(lastX, lastY)})
            QCOMPARE(CellAt(f_->state.doc.map, painted.x(), painted.y()), 65);
        QCOMPARE(CellAt(f_->state.doc.map, 0, 0), 0);
        QCOMPARE(CellAt(f_->state.doc.map, lastX, 0), lastX);
        QVERIFY(CellShowsGlyph(*f_, 2, 3, 65, zoom));
        // A scrolled window shows the far cells once scrolled to them.
        window.scrollArea->ensureVisible(content.width() - 1, 0);
        QVERIFY(CellShowsGlyph(*f_, lastX, 0, lastX, zoom));
        window.scrollArea->ensureVisible(content.width() - 1, content.height() - 1);
        QVERIFY(CellShowsGlyph(*f_, lastX, lastY, 65, zoom));
        // Back to the top left corner, because the frame checked below is at (0, 3) and pixels out
        // of view cannot be read.
        window.scrollArea->ensureVisible(0, 0);
        // Typing follows the text cursor, whose frame is one screen pixel wide.
        TypeKeys(window, QStringLiteral("<End>B"));
        QCOMPARE(CellAt(f_->state.doc.map, lastX, 2), 66);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(CellShowsGlyph(*f_, 0, 3, 3, zoom, Frame::TextCursor));
        // Back at 1x the window is as the size alone makes it.
        f_->choose(zoomCommand(1));
        QCOMPARE(window.size(), content / zoom);
        QVERIFY(CellShowsGlyph(*f_, 2, 3, 65));
    }

    // A middle click makes the cell's code the current character, as a
    // click on its glyph in the overview does; it paints nothing.
    void middleClickPicksTheCellsCode() {
        f_->choose(CommandId::MapZx);
        f_->choose(CommandId::MapZoom2x);
        Canvas& canvas = f_->mapCanvas();
        // The rightmost pixel of the cell's top row, where a position that ignored the zoom would
        // give another cell. The code is 30 + 20.
        const QPoint cell30x20(16 * 30 + 15, 16 * 20);  // code 50, "2"
        QTest::mouseClick(&canvas, Qt::MiddleButton, {}, WidgetPos(canvas, cell30x20));
        QCOMPARE(f_->state.cursor.code, 50);
        QCOMPARE(f_->mainWindow().windowTitle(), QStringLiteral("tilbex v2 0.9 50($32)'2'"));
        // Code 50 is column 2 of row 3 in the overview, and its cell now carries the marker.
        QCOMPARE(PixelAt(f_->charsetCanvas(), 16 * 2 + 1, 16 * 3), kMarker);
        QImage editor(f_->glyphCanvas().drawingSize(), QImage::Format_RGB32);
        // A fresh drawing from the state shows that the glyph editor was repainted for the new
        // character.
        DrawGlyphEditor(f_->state, editor);
        QCOMPARE(f_->glyphCanvas().picture(), editor);
        QCOMPARE(CellAt(f_->state.doc.map, 30, 20), 50);
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(0, 0));
        // Beyond the visible map there is nothing to pick.
        QTest::mouseClick(&canvas, Qt::MiddleButton, {}, WidgetPos(canvas, {-1, 5}));
        // 16 * 32 is the first pixel beyond the 32 columns.
        QTest::mouseClick(&canvas, Qt::MiddleButton, {}, WidgetPos(canvas, {16 * 32, 5}));
        QCOMPARE(f_->state.cursor.code, 50);
    }

    // Insert shifts the rest of the row right, its last cell falling off,
    // and shows a band along the cursor's bottom; Insert again types over.
    void insertModeShiftsTheRowAndShowsItsFrame() {
        f_->choose(CommandId::MapAtariC64);
        Click(f_->mapCanvas(), CellPos(2, 6));
        TypeKeys(f_->mapWindow(), QStringLiteral("<Ins>AB"));
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        const CharMapGrid& map = f_->state.doc.map;
        QCOMPARE(CellAt(map, 2, 6), 65);
        QCOMPARE(CellAt(map, 3, 6), 66);
        QCOMPARE(CellAt(map, 4, 6), 0);  // the pressed cell, moved on twice
        // The code from column 3 has moved two places, and column 39 now holds what was in 37.
        // Cell (0, 7) keeps its 7: what falls off the row's end does not run into the next one.
        QCOMPARE(CellAt(map, 5, 6), 3 + 6);
        QCOMPARE(CellAt(map, 39, 6), 37 + 6);
        QCOMPARE(CellAt(map, 0, 7), 7);
        QVERIFY(CellShowsGlyph(*f_, 4, 6, 0, 1, Frame::Insert));
        TypeKeys(f_->mapWindow(), QStringLiteral("<Ins>"));
        QVERIFY(CellShowsGlyph(*f_, 4, 6, 0, 1, Frame::TextCursor));
        TypeKeys(f_->mapWindow(), QStringLiteral("C"));
        // With Insert off again "C" replaces the 0 and column 5 keeps its 9. It is also a step of
        // its own, apart from the inserted run.
        QCOMPARE(CellAt(map, 4, 6), 67);
        QCOMPARE(CellAt(map, 5, 6), 9);
        f_->choose(CommandId::Undo);
        QCOMPARE(CellAt(map, 4, 6), 0);
        f_->choose(CommandId::Undo);  // the inserted run
        QCOMPARE(CellAt(map, 2, 6), 0);
        // Undoing the run also brings back the two codes that fell off the end: 39 + 6 = 45.
        QCOMPARE(CellAt(map, 39, 6), 45);
    }

    // Shift with the cursor keys spans a selection from the text cursor,
    // outlined in inverted pixels only while it exists.
    void shiftKeysSelectWithAnOutline_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("Escape") << "<Esc>";
        QTest::newRow("plain arrow") << "<Left>";
        QTest::newRow("left press") << "press";
        QTest::newRow("right press") << "right";
        QTest::newRow("size command") << "size";
    }
    void shiftKeysSelectWithAnOutline() {
        QFETCH(QString, ending);
        f_->choose(CommandId::MapAtariC64);
        Click(f_->mapCanvas(), CellPos(5, 4));
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        TypeKeys(f_->mapWindow(), QStringLiteral("<S-Right><S-Right><S-Down>"));
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(7, 5));
        // From (5, 4), two steps right and one down select columns 5 to 7 of rows 4 and 5, with
        // the cursor on the last of these cells.
        QString mismatch = MapOverlayMismatch(*f_, QRect(5, 4, 3, 2), QRect(7, 5, 1, 1));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Back over the anchor: the selection turns round it.
        TypeKeys(f_->mapWindow(), QStringLiteral("<S-Home><S-Up><S-Up>"));
        mismatch = MapOverlayMismatch(*f_, QRect(0, 3, 6, 2), QRect(0, 3, 1, 1));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // The frame stays here for Escape and the right button. A left press and a size command
        // hide it, and Left moves it round to the end of the row above.
        QRect cursor(0, 3, 1, 1);
        if (ending == "press") {
            Click(f_->mapCanvas(), CellPos(20, 20));
            cursor = QRect();
        } else if (ending == "right") {
            QTest::mouseClick(&f_->mapCanvas(), Qt::RightButton, {}, CellPos(20, 20));
        } else if (ending == "size") {
            f_->choose(CommandId::MapAtariC64);
            cursor = QRect();
        } else {
            TypeKeys(f_->mapWindow(), ending);
            if (ending == "<Left>") cursor = QRect(39, 2, 1, 1);
        }
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        QVERIFY(!f_->state.mapSelectionAnchor);
        mismatch = MapOverlayMismatch(*f_, QRect(), cursor);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // On a C64 screen: 10 x 3 cells holding a spade and a pi, copied as
    // tilbex cells, as UTF-8 rows and as an 80 x 24 picture, then pasted
    // elsewhere as the same cells in one step.
    void copiedCellsPasteAsTheyWere() {
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapAtariC64);
        Click(f_->mapCanvas(), CellPos(2, 2));
        TypeKeys(f_->mapWindow(), QStringLiteral("♠ HI<Enter><Right><Right>π"));
        TypeKeys(f_->mapWindow(), QStringLiteral("<Up><Left>"));
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(2, 2));
        for (int i = 0; i < 9; ++i) TypeKeys(f_->mapWindow(), QStringLiteral("<S-Right>"));
        TypeKeys(f_->mapWindow(), QStringLiteral("<S-Down><S-Down><C-C>"));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasFormat(kCellsMimeType));
        const QStringList lines = TextLines(*data);
        QCOMPARE(lines.size(), 3);
        // After the typed cells come untouched ones, read as C64 letters: column 6 of row 2 holds
        // 8, "H", and column 11 holds 13, "M".
        QCOMPARE(lines[0], QStringLiteral("♠ HIHIJKLM"));
        QCOMPARE(lines[1], QStringLiteral("πFGHIJKLMN"));
        QCOMPARE(lines[2], QStringLiteral("FGHIJKLMNO"));
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        QCOMPARE(picture.size(), QSize(80, 24));
        // The cells as the map draws them, without the outline over them.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 80; ++x) {
                const int code = CellAt(f_->state.doc.map, 2 + x / 8, 2 + y / 8);
                const bool set = f_->state.doc.glyphs[8 * code + y % 8] & (128 >> (x % 8));
                QCOMPARE(picture.pixel(x, y), ToRgb(set ? f_->state.doc.colors.ink : f_->state.doc.colors.paper));
            }
        // Taken before the click below, as a copy of the cells that does not change with the map.
        const CellBlock copied = CopyCells(f_->state.doc.map, {2, 2, 10, 3});
        Click(f_->mapCanvas(), CellPos(25, 15));
        const std::size_t before = f_->state.history.done;
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-V>"));
        QCOMPARE(CopyCells(f_->state.doc.map, {25, 15, 10, 3}), copied);
        QCOMPARE(f_->state.history.done, before + 1);
        QCOMPARE(UndoName(f_->state.history), std::string_view("Paste cells"));
        // The cursor stays on the block's first cell, and pasting with a key counts as using the
        // keyboard, so that cell has the frame.
        for (int y = 15; y < 18; ++y)
            for (int x = 25; x < 35; ++x)
                QVERIFY(CellShowsGlyph(*f_, x, y, CellAt(f_->state.doc.map, x, y), 1,
                                       x == 25 && y == 15 ? Frame::TextCursor : Frame::None));
        f_->choose(CommandId::Undo);
        // The undone cell has its start value 26 + 15 again.
        QCOMPARE(CellAt(f_->state.doc.map, 26, 15), 41);
    }

    // Cut leaves the machine's space (the Atari's is code 0) and is one step.
    void cutLeavesTheMachinesSpace() {
        f_->choose(CharsetItem("atari-xl"));
        f_->choose(CommandId::MapAtariC64);
        Click(f_->mapCanvas(), CellPos(30, 20));
        TypeKeys(f_->mapWindow(), QStringLiteral("<S-Right><S-Down><C-X>"));
        QCOMPARE(CopyCells(f_->state.doc.map, {30, 20, 2, 2}).codes, (std::vector<std::int32_t>{0, 0, 0, 0}));
        QCOMPARE(CellAt(f_->state.doc.map, 32, 20), 52);
        const auto cut = CellsFromMimeData(*QGuiApplication::clipboard()->mimeData(), f_->state.doc);
        QVERIFY(cut);
        QCOMPARE(QSize(cut->cols, cut->rows), QSize(2, 2));
        // The clipboard holds the cells from before the cut: the click's 0, then 31 + 20, 30 + 21
        // and 31 + 21.
        QCOMPARE(cut->codes, (std::vector<std::int32_t>{0, 51, 51, 52}));
        QVERIFY(f_->state.mapSelectionAnchor);  // still selected after cut
        QCOMPARE(UndoName(f_->state.history), std::string_view("Cut cells"));
        f_->choose(CommandId::Undo);
        QCOMPARE(CellAt(f_->state.doc.map, 31, 21), 52);
    }

    // Text from another program is typed through the machine's mapping,
    // line by line from the cursor's column, cut off at the map's edge.
    void pastedTextTypesThroughTheMapping() {
        f_->choose(CharsetItem("zx-spectrum"));
        f_->choose(CommandId::MapZx);
        Click(f_->mapCanvas(), CellPos(29, 3));
        QGuiApplication::clipboard()->setText(QStringLiteral("▝▘▀▗\n▙█A"));
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-V>"));
        const CharMapGrid& map = f_->state.doc.map;
        // Three columns are left from 29, so the fourth character of the first line is dropped and
        // does not wrap. The second line starts at column 29 again.
        QCOMPARE(CopyCells(map, {29, 3, 3, 2}).codes, (std::vector<std::int32_t>{129, 130, 131, 142, 143, 65}));
        QCOMPARE(CellAt(map, 32, 3), 35);  // hidden beyond the 32 columns
        QCOMPARE(CellAt(map, 28, 4), 32);
        QCOMPARE(QPoint(f_->state.mapCursor.x, f_->state.mapCursor.y), QPoint(29, 3));
        QVERIFY(CellShowsGlyph(*f_, 30, 3, 130, 1));
    }

    // Cells that no map can hold, or colours no palette can show, are no
    // cells; the text beside them is pasted.
    void malformedCellsFallBackToText() {
        f_->choose(CommandId::MapAtariC64);
        Click(f_->mapCanvas(), CellPos(0, 0));
        // The start of a valid one-cell block, left open. The colour cases below complete it, so
        // the colours are the one thing that can be wrong with them.
        const QByteArray one = R"({"columns":1,"rows":1,"cells":["01"],)";
        QByteArrayList jsons{R"({"columns":2,"rows":1,"cells":["01"]})",
                             R"({"columns":1,"rows":1,"cells":["1g"]})",
                             R"({"columns":1,"rows":2,"cells":["01"]})",
                             R"({"columns":1,"rows":1,"cells":[1]})",
                             R"({"columns":0,"rows":1,"cells":[""]})",
                             R"({"columns":1.5,"rows":1,"cells":["01"]})",
                             R"({"columns":2,"rows":1,"codes":[1,2]})",
                             "not json",
                             "[1]",
                             one + R"("colorMachine":"c64-caps","colors":[]})",
                             one + R"("colorMachine":"c64-caps","colors":"07"})",
                             one + R"("colorMachine":"c64-caps","colors":["7"]})",
                             one + R"("colorMachine":"c64-caps","colors":["10"]})",
                             one + R"("colorMachine":"c64-caps","background":16,"colors":["--"]})",
                             one + R"("colorMachine":"atari-xl","colors":["--"]})",
                             one + R"("colorMachine":"nonesuch","colors":["--"]})",
                             one + R"("colors":["--"]})"};
        // One column more than a map can have, with a row of the right length, two digits a cell,
        // so that the size alone has to be refused.
        jsons << QJsonDocument(QJsonObject{{"columns", kMaxMapSide + 1},
                                           {"rows", 1},
                                           {"cells", QJsonArray{QString(2 * (kMaxMapSide + 1), QLatin1Char('0'))}}})
                     .toJson();
        for (const QByteArray& json : jsons) {
            // Allocated without a delete because the clipboard takes ownership in setMimeData().
            auto* data = new QMimeData;
            data->setData(kCellsMimeType, json);
            data->setText(QStringLiteral("Z"));
            QVERIFY2(!CellsFromMimeData(*data, f_->state.doc), json.constData());
            QGuiApplication::clipboard()->setMimeData(data);
            // Wipes the "Z" of the round before, so that every paste has to write it again.
            // Pasting does not move the cursor, so one click serves the whole loop.
            SetCell(f_->state.doc.map, 0, 0, 0);
            TypeKeys(f_->mapWindow(), QStringLiteral("<C-V>"));
            QCOMPARE(CellAt(f_->state.doc.map, 0, 0), int('Z'));
        }
    }

    // Cut on a C64 screen (blue, or with a black background) leaves spaces
    // and the colours; the clipboard's picture shows the cells as the map
    // draws them. Pasted in another editor, the cells come back as they
    // were on a C64, as the nearest colours on a Spectrum, and as codes
    // alone where no machine with colours was chosen; one step undoes it.
    void cutCellsPasteWithTheirColours_data() {
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("background");
        QTest::addColumn<Colours>("pasted");
        const CellColour red{2, 6, false, false};
        const CellColour white{1, 6, false, false};
        const CellColour green{4, 4, false, false};
        // The first cell has no colour of its own, and pasting it takes away the colour that the
        // target cell had.
        QTest::newRow("C64") << int(CharsetItem("c64-caps")) << kDefaultBackground << Colours{std::nullopt, red, white};
        QTest::newRow("Spectrum") << int(CharsetItem("zx-spectrum")) << kDefaultBackground
                                  << Colours{std::nullopt, CellColour{2, 1, false, false},
                                             CellColour{7, 1, true, false}};
        // The cells are stored with paper 6, but the source's background was 0, and the pasted
        // paper follows the background.
        QTest::newRow("Spectrum from black")
            << int(CharsetItem("zx-spectrum")) << 0
            << Colours{std::nullopt, CellColour{2, 0, false, false}, CellColour{7, 0, true, false}};
        // With this set the codes are pasted and the target cells keep the green they were given
        // before.
        QTest::newRow("one colour pair") << int(CharsetItem("atari-xl")) << kDefaultBackground
                                         << Colours{green, green, green};
    }
    void cutCellsPasteWithTheirColours() {
        QFETCH(int, charset);
        QFETCH(int, background);
        QFETCH(Colours, pasted);
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapAtariC64);
        Click(f_->mapCanvas(), CellPos(2, 2));
        CharMapGrid& source = f_->state.doc.map;
        f_->state.doc.background = background;
        // Codes 1, 2 and 3, so that the clipboard's picture can be told from the spaces that the
        // cut leaves.
        for (int x = 2; x < 5; ++x) SetCell(source, x, 2, x - 1);
        SetCellColour(source, 3, 2, {2, 6, false, false});
        SetCellColour(source, 4, 2, {1, 6, false, false});
        const CellBlock painted = CopyCells(source, {2, 2, 3, 1});
        TypeKeys(f_->mapWindow(), QStringLiteral("<S-Right><S-Right><C-X>"));
        const CellBlock cut = CopyCells(source, {2, 2, 3, 1});
        QCOMPARE(cut.codes, (std::vector<std::int32_t>{32, 32, 32}));
        QCOMPARE(cut.colours, painted.colours);
        const QImage picture = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
        QCOMPARE(picture.size(), QSize(24, 8));
        // The picture's paper is the screen background and not the paper stored with a cell: the
        // document's own when the default is set, otherwise palette entry 0.
        const Rgb paper = background == kDefaultBackground ? f_->state.doc.colors.paper : kC64Palette.colours[0];
        const std::array<Rgb, 3> inks{f_->state.doc.colors.ink, kC64Palette.colours[2], kC64Palette.colours[1]};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 24; ++x) {
                // Uses codes 1 to 3 rather than the map's, since the picture was taken before the
                // cut wrote spaces.
                const bool set = f_->state.doc.glyphs[8 * (1 + x / 8) + y] & (128 >> (x % 8));
                QCOMPARE(picture.pixel(x, y), ToRgb(set ? inks[std::size_t(x / 8)] : paper));
            }

        // The new editor is built before the old one is destroyed. From here on the reference
        // source is dangling and must not be used; painted and cut are copies.
        f_ = std::make_unique<EditorFixture>();
        f_->choose(CommandId(charset));
        f_->choose(CommandId::MapAtariC64);
        CharMapGrid& target = f_->state.doc.map;
        // Gives the target cells colours beforehand, so that colours which are replaced, removed
        // or kept can be told apart.
        for (int x = 10; x < 13; ++x) SetCellColour(target, x, 5, {4, 4, false, false});
        Click(f_->mapCanvas(), CellPos(10, 5));
        // The whole document after the click; the single undo at the end has to restore exactly
        // this.
        const Document before = f_->state.doc;
        const std::size_t done = f_->state.history.done;
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-V>"));
        const CellBlock placed = CopyCells(target, {10, 5, 3, 1});
        QCOMPARE(placed.codes, painted.codes);
        QCOMPARE(placed.colours, pasted);
        QCOMPARE(f_->state.history.done, done + 1);
        QCOMPARE(UndoName(f_->state.history), std::string_view("Paste cells"));
        f_->choose(CommandId::Undo);
        QVERIFY(f_->state.doc == before);
    }

    // Cells copied without colours (from a map no machine with colours was
    // chosen for) paste their codes and leave the colours of the cells
    // they land on.
    void cellsWithoutColoursKeepTheMapsColours() {
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapAtariC64);
        CharMapGrid& map = f_->state.doc.map;
        SetCellColour(map, 0, 0, {2, 6, false, false});
        auto* data = new QMimeData;
        // Two hex digits a cell: codes 1 and 2 in one row, with no colours in the block.
        data->setData(kCellsMimeType, R"({"columns":2,"rows":1,"cells":["0102"]})");
        QGuiApplication::clipboard()->setMimeData(data);
        Click(f_->mapCanvas(), CellPos(0, 0));
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-V>"));
        const CellBlock placed = CopyCells(map, {0, 0, 2, 1});
        QCOMPARE(placed.codes, (std::vector<std::int32_t>{1, 2}));
        QCOMPARE(placed.colours, (Colours{CellColour{2, 6, false, false}, std::nullopt}));
    }

    // A 200 x 100 block of a 1024 x 1024 map, its colours too, goes through
    // the clipboard whole and pastes far from where it was.
    void largeBlocksRoundTrip() {
        f_->choose(CharsetItem("c64-caps"));
        f_->dialogs.mapSizes.enqueue(QSize(kMaxMapSide, kMaxMapSide));
        f_->choose(CommandId::MapSizeAsked);
        CharMapGrid& map = f_->state.doc.map;
        QCOMPARE(QSize(map.cols, map.rows), QSize(kMaxMapSide, kMaxMapSide));
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                SetCell(map, 10 + x, 20 + y, (7 * x + y) & 255);
                // Colouring one cell in three mixes cells with and without a colour, and both
                // kinds have to survive the clipboard.
                if ((x + y) % 3 == 0)
                    SetCellColour(map, 10 + x, 20 + y,
                                  {std::uint8_t((x + 2 * y) % 16), kC64Palette.preset.paper, false, false});
            }
        const CellBlock copied = CopyCells(map, {10, 20, 200, 100});
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        // The block's last cell, 10 + 200 - 1 and 20 + 100 - 1. Setting both ends in the state
        // saves 298 Shift key strokes.
        f_->state.mapCursor = {209, 119};
        f_->state.mapSelectionAnchor = MapTextCursor{10, 20};
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-C>"));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(CellsFromMimeData(*data, f_->state.doc), std::optional(copied));
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(1600, 800));
        f_->state.mapSelectionAnchor.reset();
        // From here the block ends at (999, 999), inside the 1024 x 1024 map, so nothing is cut
        // off.
        f_->state.mapCursor = {800, 900};
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-V>"));
        QCOMPARE(CopyCells(map, {800, 900, 200, 100}), copied);

        // The whole map is more picture than a program reads: cells and
        // text only.
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-A><C-C>"));
        const QMimeData* whole = QGuiApplication::clipboard()->mimeData();
        // At eight pixels a cell the picture would be 8192 x 8192.
        QVERIFY(!whole->hasImage());
        QCOMPARE(CellsFromMimeData(*whole, f_->state.doc), std::optional(CopyCells(map, {0, 0, 1024, 1024})));
        QVERIFY(whole->hasText());
    }

    // Ctrl+A spans the visible map with the cursor at its first cell.
    void selectAllTakesTheVisibleMap() {
        f_->choose(CommandId::MapZx);
        QVERIFY(QTest::qWaitForWindowActive(&f_->mapWindow()));
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-A><C-C>"));
        const QString mismatch = MapOverlayMismatch(*f_, QRect(0, 0, 32, 24), QRect(0, 0, 1, 1));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        const auto cells = CellsFromMimeData(*QGuiApplication::clipboard()->mimeData(), f_->state.doc);
        QVERIFY(cells);
        // The map started 40 columns wide, and the ones hidden by the 32 x 24 size are not part of
        // the selection.
        QCOMPARE(QSize(cells->cols, cells->rows), QSize(32, 24));
        QCOMPARE(TextLines(*QGuiApplication::clipboard()->mimeData()).size(), 24);
    }

    // The main window's keys still copy glyphs, the map window's cells.
    void eachWindowCopiesItsOwn() {
        f_->choose(CommandId::MapAtariC64);
        TypeKeys(f_->mapWindow(), QStringLiteral("<C-A><C-C>"));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(kCellsMimeType));
        f_->mainWindow().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f_->mainWindow()));
        QTest::keyClick(&f_->charsetCanvas(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(kGlyphsMimeType));
        // The second copy replaces the clipboard's content as a whole, so no cells are left beside
        // the glyphs.
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(kCellsMimeType));
    }
};

// Creates the QApplication that the windows and the clipboard need.
QTEST_MAIN(CharMapViewTest)
#include "test_char_map_view.moc"
