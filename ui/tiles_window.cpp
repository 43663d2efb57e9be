#include "tiles_window.h"

#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "canvas.h"

namespace tilbex {

namespace {

// The most the window takes of the screen before it scrolls.
constexpr QSize kLargestWindow(400, 480);

}  // namespace

TilesWindow::TilesWindow()
    : QWidget(nullptr, Qt::Window),
      canvas(new Canvas(QSize(1, 1), Canvas::Border::None, Canvas::Keyboard::Ignore)),
      scrollArea_(new QScrollArea(this)) {
    setWindowTitle(QStringLiteral("Tiles"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidget(canvas);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
}

void TilesWindow::showSheet(const QImage& sheet) {
    canvas->setDrawingSize(sheet.size());
    canvas->picture() = sheet;
    canvas->showPicture();
    // Only a sheet of a new size fits the window anew; otherwise it keeps
    // the size the user gave it.
    if (sheet.size() == sheetSize_) return;
    sheetSize_ = sheet.size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea_);
    resize(std::min(sheet.width() + bar, kLargestWindow.width()),
           std::min(sheet.height() + bar, kLargestWindow.height()));
}

}  // namespace tilbex
