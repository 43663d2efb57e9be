#pragma once

// Mouse events go through the window as a platform delivers them, so hover
// moves reach the widget under the pointer and a held button keeps the
// pressed widget receiving moves and the release from outside it.
#define QTEST_QPA_MOUSE_HANDLING

#include <QAction>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "app_state.h"
#include "canvas.h"
#include "editor.h"
#include "file_fixtures.h"
#include "main_window.h"
#include "map_window.h"
#include "menu_table.h"
#include "scripted_dialogs.h"

using namespace tilbex;

// A started editor on its own AppState, with dialogs answered from a script.
struct EditorFixture {
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<Editor> editor;

    // Waits until the main window is on screen with its menu bar laid out.
    explicit EditorFixture(const QStringList& arguments = {})
        : editor((IsolateSettings(), StartEditor(state, dialogs, arguments))) {
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
    }

    Views& views() { return editor->views; }
    MainWindow& mainWindow() { return *editor->mainWindow; }
    MapWindow& mapWindow() { return *editor->mapWindow; }
    Canvas& charsetCanvas() { return *mainWindow().charsetCanvas; }
    Canvas& glyphCanvas() { return *mainWindow().glyphCanvas; }
    Canvas& mapCanvas() { return *mapWindow().canvas; }

    // Chooses a menu item the way a click on it does.
    void choose(CommandId command) {
        QAction* item = FindMenuAction(*mainWindow().menuBar(), command);
        QVERIFY(item);
        item->trigger();
    }
};

// The Charset and Compare with items of a built-in machine ("c64-caps").
inline CommandId CharsetItem(const char* machine) {
    return MachineCommand(CommandId::CharsetFirst, *FindPresetByName(machine));
}
inline CommandId CompareItem(const char* machine) {
    return MachineCommand(CommandId::CompareFirst, *FindPresetByName(machine));
}

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kMarker = qRgb(0, 255, 127);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

inline QRgb ToRgb(Rgb c) { return qRgb(c.red, c.green, c.blue); }

// At a drawing-area position; a scrolled canvas's picture covers only the
// part in view.
inline QRgb PixelAt(const Canvas& canvas, int x, int y) {
    return canvas.picture().pixel(QPoint(x, y) - canvas.pictureArea().topLeft());
}

// Pointer events at drawing-area positions, delivered to the canvas as Qt
// delivers them while the button is held: positions outside it included.
inline QPoint WidgetPos(const Canvas& canvas, QPoint drawingPos) {
    return drawingPos + canvas.contentsRect().topLeft();
}

inline void Press(Canvas& canvas, Qt::MouseButton button, QPoint pos) {
    QTest::mousePress(&canvas, button, {}, WidgetPos(canvas, pos));
}
inline void Release(Canvas& canvas, Qt::MouseButton button, QPoint pos) {
    QTest::mouseRelease(&canvas, button, {}, WidgetPos(canvas, pos));
}
inline void Move(Canvas& canvas, QPoint pos) { QTest::mouseMove(&canvas, WidgetPos(canvas, pos)); }
inline void Click(Canvas& canvas, QPoint pos) {
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, WidgetPos(canvas, pos));
}

// Files dragged from the desktop and dropped on the canvas at (100, 100).
inline void SendDrop(Canvas& canvas, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF pos = WidgetPos(canvas, QPoint(100, 100));
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &drop);
}

// The middle of overview cell (column, row).
inline QPoint CellCentre(int column, int row) { return {16 * column + 8, 16 * row + 8}; }

using GlyphRows = std::array<std::uint8_t, 8>;

inline GlyphRows GlyphBytes(const GlyphTable& glyphs, int code) {
    GlyphRows rows{};
    std::copy_n(glyphs.begin() + 8 * code, 8, rows.begin());
    return rows;
}
Q_DECLARE_METATYPE(GlyphRows)
