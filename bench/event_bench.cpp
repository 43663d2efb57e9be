#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <memory>

#include "bench_names.h"
#include "benchmarks.h"

namespace {

// A widget that does nothing but draw a ready picture: what Qt itself costs
// to repaint a canvas.
class PlainPictureWidget : public QWidget {
public:
    PlainPictureWidget(QSize size, QWidget* parent) : QWidget(parent), picture_(size, QImage::Format_RGB32) {
        picture_.fill(Qt::darkBlue);
        setFixedSize(size);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
};

void QtRepaintFloor(benchmark::State& bench) {
    QWidget mainWindow;
    mainWindow.setFixedSize(640, 480);
    auto* charset = new PlainPictureWidget(QSize(260, 260), &mainWindow);
    auto* glyph = new PlainPictureWidget(QSize(128, 128), &mainWindow);
    glyph->move(300, 0);
    QWidget mapWindow;
    mapWindow.setFixedSize(640, 400);
    auto* map = new PlainPictureWidget(QSize(640, 400), &mapWindow);
    mainWindow.show();
    mapWindow.show();
    QCoreApplication::processEvents();
    for (auto _ : bench) {
        charset->repaint();
        glyph->repaint();
        map->repaint();
    }
}

}  // namespace

void RegisterEventBenchmarks() { benchmark::RegisterBenchmark(kQtRepaintFloorName.c_str(), QtRepaintFloor); }
