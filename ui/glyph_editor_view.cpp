#include "glyph_editor_view.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextCursor>

#include "canvas.h"
#include "code_page.h"
#include "dialogs.h"
#include "main_window.h"
#include "renderers.h"
#include "shell.h"
#include "views.h"

namespace {

// Sets or clears the glyph pixel under the pointer. Only the canvas itself
// addresses pixels: dividing a position up to 15 pixels outside would
// truncate to pixel 0, and a stroke leaving the canvas must change nothing.
void EditPixelAt(AppState& state, Views& views, QPoint pos, bool on) {
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= kGlyphEditorSize || pos.y() >= kGlyphEditorSize) return;
    SetGlyphPixel(state, pos.x() / kGlyphEditorCell, pos.y() / kGlyphEditorCell, on);
    RedrawAll(state, views);
}

void OnButtonPressed(AppState& state, Views& views, QPoint pos, Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        EditPixelAt(state, views, pos, true);
    else if (button == Qt::RightButton)
        EditPixelAt(state, views, pos, false);
}

// With both buttons held a move paints.
void OnPointerMoved(AppState& state, Views& views, QPoint pos, Qt::MouseButtons held) {
    if (held & Qt::LeftButton)
        EditPixelAt(state, views, pos, true);
    else if (held & Qt::RightButton)
        EditPixelAt(state, views, pos, false);
}

// "65:A"; codes below 32 have no character to show.
QString CodeWithCharacter(int code) {
    QString text = QString::number(code);
    if (code >= 32) text += QLatin1Char(':') + CodePageChar(static_cast<CharCode>(code));
    return text;
}

// Replaces only the part of the text that differs: a pixel stroke changes
// one number, and laying out the whole text anew costs more than the
// stroke's drawing.
void ShowRowValues(QPlainTextEdit& field, const QString& text) {
    const QString shown = field.toPlainText();
    if (shown == text) return;
    qsizetype head = 0;
    while (head < shown.size() && head < text.size() && shown[head] == text[head]) ++head;
    qsizetype tail = 0;
    while (tail < shown.size() - head && tail < text.size() - head &&
           shown[shown.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    QTextCursor cursor(field.document());
    cursor.setPosition(int(head));
    cursor.setPosition(int(shown.size() - tail), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(head, text.size() - head - tail));
}

}  // namespace

void RenderGlyphEditor(const AppState& state, Views& views) {
    Canvas& canvas = *views.mainWindow->glyphCanvas;
    if (canvas.picture().isNull()) {
        views.dialogs->ShowMessage(QStringLiteral("tilbex"), QStringLiteral("draw character error!"));
        return;
    }
    DrawGlyphEditor(state, canvas.picture());
    ShowRowValues(*views.mainWindow->rowValuesField, RowValuesText(state));
    canvas.showPicture();
}

void UpdateRangeLabels(Views& views) {
    const MainWindow& window = *views.mainWindow;
    window.beginLabel->setText(QStringLiteral("BeginRange:") + CodeWithCharacter(window.beginSlider->value()));
    window.endLabel->setText(QStringLiteral("End range:") + CodeWithCharacter(window.endSlider->value()));
}

void ConnectGlyphEditor(AppState& state, Views& views) {
    Canvas* canvas = views.mainWindow->glyphCanvas;
    QObject::connect(canvas, &Canvas::buttonPressed, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButton button, Qt::MouseButtons) {
                         OnButtonPressed(state, views, pos, button);
                     });
    QObject::connect(canvas, &Canvas::pointerMoved, canvas,
                     [&state, &views](QPoint pos, Qt::MouseButtons held) { OnPointerMoved(state, views, pos, held); });
    // Every user movement of a slider, by dragging or by key, reaches here;
    // the program sets their positions with signals blocked.
    for (QSlider* slider : {views.mainWindow->beginSlider, views.mainWindow->endSlider})
        QObject::connect(slider, &QSlider::valueChanged, slider, [&views] { UpdateRangeLabels(views); });
}
