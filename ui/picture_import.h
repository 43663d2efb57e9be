#pragma once

#include <QDialog>
#include <QImage>
#include <optional>

#include "app_state.h"
#include "picture_conversion.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tilbex {

// The converted picture at one pixel per glyph pixel, magnified by the
// map's zoom only as it is painted, so a large picture at a high zoom costs
// no larger image.
class PicturePreview : public QWidget {
public:
    explicit PicturePreview(QWidget* parent) : QWidget(parent) {}
    void Show(const QImage& image, int zoom);
    const QImage& Image() const { return image_; }
    QSize sizeHint() const override { return image_.size() * zoom_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    int zoom_ = 1;
};

struct Views;

// Converts a picture with the way and the machine chosen, showing a progress
// dialog (that can cancel it) while the conversion takes long.
PictureCells ConvertWithProgress(QWidget* parent, const QImage& image, const PictureOptions& options);

// The choices of File > Import picture: the way, the machine and its
// palette, and the result as the map would show it, converted anew on each
// change. OK is offered once a conversion has given a result.
class PictureImportDialog : public QDialog {
public:
    PictureImportDialog(const QImage& picture, int zoom, QWidget* parent);

    PictureOptions Options() const;
    // The last conversion's result; none after a refusal or a cancel.
    const std::optional<PictureCells>& Result() const { return result_; }

private:
    void Convert();
    void ShowPalette();

    QImage picture_;
    int zoom_;
    QRadioButton* exact_;
    QRadioButton* budget_;
    QRadioButton* onto_;
    QSpinBox* budgetCount_;
    QComboBox* set_;
    QComboBox* machine_;
    QLabel* palette_;
    PicturePreview* preview_;
    QLabel* count_;
    QPushButton* ok_;
    std::optional<PictureCells> result_;
};

// File > Import picture...: asks for a picture, converts it in the dialog
// and makes the result the document as one undo step.
void ImportPictureCommand(AppState& state, Views& views);

}  // namespace tilbex
