/*
 * Brings a picture file into the document as glyphs and a map. ImportPictureCommand asks for the
 * file, runs the dialog and puts an accepted result into the document as one edit. The dialog
 * converts on a worker thread: Convert answers a changed choice, Start launches the thread with
 * its own copies of the input, Finished collects the outcome on the dialog's thread, and
 * StopConversion cancels and waits. thread_ is set from Start until Finished; a change in that
 * time sets restart_ instead of starting a second thread. The OK button is enabled only while
 * result_ holds a conversion.
 */
#include "picture_import.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <utility>

#include "charset_presets.h"
#include "dialogs.h"
#include "edit_path.h"
#include "last_directory.h"
#include "map_size.h"
#include "menu_table.h"
#include "picture_document.h"
#include "picture_file.h"
#include "picture_image.h"
#include "swatch.h"
#include "views.h"

namespace tilbex {

namespace {

const QString kTitle = QStringLiteral("Import picture");

// The built-in sets in the order and with the names of the Charset menu.
std::vector<std::pair<QString, const CharsetPreset*>> SetChoices() {
    std::vector<std::pair<QString, const CharsetPreset*>> choices;
    for (const CharsetPreset* preset : PresetsInMenuOrder(AllPresets()))
        choices.emplace_back(QString::fromUtf8(preset->title.data(), qsizetype(preset->title.size())), preset);
    return choices;
}

// The items hold their pointer as const void*, and it has to be read back as that same type. The
// "None" item, and a box with no current item, give nullptr.
const CharsetPreset* ChosenPreset(const QComboBox& box) {
    return static_cast<const CharsetPreset*>(box.currentData().value<const void*>());
}

// One swatch per palette colour, numbered as the machine numbers them.
QPixmap PaletteStrip(const std::vector<Rgb>& palette) {
    constexpr int kSwatch = 16;
    QPixmap strip(kSwatch * int(palette.size()), kSwatch);
    QPainter painter(&strip);
    for (std::size_t i = 0; i < palette.size(); ++i)
        DrawSwatch(painter, QRect(int(i) * kSwatch, 0, kSwatch, kSwatch), palette[i]);
    return strip;
}

// The item of the set chosen, the first when it is none of them.
void ChooseSet(QComboBox& box, const CharsetPreset* chosen) {
    // findData gives -1 for a set that is not in the box, which max turns into 0. In the machine
    // box nullptr finds "None"; in the set box it finds nothing and so selects the first set.
    box.setCurrentIndex(std::max(0, box.findData(QVariant::fromValue<const void*>(chosen))));
}

// "1234 wrong pixels (0.6 %), 128 glyphs, 64 × 50 cells".
QString ResultLine(const PictureCells& cells, const QImage& picture) {
    // Multiplied as double, so a large picture cannot overflow an int. A picture of 512 × 400 has
    // 204800 pixels, so 1234 wrong ones make 0.6 %.
    const double pixels = double(picture.width()) * picture.height();
    return QStringLiteral("%1 wrong pixels (%2 %), %3 glyphs, %4 \u00d7 %5 cells")
        .arg(cells.wrongPixels)
        .arg(pixels > 0 ? 100.0 * double(cells.wrongPixels) / pixels : 0.0, 0, 'f', 1)
        .arg(cells.glyphCount)
        .arg(cells.cols)
        .arg(cells.rows);
}

QScrollArea* ScrollAreaFor(QWidget* parent, PicturePreview* view) {
    auto* scroll = new QScrollArea(parent);
    // setWidget moves the view into the viewport, which makes the scroll area its grandparent;
    // ShowActualSize counts on that. Resizable lets the view fill the viewport, as the fitted
    // drawing needs.
    scroll->setWidget(view);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(300, 220);
    return scroll;
}

}  // namespace

// The choices remembered from an earlier import win as a whole; start counts only when there are
// none yet, with the largest budget and the document's own machine.
PictureOptions StartingPictureChoices(const AppState& state) {
    PictureOptions start;
    start.way = PictureWay::Budget;
    start.budget = kMaxPictureBudget;
    start.machine = state.doc.machine;
    return state.pictureChoices.value_or(start);
}

void PicturePreview::Show(const QImage& image, int zoom) {
    image_ = image;
    // paintEvent divides by the zoom, so it is kept at 1 or more.
    zoom_ = std::max(zoom, 1);
    // A fitted view gets its size from the scroll area, so it resizes itself only at actual size.
    // The update is still needed: a new image of the same size changes no geometry.
    if (!fitted_) resize(sizeHint());
    update();
}

void PicturePreview::SetFitted(bool fitted) {
    fitted_ = fitted;
    if (!fitted_) resize(sizeHint());
    update();
}

// The largest rectangle of the image's proportions, centred in the widget. An image of 320 × 200
// in a widget of 640 × 480 becomes 640 × 400, 40 pixels from the top. A null image has no
// proportions to keep and gives an empty rectangle.
QRect PicturePreview::FittedRect() const {
    if (image_.isNull()) return {};
    const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PicturePreview::paintEvent(QPaintEvent* event) {
    if (fitted_) {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
        painter.drawImage(FittedRect(), image_);
        return;
    }
    // Only the part the scroll area shows is scaled, pixel by pixel.
    const QRect shown = event->rect();
    // The two extra pixels make up for both divisions rounding down. At zoom 3, widget columns 5
    // to 12 touch image columns 1 to 4: 5 / 3 is 1 and 8 / 3 + 2 is 4 columns. Without them the
    // right and bottom edges could stay unpainted.
    const QRect source(shown.left() / zoom_, shown.top() / zoom_, shown.width() / zoom_ + 2,
                       shown.height() / zoom_ + 2);
    QPainter painter(this);
    painter.fillRect(shown, palette().window());
    // The extra pixels may reach past the image, and the view can be larger than the image, so the
    // part is cut to what exists. It is then drawn at whole multiples of the zoom, which keeps
    // pixels in place between partial repaints.
    const QRect part = source.intersected(image_.rect());
    if (part.isEmpty()) return;
    painter.drawImage(QRect(part.topLeft() * zoom_, part.size() * zoom_), image_, part);
}

// The widgets get their starting values before their signals are connected, so none of that starts
// a conversion; the one call at the end does. start.way is not selected but kept in fallback_, for
// use if the first, exact conversion finds too many patterns.
PictureImportDialog::PictureImportDialog(const QImage& picture, int zoom, const PictureOptions& start, QWidget* parent)
    : QDialog(parent), picture_(picture), zoom_(zoom), fallback_(start.way) {
    setWindowTitle(kTitle);
    exact_ = new QRadioButton(QStringLiteral("Exact"), this);
    budget_ = new QRadioButton(QStringLiteral("Budget"), this);
    onto_ = new QRadioButton(QStringLiteral("Onto a built-in set"), this);
    budgetCount_ = new QSpinBox(this);
    budgetCount_->setRange(1, kMaxPictureBudget);
    budgetCount_->setValue(start.budget);
    budgetCount_->setSuffix(QStringLiteral(" glyphs"));
    set_ = new QComboBox(this);
    machine_ = new QComboBox(this);
    machine_->addItem(QStringLiteral("None"), QVariant::fromValue<const void*>(nullptr));
    for (const auto& [name, preset] : SetChoices()) {
        set_->addItem(name, QVariant::fromValue<const void*>(preset));
        machine_->addItem(name, QVariant::fromValue<const void*>(preset));
    }
    ChooseSet(*set_, start.set);
    ChooseSet(*machine_, start.machine);
    exact_->setChecked(true);
    palette_ = new QLabel(this);
    source_ = new PicturePreview(this);
    source_->Show(picture_, 1);
    preview_ = new PicturePreview(this);
    actualSize_ = new QCheckBox(QStringLiteral("1:1"), this);
    count_ = new QLabel(this);
    count_->setWordWrap(true);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->hide();
    progress_->setObjectName(QStringLiteral("pictureProgress"));
    exact_->setObjectName(QStringLiteral("pictureExact"));
    budget_->setObjectName(QStringLiteral("pictureBudget"));
    onto_->setObjectName(QStringLiteral("pictureOnto"));
    budgetCount_->setObjectName(QStringLiteral("pictureBudgetCount"));
    set_->setObjectName(QStringLiteral("pictureSet"));
    machine_->setObjectName(QStringLiteral("pictureMachine"));
    source_->setObjectName(QStringLiteral("pictureSource"));
    preview_->setObjectName(QStringLiteral("picturePreview"));
    actualSize_->setObjectName(QStringLiteral("pictureActualSize"));
    count_->setObjectName(QStringLiteral("pictureCount"));

    auto* way = new QGridLayout;
    way->addWidget(exact_, 0, 0);
    way->addWidget(budget_, 1, 0);
    way->addWidget(budgetCount_, 1, 1);
    way->addWidget(onto_, 2, 0);
    way->addWidget(set_, 2, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Way:"), way);
    form->addRow(QStringLiteral("Machine:"), machine_);
    form->addRow(QStringLiteral("Palette:"), palette_);
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(ScrollAreaFor(this, source_), 1);
    pictures->addWidget(ScrollAreaFor(this, preview_), 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(pictures, 1);
    layout->addWidget(actualSize_);
    layout->addWidget(count_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, &PictureImportDialog::StopConversion);
    connect(actualSize_, &QCheckBox::toggled, this, &PictureImportDialog::ShowActualSize);
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] {
        // The worker touches no widget; it leaves its progress in the conversion, and this timer
        // fetches it 20 times a second.
        if (conversion_) progress_->setValue(conversion_->done);
    });

    for (QRadioButton* button : {exact_, budget_, onto_})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // Switching radio buttons toggles two of them, one off and one on. Acting on the one
            // turned on gives a single conversion.
            if (on) Convert();
        });
    connect(budgetCount_, &QSpinBox::valueChanged, this, [this] {
        if (budget_->isChecked()) Convert();
    });
    // Choosing a set is choosing to convert onto it.
    connect(set_, &QComboBox::currentIndexChanged, this, [this] {
        // When another way was chosen, checking the button already leads to Convert through its
        // toggled signal; calling it here as well would restart the conversion at once.
        if (onto_->isChecked())
            Convert();
        else
            onto_->setChecked(true);
    });
    connect(machine_, &QComboBox::currentIndexChanged, this, [this] {
        // Onto a set the machine is the set itself, so this box has no effect on the result.
        if (!onto_->isChecked()) Convert();
    });
    resize(860, 600);
    Convert();
}

