#include "qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QSpinBox>
#include <algorithm>

#include "tile_layer.h"

namespace tilbex {

namespace {

Dialogs::Choice AskPath(QFileDialog::AcceptMode mode, const QString& title, const QString& folder,
                        const QString& filters, int selectedFilter) {
    QFileDialog dialog(QApplication::activeWindow(), title, folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Saving replaces a file without asking and never adds an extension; the
    // file operations append their own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList nameFilters = ToQtNameFilters(filters);
    dialog.setNameFilters(nameFilters);
    if (selectedFilter >= 0 && selectedFilter < nameFilters.size())
        dialog.selectNameFilter(nameFilters[selectedFilter]);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    Dialogs::Choice choice;
    choice.filter = std::max(0, int(nameFilters.indexOf(dialog.selectedNameFilter())));
    if (accepted && !dialog.selectedFiles().isEmpty()) choice.path = dialog.selectedFiles().constFirst();
    return choice;
}

}  // namespace

QStringList ToQtNameFilters(const QString& filters) {
    const QStringList parts = filters.split(QLatin1Char('|'));
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& display = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        nameFilters << (display.endsWith(suffix) ? display : display + QLatin1Char(' ') + suffix);
    }
    return nameFilters;
}

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    // The text is often a path, which must show as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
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
    return AskTwoNumbers(QStringLiteral("Map size"), QStringLiteral("Columns:"), QStringLiteral("Rows:"), current,
                         limit);
}

std::optional<QSize> QtDialogs::AskTileSize(QSize current) {
    return AskTwoNumbers(QStringLiteral("Tiles"), QStringLiteral("Width:"), QStringLiteral("Height:"), current,
                         kMaxTileSide);
}

}  // namespace tilbex
