/*
 * Puts questions, notices and file choosers on screen as Qt dialogs that hold the caller until
 * they are answered, and keeps nothing from one call to the next. File choices pass through
 * AskPath, which turns the filter text into Qt's form with ToQtNameFilters and the filter picked
 * back into an index. Notices and the overwrite question share ShowBox, and map and tile sizes
 * share AskTwoNumbers. Cancelling a size, number or replace dialog gives an empty optional;
 * cancelling a file choice gives a Choice whose path was never filled in.
 */
#include "qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "tile_layer.h"

namespace tilbex {

namespace {

Dialogs::Choice AskPath(QFileDialog::AcceptMode mode, const QString& title, const QString& folder,
                        const QString& filters, int selectedFilter, const QString& name = {}) {
    QFileDialog dialog(QApplication::activeWindow(), title, folder);
    if (!name.isEmpty()) dialog.selectFile(name);
    dialog.setAcceptMode(mode);
    // ExistingFile makes the user pick a file that is there; AnyFile lets a save name one that
    // does not exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Saving replaces a file without asking and never adds an extension; the
    // file operations append their own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList nameFilters = ToQtNameFilters(filters);
    dialog.setNameFilters(nameFilters);
    // An index outside the list, such as -1, is skipped and leaves the dialog's own first choice
    // of filter.
    if (selectedFilter >= 0 && selectedFilter < nameFilters.size())
        dialog.selectNameFilter(nameFilters[selectedFilter]);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    Dialogs::Choice choice;
    // The filter comes back as its place in the list, found by comparing texts, so of two filters
    // with the same text the first is reported. indexOf gives -1 when nothing matches, as with an
    // empty list, and max turns that into 0.
    choice.filter = std::max(0, int(nameFilters.indexOf(dialog.selectedNameFilter())));
    // The path is set only on acceptance, while the filter above is filled in after a cancel too;
    // callers must tell a cancel by the path.
    if (accepted && !dialog.selectedFiles().isEmpty()) choice.path = dialog.selectedFiles().constFirst();
    return choice;
}

}  // namespace

QStringList ToQtNameFilters(const QString& filters) {
    const QStringList parts = filters.split(QLatin1Char('|'));
    QStringList nameFilters;
    // Texts and patterns alternate, so the loop steps by two and drops a last part that has no
    // partner: "Map|*.map|" splits into three parts and gives one filter. An empty string splits
    // into one empty part and gives none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& display = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        // A text that already ends in its patterns is kept, so "Font (*.fnt)" does not become
        // "Font (*.fnt) (*.fnt)". The comparison uses the patterns after their semicolons have
        // become spaces.
        nameFilters << (display.endsWith(suffix) ? display : display + QLatin1Char(' ') + suffix);
    }
    return nameFilters;
}

namespace {

// The text is often a path, which must show as it is, never as markup.
// A box is made at least as wide as its title with the window manager's
// buttons beside it, so that the title is never cut short.
int ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
            bool wideForTitle) {
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // QMessageBox sets its own size from its layout, so the width is forced from inside the grid.
    // If the layout were not a grid, the cast would give null and the box would keep its natural
    // width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()); grid && wideForTitle) {
        constexpr int kTitleBarButtons = 160;
        const int width = box.fontMetrics().horizontalAdvance(title) + kTitleBarButtons;
        // The spacer takes a new row below the existing ones, spans all columns and has no height
        // of its own, so it only widens the box. A title 200 pixels wide asks for 360. The layout
        // owns the item from here on.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box.exec();
}

}  // namespace

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
    ShowBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, false);
}

void QtDialogs::ShowNotice(Notice kind, const QString& title, const QString& text) {
    ShowBox(kind == Notice::Warning ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok,
            true);
}

Dialogs::Choice QtDialogs::AskSaveAs(const SaveRequest& request) {
    return AskPath(QFileDialog::AcceptSave, request.title, request.folder, request.filters, request.selectedFilter,
                   request.name);
}

bool QtDialogs::AskReplaceFile(const QString& title, const QString& path) {
    const QString text =
        QStringLiteral("A file named \u201c%1\u201d already exists. Replace it?").arg(QFileInfo(path).fileName());
    // Only Yes allows replacing; No, or closing the box with Escape, returns false.
    return ShowBox(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, true) == QMessageBox::Yes;
}

Dialogs::SaveAnswer QtDialogs::AskSaveChanges(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("tilbex"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Alt+S and Alt+D answer from the keyboard, Escape cancels.
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
    box.setDefaultButton(QMessageBox::Save);
    // New button texts do not change the standard codes that exec returns, so the cases still
    // match. Whatever is neither Save nor Discard, including closing the box, counts as Cancel, so
    // no changes are dropped without an explicit answer.
    switch (box.exec()) {
        case QMessageBox::Save:
            return SaveAnswer::Save;
        case QMessageBox::Discard:
            return SaveAnswer::Discard;
        default:
            return SaveAnswer::Cancel;
    }
}

Dialogs::Choice QtDialogs::AskOpenPath(const QString& title, const QString& folder, const QString& filters,
                                       int selectedFilter) {
    return AskPath(QFileDialog::AcceptOpen, title, folder, filters, selectedFilter);
}

Dialogs::Choice QtDialogs::AskSavePath(const QString& title, const QString& folder, const QString& filters,
                                       int selectedFilter) {
    return AskPath(QFileDialog::AcceptSave, title, folder, filters, selectedFilter);
}

}  // namespace tilbex

