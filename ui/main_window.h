#pragma once

#include <QMainWindow>
#include <functional>

#include "command_ids.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace tilbex {

class Canvas;

// The row values field at its place in area, wrapping anywhere, with its
// tool tip; the benchmarks build its floor from the same field.
QPlainTextEdit* MakeRowValuesField(QWidget* area);

// The editor's main window: 640 x 480 including the menu bar, fixed size,
// no maximise box, with every control at its place below the menu bar.
// Closing it ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QString& title);

    // The control with this number, or nullptr for the map canvas, which
    // lives in the map window.
    QWidget* control(ControlId id) const;

    // Asked before the window closes (and the program ends); false keeps it
    // open. None: it always closes.
    std::function<bool()> mayClose;

private:
    // Everything below the menu bar; declared before the controls because
    // they are created inside it.
    QWidget* const area_;

public:
    // Created in this order, which is also the keyboard focus order.
    Canvas* const charsetCanvas;
    QLabel* const beginLabel;
    QSlider* const beginSlider;
    QLabel* const endLabel;
    QSlider* const endSlider;
    QCheckBox* const rangeCheckBox;
    QPushButton* const rotateLeftButton;
    QPushButton* const rotateUpButton;
    QPushButton* const rotateDownButton;
    QPushButton* const rotateRightButton;
    QPlainTextEdit* const rowValuesField;
    Canvas* const glyphCanvas;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace tilbex