// 1:1 is the picture pixel for pixel and the result at the map's zoom, seen
// through scroll bars.
void PictureImportDialog::ShowActualSize(bool actualSize) {
    for (PicturePreview* view : {source_, preview_}) {
        // The first parent is the viewport, the second the scroll area. The area has to stop
        // resizing the view before SetFitted gives it its own size.
        qobject_cast<QScrollArea*>(view->parentWidget()->parentWidget())->setWidgetResizable(!actualSize);
        view->SetFitted(!actualSize);
    }
}

PictureOptions PictureImportDialog::Options() const {
    PictureOptions options;
    options.way = onto_->isChecked() ? PictureWay::Onto : budget_->isChecked() ? PictureWay::Budget : PictureWay::Exact;
    options.budget = budgetCount_->value();
    options.set = options.way == PictureWay::Onto ? ChosenPreset(*set_) : nullptr;
    // Onto a set, the set also serves as the machine, whatever the machine box shows.
    options.machine = options.set ? options.set : ChosenPreset(*machine_);
    return options;
}

void PictureImportDialog::ShowPalette() {
    const PictureOptions options = Options();
    machine_->setEnabled(options.way != PictureWay::Onto);
    palette_->setPixmap(PaletteStrip(CellPalette(options.machine)));
}

// The thread object has no parent, so it has to be stopped and deleted here, while the members and
// widgets that Finished uses still exist.
PictureImportDialog::~PictureImportDialog() { StopConversion(); }

