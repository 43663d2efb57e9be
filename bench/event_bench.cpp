#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "bench_names.h"
#include "bench_state.h"
#include "benchmarks.h"
#include "canvas.h"
#include "dialogs.h"
#include "edit_history.h"
#include "glyph_editor_view.h"
#include "map_size.h"
#include "editor.h"
#include "main_window.h"
#include "map_window.h"
#include "qt_dialogs.h"
#include "redraw.h"
#include "row_values.h"
#include "shell.h"
#include "usage_commands.h"

using namespace tilbex;

namespace {

constexpr int kBenchCols = 80;
constexpr int kBenchRows = 50;

// The real program after start-up, with the benchmark font loaded and the
// map window open at 80 x 50, both windows shown on the offscreen screen.
struct RunningEditor {
    AppState state;
    QtDialogs dialogs;
    std::unique_ptr<Editor> editor;

    RunningEditor() : editor(StartEditor(state, dialogs, {})) {
        LoadBenchFont(state);
        SetMapSize(state, views(), kBenchCols, kBenchRows);
        RedrawAll(state, views());
        QApplication::processEvents();
    }
    Views& views() { return editor->views; }
    Canvas& charsetCanvas() { return *editor->mainWindow->charsetCanvas; }
    Canvas& glyphCanvas() { return *editor->mainWindow->glyphCanvas; }
    Canvas& mapCanvas() { return *editor->mapWindow->canvas; }
};

// Glyph pixel n % 64 of the current glyph, row by row.
int PixelX(std::int64_t n) { return int(n % 8); }
int PixelY(std::int64_t n) { return int(n / 8 % 8); }

// A redraw after each edit of a stroke: every iteration changes one pixel of
// the current glyph, set on the first pass over the glyph and cleared on the
// next, so every view really has something new to show.
void RedrawAllBench(benchmark::State& bench) {
    RunningEditor running;
    std::int64_t n = 0;
    for (auto _ : bench) {
        SetGlyphPixel(running.state.doc.glyphs, running.state.cursor.code, PixelX(n), PixelY(n), n / 64 % 2 == 0);
        ++n;
        RedrawAll(running.state, running.views());
        KeepPixels(running.mapCanvas().picture());
    }
}

// Synchronously repaints what showPicture() marks for the next frame: the
// picture, not the border around it.
void RepaintPicture(Canvas& canvas) { canvas.repaint(canvas.contentsRect()); }

void ClearGlyph(AppState& state) {
    for (int row = 0; row < kGlyphBytes; ++row) SetGlyphRow(state.doc.glyphs, state.cursor.code, row, 0);
}

// A left-button stroke over the glyph canvas, one move per iteration,
// delivered as Qt delivers it, each followed by the synchronous repaint of
// the three canvases that the next frame shows. The stroke starts on an
// empty glyph and visits each pixel once, so every move paints a new pixel;
// after 64 moves the glyph is emptied again outside the timing.
void PaintEvent(benchmark::State& bench) {
    RunningEditor running;
    Canvas& glyph = running.glyphCanvas();
    const auto moveTo = [&](std::int64_t n) {
        const QPointF pos(16 * PixelX(n) + 8, 16 * PixelY(n) + 8);
        QMouseEvent move(QEvent::MouseMove, pos, glyph.mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&glyph, &move);
    };
    ClearGlyph(running.state);
    moveTo(0);
    if (GlyphRow(running.state.doc.glyphs, running.state.cursor.code, 0) != 0x80)
        bench.SkipWithError("a left-button move on the glyph canvas painted no pixel");
    ClearGlyph(running.state);
    std::int64_t n = 0;
    for (auto _ : bench) {
        moveTo(n++);
        RepaintPicture(running.charsetCanvas());
        RepaintPicture(glyph);
        RepaintPicture(running.mapCanvas());
        if (n % 64 == 0) {
            bench.PauseTiming();
            ClearGlyph(running.state);
            bench.ResumeTiming();
        }
    }
}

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

// The row values texts that a stroke over an empty glyph shows, one after
// each move of PaintEvent.
std::vector<QString> StrokeRowValues() {
    GlyphTable glyphs{};
    std::vector<QString> texts;
    for (std::int64_t n = 0; n < 64; ++n) {
        glyphs[PixelY(n)] |= std::uint8_t(0x80 >> PixelX(n));
        texts.push_back(RowValuesText(GlyphBytesOf(glyphs, 0)));
    }
    return texts;
}

// Three such widgets of the canvases' sizes in two windows of the real
// windows' sizes; withField adds the row values field, whose text is set
// after each move the way the glyph editor sets it.
void QtRepaintFloor(benchmark::State& bench, bool withField) {
    RunningEditor running;  // only for the sizes and places of the real canvases
    const auto sizeOf = [](const QWidget& w) { return w.size(); };
    QWidget mainWindow;
    mainWindow.setFixedSize(running.editor->mainWindow->size());
    auto* charset = new PlainPictureWidget(sizeOf(running.charsetCanvas()), &mainWindow);
    charset->move(running.charsetCanvas().mapTo(running.editor->mainWindow.get(), QPoint(0, 0)));
    auto* glyph = new PlainPictureWidget(sizeOf(running.glyphCanvas()), &mainWindow);
    glyph->move(running.glyphCanvas().mapTo(running.editor->mainWindow.get(), QPoint(0, 0)));
    QWidget mapWindow;
    mapWindow.setFixedSize(running.editor->mapWindow->size());
    auto* map = new PlainPictureWidget(sizeOf(running.mapCanvas()), &mapWindow);
    QWidget* area = running.editor->mainWindow->centralWidget();
    QPlainTextEdit* field = nullptr;
    if (withField) {
        field = MakeRowValuesField(&mainWindow);
        field->move(field->pos() + area->mapTo(running.editor->mainWindow.get(), QPoint(0, 0)));
    }
    running.editor.reset();
    mainWindow.show();
    mapWindow.show();
    QApplication::processEvents();
    const std::vector<QString> texts = StrokeRowValues();
    std::size_t n = 0;
    for (auto _ : bench) {
        if (field) ShowRowValues(*field, texts[n++ % texts.size()]);
        charset->repaint();
        glyph->repaint();
        map->repaint();
    }
}

// One-pixel strokes through the glyph canvas, button down to button up,
// each a step of its own: what the history keeps per stroke. Each stroke
// sets a pixel on the first pass over the glyph and clears it on the next.
// The strokes do not end on a whole number of passes, so every iteration
// starts again from the empty glyph and an empty history.
void HistoryPerPixelStroke(benchmark::State& bench) {
    constexpr int kStrokes = 10000;
    RunningEditor running;
    Canvas& glyph = running.glyphCanvas();
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, std::int64_t n) {
        const QPointF pos(16 * PixelX(n) + 8, 16 * PixelY(n) + 8);
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, pos, glyph.mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(&glyph, &event);
    };
    double bytesPerStroke = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        ClearGlyph(running.state);
        running.state.history = EditHistory();
        bench.ResumeTiming();
        for (std::int64_t n = 0; n < kStrokes; ++n) {
            const Qt::MouseButton button = n / 64 % 2 == 0 ? Qt::LeftButton : Qt::RightButton;
            send(QEvent::MouseButtonPress, button, n);
            send(QEvent::MouseButtonRelease, button, n);
        }
        if (running.state.history.steps.size() != kStrokes)
            bench.SkipWithError("a one-pixel stroke did not make exactly one step");
        bytesPerStroke = double(HistoryBytes(running.state.history)) / kStrokes;
    }
    bench.counters[kBytesPerStepCounter] = bytesPerStroke;
}

