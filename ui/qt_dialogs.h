#pragma once

#include <QStringList>

#include "dialogs.h"

namespace tilbex {

// The real message boxes and file dialogs, modal over the active window so
// that the program's other windows are disabled while one is open.
class QtDialogs : public Dialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override;
    void ShowNotice(Notice kind, const QString& title, const QString& text) override;
    Choice AskOpenPath(const QString& title, const QString& folder, const QString& filters,
                       int selectedFilter) override;
    Choice AskSavePath(const QString& title, const QString& folder, const QString& filters,
                       int selectedFilter) override;
    std::optional<QSize> AskMapSize(QSize current, int limit) override;
    Choice AskSaveAs(const SaveRequest& request) override;
    bool AskReplaceFile(const QString& title, const QString& path) override;
    SaveAnswer AskSaveChanges(const QString& text) override;
    std::optional<CellReplace> AskReplace(int colours) override;
    std::optional<int> AskPercent(const QString& title, const QString& label, int current) override;
    std::optional<QSize> AskTileSize(QSize current) override;
};

// "Font (*.fnt)|*.fnt|Map|*.map;*.scr" → {"Font (*.fnt)", "Map (*.map *.scr)"}:
// Qt takes a filter's patterns from the parentheses at the end of its text.
QStringList ToQtNameFilters(const QString& filters);

}  // namespace tilbex
