#include "glyph_editor_view.h"

#include <QCheckBox>
#include <QSlider>

#include "c64_screen.h"
#include "canvas.h"
#include "dialogs.h"
#include "edit_path.h"
#include "main_window.h"
#include "redraw.h"
#include "renderers.h"
#include "views.h"

namespace tilbex {

namespace {

// Sets or clears the glyph pixel under the pointer. Only the canvas itself
// addresses pixels: dividing a position up to 15 pixels outside would
// truncate to pixel 0, and a stroke leaving the canvas must change nothing.
constexpr StepName kPaintStroke = "Paint pixels";
constexpr StepName kEraseStroke = "Erase pixels";

void EditPixelAt(AppState& state, Views& views, QPoint pos, bool on) {
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= kGlyphEditorSize || pos.y() >= kGlyphEditorSize) return;
    StrokeEdit(state, views, on ? kPaintStroke : kEraseStroke, EditReach::GlyphsAndColors, [pos, on](AppState& s) {
        const int x = pos.x() / kGlyphEditorCell;
        const int y = pos.y() / kGlyphEditorCell;
        // A multicolour glyph takes the pen's bit pair, or the background's.
        if (EditsMulticolourGlyph(s.doc, s.paint))
            SetGlyphPair(s.doc.glyphs, s.cursor.code, x / 2, y, on ? s.pen : 0);
        else
            SetGlyphPixel(s.doc.glyphs, s.cursor.code, x, y, on);
        return true;
    });
}

// The first button down starts a stroke, named by that button; a second
// one pressed while it is held belongs to the same stroke.
void OnButtonPressed(AppState& state, Views& views, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    const bool on = button == Qt::LeftButton;
    if (!(held & ~button & (Qt::LeftButton | Qt::RightButton)))
        BeginStroke(state, views, on ? kPaintStroke : kEraseStroke);
    EditPixelAt(state, views, pos, on);
}

// The stroke ends when the last button is up.
void OnButtonReleased(AppState& state, Views& views, Qt::MouseButtons held) {
    if (!(held & (Qt::LeftButton | Qt::RightButton))) EndStroke(state, views);
}

// With both buttons held a move paints.
void OnPointerMoved(AppState& state, Views& views, QPoint pos, Qt::MouseButtons held) {
    if (held & Qt::LeftButton)
        EditPixelAt(state, views, pos, true);
    else if (held & Qt::RightButton)
        EditPixelAt(state, views, pos, false);
}

}  // namespace

void ConnectGlyphEditor(AppState& state, Views& views) {
    Canvas* canvas = views.mainWindow->glyphCanvas;
    QObject::connect(canvas, &Canvas::buttonPressed, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
                         OnButtonPressed(state, views, pos, button, held);
                     });
    QObject::connect(canvas, &Canvas::pointerMoved, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButtons held) { OnPointerMoved(state, views, pos, held); });
    QObject::connect(
        canvas, &Canvas::buttonReleased, canvas,
        [&state, &views](QPoint, Qt::MouseButton, Qt::MouseButtons held) { OnButtonReleased(state, views, held); });
    // Every user movement of a slider, by dragging or by key, reaches here;
    // the program sets their positions with signals blocked.
    MainWindow& window = *views.mainWindow;
    QObject::connect(window.beginSlider, &QSlider::valueChanged, window.beginSlider, [&state, &views](int value) {
        state.range.begin = value;
        UpdateRangeLabels(state, views);
    });
    QObject::connect(window.endSlider, &QSlider::valueChanged, window.endSlider, [&state, &views](int value) {
        state.range.end = value;
        UpdateRangeLabels(state, views);
    });
    QObject::connect(window.rangeCheckBox, &QCheckBox::toggled, window.rangeCheckBox,
                     [&state](bool checked) { state.range.enabled = checked; });
}

}  // namespace tilbex
