#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>

#include "app_state.h"
#include "picture_conversion.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QThread;

namespace tilbex {

// A picture at one pixel per picture pixel, magnified by the map's zoom
// only as it is painted, so a large picture at a high zoom costs no larger
// image; or, fitted, the whole picture as large as the widget lets it be
// with its proportions kept.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent) : QWidget(parent) {}
    void Show(const QImage& image, int zoom);
    void SetFitted(bool fitted);
    const QImage& Image() const { return image_; }
    // Where the whole picture is drawn while fitted, in the widget.
    QRect FittedRect() const;
    QSize sizeHint() const override { return image_.size() * zoom_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    int zoom_ = 1;
    bool fitted_ = true;
};

// What the dialog starts from: Exact when the picture has at most 256
// different cells, else the way other than Exact used last (Budget at
// first), with the budget (256 at first), the set and the machine used last
// (at first, the machine of the built-in set chosen last).
PictureOptions StartingPictureChoices(const AppState& state);

struct Views;

// One conversion on its worker thread: what the dialog reads once the
// thread has finished, and what the two threads share while it runs.
struct PictureConversion {
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};  // thousandths
    PictureOptions options;
    PictureCells cells;
    QImage drawn;  // the cells in their colours, once converted
};

// The choices of File > Import picture: the way, the machine and its
// palette, and the result as the map would show it, converted anew on each
// change on a worker thread, so the dialog answers while it converts (a
// change cancels the running conversion and starts the next). OK is offered
// once a conversion has given a result; Cancel stops the conversion. The
// result shows beside the picture itself, both fitted to the dialog or 1:1.
class PictureImportDialog : public QDialog {
public:
    PictureImportDialog(const QImage& picture, int zoom, const PictureOptions& start, QWidget* parent);
    ~PictureImportDialog() override;

    PictureOptions Options() const;
    // The last conversion's result; none while converting, after a refusal
    // or a cancel.
    const std::optional<PictureCells>& Result() const { return result_; }
    // The options the result was converted with.
    const PictureOptions& ResultOptions() const { return resultOptions_; }
    bool Converting() const { return thread_ != nullptr; }

private:
    void Convert();
    void Start();
    void Finished();
    void StopConversion();
    void ShowPalette();
    void ShowActualSize(bool actualSize);

    QImage picture_;
    int zoom_;
    QRadioButton* exact_;
    QRadioButton* budget_;
    QRadioButton* onto_;
    QSpinBox* budgetCount_;
    QComboBox* set_;
    QComboBox* machine_;
    QLabel* palette_;
    PicturePreview* source_;
    PicturePreview* preview_;
    QCheckBox* actualSize_;
    QLabel* count_;
    QProgressBar* progress_;
    QPushButton* ok_;
    std::optional<PictureCells> result_;
    PictureOptions resultOptions_;
    // The way to turn to when the first conversion, Exact, finds more cells
    // than a set holds; none once it has been decided.
    std::optional<PictureWay> fallback_;
    std::shared_ptr<PictureConversion> conversion_;
    QThread* thread_ = nullptr;
    bool restart_ = false;  // the choices changed while converting
    int started_ = 0;       // conversions started
    QTimer poll_;           // shows the running conversion's progress
};

// File > Import picture...: asks for a picture, converts it in the dialog
// and makes the result the document as one undo step.
void ImportPictureCommand(AppState& state, Views& views);

}  // namespace tilbex
