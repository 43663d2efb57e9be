#pragma once

#include <QSize>
#include <QString>
#include <optional>

#include "cell_block.h"

namespace tilbex {

// The message boxes and file dialogs that the file operations use. The
// program shows real Qt dialogs; tests answer them from a script.
class Dialogs {
public:
    struct Choice {
        QString path;    // empty when cancelled
        int filter = 0;  // 0-based index of the filter selected at closing
    };

    virtual ~Dialogs() = default;

    // A modal message box with an OK button.
    virtual void ShowMessage(const QString& title, const QString& text) = 0;

    // The message box of a feature beyond the original editor's, which
    // carries an icon saying what kind of news it brings.
    enum class Notice { Information, Warning };
    virtual void ShowNotice(Notice /*kind*/, const QString& title, const QString& text) { ShowMessage(title, text); }

    // A file that could not be written: the box titled "Save file" with
    // "File Error:" and the path. A program that can say more than a box
    // gives the system's reason too ("No space left on device").
    virtual void ShowWriteFailure(const QString& path, const QString& /*reason*/) {
        ShowMessage(QStringLiteral("Save file"), QStringLiteral("File Error:") + path);
    }

    // filters alternates display texts and patterns: "Font (*.fnt)|*.fnt|...".
    // Neither dialog asks before replacing a file nor adds an extension.
    virtual Choice AskOpenPath(const QString& title, const QString& folder, const QString& filters,
                               int selectedFilter) = 0;
    virtual Choice AskSavePath(const QString& title, const QString& folder, const QString& filters,
                               int selectedFilter) = 0;

    // Columns and rows of the map, each 1 to limit, starting from current;
    // nothing when cancelled.
    virtual std::optional<QSize> AskMapSize(QSize current, int limit) = 0;
    // Replace: a code to find and one to write (0 to 255), a colour to find
    // and one to write (0 to colours - 1), each left empty for any or keep;
    // nothing when cancelled.
    virtual std::optional<CellReplace> AskReplace(int colours) = 0;
    // A percentage from 0 to 100, starting from current; nothing when
    // cancelled.
    virtual std::optional<int> AskPercent(const QString& title, const QString& label, int current) = 0;

    // The save dialog of an export or a project: AskSavePath's, with a file
    // name suggested in the folder. It neither asks before replacing a file
    // nor adds an extension either; AskReplace asks once the name is known.
    struct SaveRequest {
        QString title;
        QString folder;
        QString name;  // "myfont.bdf"
        QString filters;
        int selectedFilter = 0;
    };
    virtual Choice AskSaveAs(const SaveRequest& request) = 0;

    // "A file named NAME already exists. Replace it?" titled title; true to
    // replace.
    virtual bool AskReplaceFile(const QString& title, const QString& path) = 0;

    // Whether to save the project's changes before they are lost, in a
    // question titled "tilbex" with text.
    enum class SaveAnswer { Save, Discard, Cancel };
    virtual SaveAnswer AskSaveChanges(const QString& text) = 0;

    // Width and height of a tile in cells, 1 to 16 each, starting from
    // current; nothing when cancelled (and from a program that cannot ask).
    virtual std::optional<QSize> AskTileSize(QSize /*current*/) { return std::nullopt; }
};

}  // namespace tilbex
