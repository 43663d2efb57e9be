/*
 * Supplies the contents and windows of two Help commands. For the key list, ViewKeysAndMouse
 * gathers lines from the map window's shortcuts and from a fixed table, MergedKeyLines joins and
 * sorts them, and ShowKeysAndMouse displays them under window headings. These functions don't call
 * each other, so the caller passes the lines along, and the display step needs them sorted by
 * window. The About text is put together on each call from the preset and format tables, so a new
 * entry there shows up without a change here.
 */
#include "help_window.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "charset_presets.h"
#include "font_format.h"
#include "tilbex_version.h"

namespace tilbex {

namespace {

QString WindowName(KeyWindow window) {
    switch (window) {
        case KeyWindow::Both:
            return QStringLiteral("Both windows");
        case KeyWindow::Main:
            return QStringLiteral("Main window");
        case KeyWindow::Map:
            return QStringLiteral("Character map");
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new KeyWindow is left out of the switch.
    return {};
}

// What the views do with keys and buttons of their own, beside the
// shortcuts.
struct ViewLine {
    KeyWindow window;
    const char* keys;
    const char* action;
};

// Rows with the same window and exactly the same action text become one line in MergedKeyLines:
// "Right button" and "Escape" both end the selection in the map window. Rewording one of the two
// would split them.
constexpr ViewLine kViewLines[] = {
    {KeyWindow::Main, "Left click on the overview", "Choose the character"},
    {KeyWindow::Main, "Left drag on the overview", "Swap or copy the glyph onto another (Drag mode)"},
    {KeyWindow::Main, "Left, Right, Up, Down (overview)", "Choose the character beside"},
    {KeyWindow::Main, "Insert (overview)", "Insert an empty glyph at the character"},
    {KeyWindow::Main, "Delete (overview)", "Delete the glyph at the character"},
    {KeyWindow::Main, "Drop a file on the overview", "Open it as a font or a project"},
    {KeyWindow::Main, "Left button in the glyph editor", "Paint pixels"},
    {KeyWindow::Main, "Right button in the glyph editor", "Erase pixels"},
    {KeyWindow::Map, "Left button", "Paint the character and place the text cursor"},
    {KeyWindow::Map, "Middle button", "Pick the cell's character and colours"},
    {KeyWindow::Map, "Right button", "End the selection"},
    {KeyWindow::Map, "Typing", "Write the machine's characters at the text cursor"},
    {KeyWindow::Map, "Left, Right, Up, Down, Home, End", "Move the text cursor"},
    {KeyWindow::Map, "Enter, Tab, Page Up, Page Down", "Next row, next tab stop, a page up or down"},
    {KeyWindow::Map, "Shift with the cursor keys", "Select a block of cells"},
    {KeyWindow::Map, "Escape", "End the selection"},
    {KeyWindow::Map, "Backspace, Delete", "Erase the cell before, the cell at the cursor or the selection"},
    {KeyWindow::Map, "Insert", "Switch between typing over and inserting"},
    {KeyWindow::Map, "Ctrl+1 ... Ctrl+8", "Inks 0 to 7"},
    {KeyWindow::Map, "Alt+1 ... Alt+8", "Inks 8 to 15 (the bright inks on the ZX Spectrum)"},
};

}  // namespace

QString KeysText(const QList<QKeySequence>& keys) {
    QStringList texts;
    for (const QKeySequence& key : keys) texts << key.toString(QKeySequence::NativeText);
    return texts.join(QStringLiteral(", "));
}

std::vector<KeyLine> ViewKeysAndMouse(const QWidget& mapWindow) {
    std::vector<KeyLine> lines;
    // The search goes through nested children too. A shortcut without a whatsThis text is left out
    // of the list, so that text is what makes a new shortcut appear.
    for (const QShortcut* shortcut : mapWindow.findChildren<QShortcut*>())
        if (!shortcut->whatsThis().isEmpty())
            lines.push_back({KeyWindow::Map, KeysText(shortcut->keys()), shortcut->whatsThis()});
    for (const ViewLine& line : kViewLines)
        lines.push_back({line.window, QString::fromUtf8(line.keys), QString::fromUtf8(line.action)});
    return lines;
}

std::vector<KeyLine> MergedKeyLines(const std::vector<KeyLine>& lines) {
    std::vector<KeyLine> merged;
    for (const KeyLine& line : lines) {
        // The window has to match as well, so an action listed for Both stays apart from the same
        // action listed for Main. The first line found keeps its place and gathers the later keys,
        // as in "Right button, Escape".
        const auto same = std::find_if(merged.begin(), merged.end(), [&line](const KeyLine& other) {
            return other.window == line.window && other.action == line.action;
        });
        if (same == merged.end())
            merged.push_back(line);
        else
            same->keys += QStringLiteral(", ") + line.keys;
    }
    // Stable, so that lines of one window stay in the order they first came in. The headings
    // follow the enumerators' numeric order, and reordering KeyWindow would move them.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const KeyLine& a, const KeyLine& b) { return int(a.window) < int(b.window); });
    return merged;
}

void ShowKeysAndMouse(QWidget& mainWindow, const std::vector<KeyLine>& lines) {
    // Qt::Window makes this child a window of its own, still deleted with the main window at the
    // latest. It is not modal, and a second call opens a second one.
    auto* window = new QWidget(&mainWindow, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Keys and mouse"));
    auto* list = new QTreeWidget(window);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Keys or mouse"), QStringLiteral("Does")});
    QTreeWidgetItem* group = nullptr;
    std::optional<KeyWindow> groupWindow;
    for (const KeyLine& line : lines) {
        // An empty optional differs from every value, so the first line always creates a heading
        // before group is used. Lines not sorted by window would repeat headings.
        if (groupWindow != line.window) {
            group = new QTreeWidgetItem(list, {WindowName(line.window)});
            group->setFirstColumnSpanned(true);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            groupWindow = line.window;
        }
        new QTreeWidgetItem(group, {line.keys, line.action});
    }
    // This hides the expand arrows of the headings. Tree items start collapsed, so the expandAll
    // that follows is what makes the lines visible, and it has to come after they are added.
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
    for (const CharsetPreset& machine : AllPresets())
        machines << QString::fromUtf8(machine.title.data(), qsizetype(machine.title.size()));
    QStringList formats;
    for (const FontFormat& format : FontFormats()) formats << QString::fromUtf8(format.name);
    // One arg call with all four strings fills the places in a single pass, so a "%1" inside a
    // machine or format name would stay as it is. qVersion gives the Qt library running now, not
    // the one compiled against.
    return QStringLiteral(
               "tilbex %1\nAn editor of the 8 x 8 character sets of 8-bit home computers and PC text "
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
