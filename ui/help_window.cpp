#include "help_window.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "charset_presets.h"
#include "font_format.h"
#include "menu_table.h"
#include "tilbex_version.h"

namespace tilbex {

namespace {

const QString kMain = QStringLiteral("Main window");
const QString kMap = QStringLiteral("Character map");
const QString kBoth = QStringLiteral("Both windows");

QString Keys(const QList<QKeySequence>& sequences) {
    QStringList texts;
    for (const QKeySequence& sequence : sequences) texts << sequence.toString(QKeySequence::NativeText);
    return texts.join(QStringLiteral(", "));
}

// What the views do with keys and buttons of their own, beside the
// shortcuts.
struct ViewLine {
    const QString& window;
    const char* keys;
    const char* action;
};

std::vector<ViewLine> ViewLines() {
    return {
        {kMain, "Left click on the overview", "Choose the character"},
        {kMain, "Left drag on the overview", "Swap or copy the glyph onto another (Drag mode)"},
        {kMain, "Left, Right, Up, Down (overview)", "Choose the character beside"},
        {kMain, "Insert (overview)", "Insert an empty glyph at the character"},
        {kMain, "Delete (overview)", "Delete the glyph at the character"},
        {kMain, "Drop a file on the overview", "Open it as a font or a project"},
        {kMain, "Left button in the glyph editor", "Paint pixels"},
        {kMain, "Right button in the glyph editor", "Erase pixels"},
        {kMap, "Left button", "Paint the character and place the text cursor"},
        {kMap, "Middle button", "Pick the cell's character and colours"},
        {kMap, "Right button", "End the selection"},
        {kMap, "Typing", "Write the machine's characters at the text cursor"},
        {kMap, "Left, Right, Up, Down, Home, End", "Move the text cursor"},
        {kMap, "Enter, Tab, Page Up, Page Down", "Next row, next tab stop, a page up or down"},
        {kMap, "Shift with the cursor keys", "Select a block of cells"},
        {kMap, "Escape", "End the selection"},
        {kMap, "Backspace, Delete", "Erase the cell before, the cell at the cursor or the selection"},
        {kMap, "Insert", "Switch between typing over and inserting"},
        {kMap, "Ctrl+1 ... Ctrl+8", "Inks 0 to 7"},
        {kMap, "Alt+1 ... Alt+8", "Inks 8 to 15 (the bright inks on the ZX Spectrum)"},
    };
}

QString ItemName(const QAction& item) { return item.text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')); }

}  // namespace

std::vector<KeyLine> KeysAndMouse(const QMenuBar& bar, const QWidget& mainWindow, const QWidget& mapWindow) {
    std::vector<KeyLine> lines;
    for (const QAction* item : bar.findChildren<QAction*>())
        if (!item->shortcuts().isEmpty())
            lines.push_back({item->shortcutContext() == Qt::ApplicationShortcut ? kBoth : kMain,
                             Keys(item->shortcuts()), ItemName(*item)});
    for (const QWidget* window : {&mainWindow, &mapWindow})
        for (const QShortcut* shortcut : window->findChildren<QShortcut*>())
            if (!shortcut->whatsThis().isEmpty())
                lines.push_back({shortcut->context() == Qt::ApplicationShortcut ? kBoth
                                 : window == &mainWindow                       ? kMain
                                                                               : kMap,
                                 Keys(shortcut->keys()), shortcut->whatsThis()});
    // One line per action, its keys together, the windows in their order.
    std::vector<KeyLine> merged;
    for (const KeyLine& line : lines) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&line](const KeyLine& other) {
            return other.window == line.window && other.action == line.action;
        });
        if (same == merged.end())
            merged.push_back(line);
        else
            same->keys += QStringLiteral(", ") + line.keys;
    }
    const QStringList order{kBoth, kMain, kMap};
    std::stable_sort(merged.begin(), merged.end(), [&order](const KeyLine& a, const KeyLine& b) {
        return order.indexOf(a.window) < order.indexOf(b.window);
    });
    for (const ViewLine& line : ViewLines())
        merged.push_back({line.window, QString::fromUtf8(line.keys), QString::fromUtf8(line.action)});
    return merged;
}

void ShowKeysAndMouse(QWidget& mainWindow, const QMenuBar& bar, const QWidget& mapWindow) {
    auto* window = new QWidget(&mainWindow, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Keys and mouse"));
    auto* list = new QTreeWidget(window);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Keys or mouse"), QStringLiteral("Does")});
    list->setRootIsDecorated(false);
    QTreeWidgetItem* group = nullptr;
    for (const KeyLine& line : KeysAndMouse(bar, mainWindow, mapWindow)) {
        if (!group || group->text(0) != line.window) {
            group = new QTreeWidgetItem(list, {line.window});
            group->setFirstColumnSpanned(true);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
        }
        new QTreeWidgetItem(group, {line.keys, line.action});
    }
    list->setRootIsDecorated(false);
    list->expandAll();
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(list);
    window->resize(720, 560);
    window->show();
}

QString AboutText() {
    QStringList machines;
    for (const MenuEntry& entry : MenuTable())
        if (entry.command && PresetForCommand(*entry.command)) machines << QString::fromUtf8(entry.text);
    QStringList formats;
    for (const FontFormat& format : FontFormats()) formats << QString::fromUtf8(format.name);
    return QStringLiteral("tilbex %1\nAn editor of the 8 x 8 character sets of 8-bit home computers and PC text "
                          "modes, and of the screens made with them.\n\nQt %2\n\nMachines: %3\n\nFormats: %4")
        .arg(QString::fromLatin1(kTilbexVersion), QString::fromLatin1(qVersion()), machines.join(QStringLiteral(", ")),
             formats.join(QStringLiteral(", ")));
}

void ShowAbout(QWidget& owner) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("About tilbex"), AboutText(), QMessageBox::Ok, &owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace tilbex
