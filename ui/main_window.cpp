/*
 * Builds a window of fixed size whose controls sit at absolute places taken from one table. The
 * Make functions create each control inside area_ and pass it through Place, which sets its
 * rectangle and stamps its number on it as a property. MainWindow::control later finds a control
 * by that same property, so a control created without Place can't be found. Closing goes through
 * the mayClose callback first and then quits the application.
 */
#include "main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <array>

#include "canvas.h"
#include "window_frame.h"

namespace tilbex {

namespace {

constexpr QSize kContentSize(640, 480);
// Place writes this dynamic property and MainWindow::control reads it; both have to use the same
// name.
constexpr char kControlIdProperty[] = "controlId";

struct ControlPlace {
    ControlId id;
    QRect rect;
};

// Rectangles are relative to area_, not to the window, so the menu bar's height doesn't enter into
// them. The four rotate buttons are 32 wide and start at x 262, ending at 262 + 4 * 32 = 390,
// exactly under the 128-pixel glyph canvas. Place searches by id, so the order of rows is free.
constexpr std::array<ControlPlace, 12> kControlPlaces{{
    {ControlId::CharsetCanvas, QRect(0, 0, 260, 260)},
    {ControlId::BeginLabel, QRect(20, 260, 255, 20)},
    {ControlId::BeginSlider, QRect(20, 280, 255, 30)},
    {ControlId::EndLabel, QRect(20, 310, 255, 20)},
    {ControlId::EndSlider, QRect(20, 330, 255, 30)},
    {ControlId::RangeCheckBox, QRect(0, 310, 20, 20)},
    {ControlId::RotateLeftButton, QRect(262, 128, 32, 20)},
    {ControlId::RotateUpButton, QRect(294, 128, 32, 20)},
    {ControlId::RotateDownButton, QRect(326, 128, 32, 20)},
    {ControlId::RotateRightButton, QRect(358, 128, 32, 20)},
    {ControlId::RowValuesField, QRect(262, 148, 128, 40)},
    {ControlId::GlyphCanvas, QRect(262, 0, 128, 128)},
}};

// Returns the pointer with its own type, so a control can be created, placed and stored in a
// single member initialiser. An id without a row in the table still gets its number but keeps Qt's
// default geometry.
template <typename Widget>
Widget* Place(Widget* widget, ControlId id) {
    for (const ControlPlace& place : kControlPlaces)
        if (place.id == id) widget->setGeometry(place.rect);
    widget->setProperty(kControlIdProperty, static_cast<int>(id));
    return widget;
}

QLabel* MakeLabel(QWidget* area, ControlId id, const char* caption) {
    auto* label = Place(new QLabel(QString::fromLatin1(caption), area), id);
    label->setAlignment(Qt::AlignCenter);
    // Labels otherwise guess the format, and a text that looks like markup would be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QSlider* MakeSlider(QWidget* area, ControlId id) {
    auto* slider = Place(new QSlider(Qt::Horizontal, area), id);
    slider->setRange(0, 255);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(16);  // one tick per row of the overview
    return slider;
}

QCheckBox* MakeRangeCheckBox(QWidget* area) {
    auto* box = Place(new QCheckBox(area), ControlId::RangeCheckBox);
    box->setToolTip(QStringLiteral("Enable range"));
    return box;
}

QPushButton* MakeButton(QWidget* area, ControlId id, const char* caption, const char* toolTip) {
    auto* button = Place(new QPushButton(QString::fromLatin1(caption), area), id);
    button->setToolTip(QString::fromLatin1(toolTip));
    return button;
}

}  // namespace

QPlainTextEdit* MakeRowValuesField(QWidget* area) {
    auto* field = Place(new QPlainTextEdit(area), ControlId::RowValuesField);
    field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The numbers have no spaces; breaking only after commas leaves a third
    // line that needs a scroll bar, while breaking anywhere shows all eight
    // values in the field's two lines.
    field->setWordWrapMode(QTextOption::WrapAnywhere);
    field->setToolTip(QStringLiteral("Data for char"));
    // The field shows the program's text and what is typed is never read,
    // so undo would only step back through the program's own updates.
    field->setUndoRedoEnabled(false);
    return field;
}

// The members are plain pointers that need no delete: each control belongs to area_, and area_ to
// the window. Initialisers run in the order the header declares the members, whatever their order
// here.
MainWindow::MainWindow(const QString& title)
    : QMainWindow(nullptr, FixedFrameFlags()),
      area_(new QWidget(this)),
      charsetCanvas(Place(new Canvas(QSize(256, 256), Canvas::Border::Sunken, Canvas::Keyboard::TakesFocus, area_),
                          ControlId::CharsetCanvas)),
      beginLabel(MakeLabel(area_, ControlId::BeginLabel, "Begin range:")),
      beginSlider(MakeSlider(area_, ControlId::BeginSlider)),
      endLabel(MakeLabel(area_, ControlId::EndLabel, "End range:")),
      endSlider(MakeSlider(area_, ControlId::EndSlider)),
      rangeCheckBox(MakeRangeCheckBox(area_)),
      rotateLeftButton(MakeButton(area_, ControlId::RotateLeftButton, "<", "shift left")),
      rotateUpButton(MakeButton(area_, ControlId::RotateUpButton, "^", "shift up")),
      rotateDownButton(MakeButton(area_, ControlId::RotateDownButton, "v", "shift down")),
      rotateRightButton(MakeButton(area_, ControlId::RotateRightButton, ">", "shift right")),
      rowValuesField(MakeRowValuesField(area_)),
      glyphCanvas(Place(new Canvas(QSize(128, 128), Canvas::Border::None, Canvas::Keyboard::Ignore, area_),
                        ControlId::GlyphCanvas)) {
    setWindowTitle(title);
    setCentralWidget(area_);
    // This fixes the whole window including the menu bar, so the central area is less than 480
    // pixels high once a menu bar is there.
    setFixedSize(kContentSize);
}

QWidget* MainWindow::control(ControlId id) const {
    // Only direct children are searched, which skips the inner widgets of controls, such as the
    // viewport of the text field.
    for (QWidget* widget : area_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (const QVariant number = widget->property(kControlIdProperty);
            number.isValid() && number.toInt() == static_cast<int>(id))
            return widget;
    return nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // An empty mayClose counts as consent. On refusal the event is ignored and the function
    // returns before quit, so both the window and the program go on.
    if (mayClose && !mayClose()) {
        event->ignore();
        return;
    }
    // The map window may still be open; closing this one ends the program
    // all the same.
    event->accept();
    QCoreApplication::quit();
}

}  // namespace tilbex