// Answers every message box at once, as a user's OK would.
class SilentDialogs : public Dialogs {
public:
    int messages = 0;
    void ShowMessage(const QString&, const QString&) override { ++messages; }
    Choice AskOpenPath(const QString&, const QString&, const QString&, int) override { return {}; }
    Choice AskSavePath(const QString&, const QString&, const QString&, int) override { return {}; }
    std::optional<QSize> AskMapSize(QSize, int) override { return std::nullopt; }
    std::optional<CellReplace> AskReplace(int) override { return std::nullopt; }
    std::optional<int> AskPercent(const QString&, const QString&, int) override { return std::nullopt; }
};

// Compact charset as the menu runs it, on the full 80 x 50 screen of the
// start pattern: the step recorded, every view redrawn, the message shown.
// Each iteration starts from the same document, drawn and with an empty
// history, outside the timing.
void CompactBench(benchmark::State& bench) {
    RunningEditor running;
    SilentDialogs silent;
    running.views().dialogs = &silent;
    const Document screen = running.state.doc;
    for (auto _ : bench) {
        bench.PauseTiming();
        running.state.doc = screen;
        running.state.history = EditHistory();
        RedrawAll(running.state, running.views());
        bench.ResumeTiming();
        CompactCommand(running.state, running.views());
        KeepPixels(running.mapCanvas().picture());
    }
    if (running.state.history.steps.size() != 1 || silent.messages != int(bench.iterations()))
        bench.SkipWithError("Compact charset did not make one step and one message");
}

}  // namespace

void RegisterEventBenchmarks() {
    benchmark::RegisterBenchmark(CompactName(kBenchCols, kBenchRows).c_str(), CompactBench);
    benchmark::RegisterBenchmark(RedrawAllName(kBenchCols, kBenchRows).c_str(), RedrawAllBench);
    // RedrawAll writes the overview picture, its copy on the canvas, the
    // editor and the map.
    benchmark::RegisterBenchmark(
        FillFloorName("redraw_all_" + MapSizeName(kBenchCols, kBenchRows)).c_str(), FillFloor,
        std::vector{QSize(256, 256), QSize(256, 256), QSize(128, 128), QSize(8 * kBenchCols, 8 * kBenchRows)});
    benchmark::RegisterBenchmark(kPaintEventName.c_str(), PaintEvent);
    benchmark::RegisterBenchmark(kQtRepaintFloorName.c_str(), QtRepaintFloor, false);
    benchmark::RegisterBenchmark(kQtRepaintWithFieldFloorName.c_str(), QtRepaintFloor, true);
    benchmark::RegisterBenchmark(kHistoryPerPixelStrokeName.c_str(), HistoryPerPixelStroke);
}
