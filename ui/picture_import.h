#pragma once

#include <QDialog>
#include <QImage>
#include <optional>

#include "app_state.h"
#include "picture_conversion.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tilbex {

struct Views;

// A picture fitted to the widget with its proportions kept, each pixel a
// sharp block, or shown 1:1 at the top left (for a scroll area).
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent) : QWidget(parent) {}
    void setImage(const QImage& image);
    void setActualSize(bool actualSize);
    // Where the picture is drawn, in the widget.
    QRect shownRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    bool actualSize_ = false;
};

// Converts a picture with the way and the machine chosen, showing a progress
// dialog (that can cancel it) while the conversion takes long.
PictureCells ConvertWithProgress(QWidget* parent, const QImage& image, const PictureOptions& options);

// What the dialog starts from: Exact when the picture has at most 256
// different cells, else the way other than Exact used last (Budget at
// first), with the budget (256 at first), the set and the machine used last
// (at first, the machine of the built-in set chosen last).
PictureOptions StartingPictureChoices(const AppState& state);

// The choices of File > Import picture: the way, the machine and its
// palette, and the result as the map would show it beside the picture
// itself, both fitted to the dialog or shown 1:1, converted anew on each
// change. OK is offered once a conversion has given a result; a conversion
// cancelled keeps the result before it.
class PictureImportDialog : public QDialog {
public:
    PictureImportDialog(const QImage& picture, int zoom, const PictureOptions& start, QWidget* parent);

    PictureOptions Options() const;
    // The result OK takes, with the options it was converted with; none
    // after a refusal.
    const std::optional<PictureCells>& Result() const { return result_; }
    const PictureOptions& ResultOptions() const { return resultOptions_; }

private:
    void Convert();
    void ShowPalette();
    void ShowPictures();

    QImage picture_;
    int zoom_;
    QRadioButton* exact_;
    QRadioButton* budget_;
    QRadioButton* onto_;
    QSpinBox* budgetCount_;
    QComboBox* set_;
    QComboBox* machine_;
    QLabel* palette_;
    PictureView* source_;
    PictureView* preview_;
    QCheckBox* actualSize_;
    QLabel* count_;
    QPushButton* ok_;
    std::optional<PictureCells> result_;
    PictureOptions resultOptions_;
};

// File > Import picture...: asks for a picture, converts it in the dialog
// and makes the result the document as one undo step.
void ImportPictureCommand(AppState& state, Views& views);

}  // namespace tilbex