void PictureImportDialog::Convert() {
    // A choice made decides the way; only the first conversion may turn
    // from Exact to the way used last.
    if (started_ > 0) fallback_.reset();
    ShowPalette();
    // The old result no longer matches the choices, so it goes, and OK with it, before the new one
    // is ready.
    result_.reset();
    ok_->setEnabled(false);
    // The running conversion is asked to stop and Finished starts the next. Several changes made
    // in the meantime end in one restart, because Start reads the choices as they are then.
    if (thread_) {
        conversion_->cancel = true;
        restart_ = true;
        return;
    }
    Start();
}

void PictureImportDialog::Start() {
    auto conversion = std::make_shared<PictureConversion>();
    conversion_ = conversion;
    conversion->options = Options();
    // The worker shares ownership of the conversion and has its own copies of the picture and the
    // options, so it reads no member of the dialog. done runs from 0 to 1, which becomes 0 to 1000
    // for the progress bar; returning false asks ConvertImage to stop.
    thread_ = QThread::create([conversion, picture = picture_, options = conversion->options] {
        conversion->cells = ConvertImage(picture, options, [&conversion = *conversion](double done) {
            conversion.done = int(done * 1000);
            return !conversion.cancel;
        });
        if (conversion->cells.outcome == PictureOutcome::Converted)
            conversion->drawn = DrawPictureCells(conversion->cells);
    });
    // A conversion ended here before its signal arrives is not ended again.
    connect(thread_, &QThread::finished, this, [this, started = ++started_] {
        if (started == started_ && thread_) Finished();
    });
    count_->setText(QStringLiteral("Converting the picture..."));
    progress_->setValue(0);
    progress_->show();
    poll_.start();
    thread_->start();
}

