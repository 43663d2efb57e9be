#include "qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>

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
