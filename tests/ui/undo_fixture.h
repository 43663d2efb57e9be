#pragma once

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>

#include "editor_fixture.h"
#include "file_fixtures.h"
#include "renderers.h"
#include "row_values.h"

using namespace tilbex;

// Every byte different from its neighbours, so a misplaced byte shows; glyph
// 65 starts 105 = .xx.x..x
inline QByteArray PatternedFont() {
    QByteArray bytes(kTableBytes, '\0');
    for (int i = 0; i < kTableBytes; ++i) bytes[i] = char((i * 37 + i / 8) & 255);
    return bytes;
}

// An editor started with the patterned font on the command line, code 65
// current, the map window shown at 40 x 24 and the main window active.
struct UndoFixture : EditorFixture {
    explicit UndoFixture(const QString& fontPath) : EditorFixture({fontPath}) {
        choose(CommandId::MapAtariC64);
        Click(charsetCanvas(), CellCentre(1, 4));
        activateMain();
    }

    void activateMain() {
        mainWindow().activateWindow();
        QVERIFY(WaitUntilActive(&mainWindow()));
    }

    // A key pressed and released on the main window, as the platform
    // delivers it to whichever control has the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::simulateEvent(mainWindow().windowHandle(), true, key, modifiers, QString(), false);
        QTest::simulateEvent(mainWindow().windowHandle(), false, key, modifiers, QString(), false);
    }
    // The range box checked and the two sliders moved as by the user.
    void setRange(int begin, int end) {
        QTest::mouseClick(mainWindow().rangeCheckBox, Qt::LeftButton);
        mainWindow().beginSlider->setValue(begin);
        mainWindow().endSlider->setValue(end);
    }

    void undoKey() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    QAction& undoItem() { return *FindMenuAction(*mainWindow().menuBar(), CommandId::Undo); }
    QAction& redoItem() { return *FindMenuAction(*mainWindow().menuBar(), CommandId::Redo); }

    // Every view shows the document: the overview, the glyph editor's row
    // values and the map are what full drawings of the state give.
    bool viewsShowTheState() {
        QImage overview(256, 256, QImage::Format_RGB32);
        DrawOverviewImage(state, overview);
        // A scrolled map's picture covers the part in view.
        QImage map(mapCanvas().picture().size(), QImage::Format_RGB32);
        DrawCharMap(state, map, nullptr, TextCursorFrame::Hidden, std::nullopt,
                    mapCanvas().pictureArea().topLeft() / (8 * state.mapZoom));
        return overview == views().overviewImage && map == mapCanvas().picture() &&
               mainWindow().rowValuesField->toPlainText() == RowValuesText(GlyphBytesOf(state.doc.glyphs, state.cursor.code));
    }
};