void PictureImportDialog::Finished() {
    // The finished signal can arrive while the thread is still winding up, and deleting a running
    // QThread aborts the program, so it is waited for first.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    poll_.stop();
    progress_->hide();
    // The choices have changed since this conversion began, so its outcome is dropped unread.
    if (restart_) {
        restart_ = false;
        Start();
        return;
    }
    const PictureCells& cells = conversion_->cells;
    // A picture of more than 256 different cells cannot be exact.
    if (const std::optional<PictureWay> way = std::exchange(fallback_, std::nullopt);
        way && cells.outcome == PictureOutcome::TooManyPatterns) {
        (*way == PictureWay::Onto ? onto_ : budget_)->setChecked(true);
        // Checking the button has already called Convert and, with thread_ null, Start, which
        // replaced conversion_; cells must not be used after that.
        return;
    }
    const QString refusal = PictureRefusal(cells);
    if (refusal.isEmpty()) {
        result_ = cells;
        // Taken from the conversion and not from the widgets, so the options belong to exactly
        // this result.
        resultOptions_ = conversion_->options;
        preview_->Show(conversion_->drawn, zoom_);
        count_->setText(ResultLine(cells, picture_));
    } else {
        preview_->Show(QImage(), zoom_);
        count_->setText(refusal);
    }
    ok_->setEnabled(result_.has_value());
}

void PictureImportDialog::StopConversion() {
    // Cleared first, or Finished would start another conversion when this one ends. The wait
    // blocks until the worker next looks at cancel.
    restart_ = false;
    if (!thread_) return;
    conversion_->cancel = true;
    thread_->wait();
    Finished();
}

void ImportPictureCommand(AppState& state, Views& views) {
    Dialogs& dialogs = *views.dialogs;
    const Dialogs::Choice choice = dialogs.AskOpenPath(kTitle, LastDirectory(state), PictureFilter(), 0);
    if (choice.path.isEmpty()) return;
    SetLastDirectory(state, DirectoryPart(choice.path));
    const QImage picture = ReadPictureOrTell(dialogs, kTitle, choice.path);
    if (picture.isNull()) return;
    PictureImportDialog dialog(picture, state.mapZoom, StartingPictureChoices(state), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted || !dialog.Result()) return;
    const PictureCells& result = *dialog.Result();
    const PictureOptions used = dialog.ResultOptions();
    // The way remembered is the last one other than Exact, which each
    // picture decides for itself.
    PictureOptions remembered = StartingPictureChoices(state);
    // Starts from what was remembered before and replaces only what this import really chose.
    // After Onto, used.machine is just the set again, so the earlier machine is kept; after the
    // other ways there is no set, so the earlier set is kept.
    if (used.way != PictureWay::Exact) remembered.way = used.way;
    remembered.budget = used.budget;
    if (used.set) remembered.set = used.set;
    if (used.way != PictureWay::Onto) remembered.machine = used.machine;
    state.pictureChoices = remembered;
    const CharsetPreset* set = used.set;
    views.textCursorShown = false;
    // In tile mode the picture becomes tiles of the same size in the same
    // step, instead of going into the old tiles block by block.
    PerformEdit(state, views, "Import picture", EditReach::GlyphsAndColors, [&](AppState& s) {
        // A copy, taken before the picture goes in, so that CutAgain gets the tile layer as it was
        // before the import.
        const TileLayer tiles = s.doc.tiles;
        PutPictureInto(s.doc, result, set);
        CutAgain(s.doc, tiles);
        return true;
    });
    SetMapSize(state, views, result.cols, result.rows);
}

}  // namespace tilbex