namespace tilbex {

// "Map size": columns and rows in two spin boxes, OK and Cancel.
namespace {

// A dialog of two spin boxes, each 1 to limit, with OK and Cancel.
std::optional<QSize> AskTwoNumbers(const QString& title, const QString& first, const QString& second, QSize current,
                                   int limit) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout(&dialog);
    const auto spinBox = [&](int value) {
        auto* box = new QSpinBox(&dialog);
        // The range must come before the value: a new spin box runs from 0 to 99, so a width of
        // 200 set first would be cut to 99. A current size outside 1 to limit is shown as the
        // nearest bound.
        box->setRange(1, limit);
        box->setValue(value);
        return box;
    };
    QSpinBox* width = spinBox(current.width());
    QSpinBox* height = spinBox(current.height());
    form->addRow(first, width);
    form->addRow(second, height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return QSize(width->value(), height->value());
}

}  // namespace

std::optional<QSize> QtDialogs::AskMapSize(QSize current, int limit) {
    return AskTwoNumbers(QStringLiteral("Map size"), QStringLiteral("Columns (1\u2013%1):").arg(limit),
                         QStringLiteral("Rows (1\u2013%1):").arg(limit), current, limit);
}

std::optional<QSize> QtDialogs::AskTileSize(QSize current) {
    return AskTwoNumbers(QStringLiteral("Tiles"), QStringLiteral("Width:"), QStringLiteral("Height:"), current,
                         kMaxTileSide);
}

namespace {

// A field of whole numbers from 0 to top, or empty.
QLineEdit* NumberField(QDialog& dialog, int top) {
    auto* field = new QLineEdit(&dialog);
    field->setValidator(new QIntValidator(0, top, field));
    return field;
}

std::optional<int> FieldNumber(const QLineEdit& field) {
    // An empty field means no number given, which is different from a typed 0. The conversion has
    // no error check of its own; it relies on OK being available only for acceptable text.
    if (field.text().isEmpty()) return std::nullopt;
    return field.text().toInt();
}

}  // namespace

// "Replace": four fields in their tab order; OK (Enter) only while each
// field is empty or holds a number in its range.
std::optional<CellReplace> QtDialogs::AskReplace(int colours) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Replace"));
    auto* form = new QFormLayout(&dialog);
    QLineEdit* findCode = NumberField(dialog, 255);
    QLineEdit* code = NumberField(dialog, 255);
    // With 16 colours the field takes 0 to 15; max keeps the top at 0 instead of -1 when there are
    // none.
    QLineEdit* findColour = NumberField(dialog, std::max(colours - 1, 0));
    QLineEdit* colour = NumberField(dialog, std::max(colours - 1, 0));
    form->addRow(QStringLiteral("Find code:"), findCode);
    form->addRow(QStringLiteral("Replace by code:"), code);
    form->addRow(QStringLiteral("Find colour:"), findColour);
    form->addRow(QStringLiteral("Replace by colour:"), colour);
    // Without colours both fields are disabled and stay empty, so the result carries no colour to
    // find or to set.
    findColour->setEnabled(colours > 0);
    colour->setEnabled(colours > 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    const std::array fields{findCode, code, findColour, colour};
    const auto check = [&] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(std::all_of(fields.begin(), fields.end(), [](QLineEdit* f) {
            // The empty test is needed beside the validator, which treats an empty text as
            // unfinished input and not as acceptable.
            return f->text().isEmpty() || f->hasAcceptableInput();
        }));
    };
    // The check first runs on a change; until then all four fields are empty, which is allowed, so
    // OK may start enabled.
    for (QLineEdit* field : fields) QObject::connect(field, &QLineEdit::textChanged, &dialog, check);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const auto asCode = [](std::optional<int> n) { return n ? std::optional(CharCode(*n)) : std::nullopt; };
    // Values are passed by position, so their order here must follow the members of CellReplace.
    // Accepting four empty fields still returns a CellReplace, with nothing in it, unlike a
    // cancel.
    return CellReplace{asCode(FieldNumber(*findCode)), asCode(FieldNumber(*code)), FieldNumber(*findColour),
                       FieldNumber(*colour)};
}

std::optional<int> QtDialogs::AskPercent(const QString& title, const QString& label, int current) {
    bool ok = false;
    const int value = QInputDialog::getInt(QApplication::activeWindow(), title, label, current, 0, 100, 1, &ok);
    // The number alone cannot show a cancel, since every value from 0 to 100 is a valid answer;
    // only the ok flag tells them apart.
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace tilbex
