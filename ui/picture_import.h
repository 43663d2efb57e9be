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
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QThread;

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

// One conversion on its worker thread: what the dialog reads once the
// thread has finished, and what the two threads share while it runs.
struct PictureConversion {
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};  // thousandths
    PictureCells cells;
    QImage drawn;  // the cells in their colours, once converted
};

// The choices of File > Import picture: the way, the machine and its
// palette, and the result as the map would show it, converted anew on each
// change on a worker thread, so the dialog answers while it converts (a
// change cancels the running conversion and starts the next). OK is offered
// once a conversion has given a result; Cancel stops the conversion.
class PictureImportDialog : public QDialog {
public:
    PictureImportDialog(const QImage& picture, int zoom, QWidget* parent);
    ~PictureImportDialog() override;

    PictureOptions Options() const;
    // The last conversion's result; none while converting, after a refusal
    // or a cancel.
    const std::optional<PictureCells>& Result() const { return result_; }
    bool Converting() const { return thread_ != nullptr; }

private:
    void Convert();
    void Start();
    void Finished();
    void StopConversion();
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
    QProgressBar* progress_;
    QPushButton* ok_;
    std::optional<PictureCells> result_;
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
