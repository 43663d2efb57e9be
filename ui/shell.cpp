#include "shell.h"

#include <QAction>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <array>

#include "char_map_view.h"
#include "charset_presets.h"
#include "charset_view.h"
#include "clipboard.h"
#include "code_page.h"
#include "edit_path.h"
#include "export_command.h"
#include "font_file.h"
#include "format_file.h"
#include "glyph_editor_view.h"
#include "last_directory.h"
#include "main_window.h"
#include "map_file.h"
#include "menu_table.h"
#include "views.h"

namespace tilbex {

namespace {

// Positions set by the program raise no slider event.
void SetSliderQuietly(QSlider& slider, int value) {
    const QSignalBlocker blocker(&slider);
    slider.setValue(value);
}

void ChooseDragMode(AppState& state, Views& views, DragMode mode) {
    state.dragMode = mode;
    views.dragSwapItem->setChecked(mode == DragMode::Swap);
    views.dragCopyItem->setChecked(mode == DragMode::Copy);
}

void ShowMapSize(AppState& state, Views& views, CommandId command) {
    const MapPreset& preset = *FindMapPreset(static_cast<int>(command));
    SetMapSize(state, views, preset.cols, preset.rows);
}

// Zoom 1x to 4x in order.
constexpr std::array kZoomCommands{CommandId::MapZoom1x, CommandId::MapZoom2x, CommandId::MapZoom3x,
                                   CommandId::MapZoom4x};
static_assert(kZoomCommands.size() == kMaxMapZoom - kMinMapZoom + 1);

// The check mark sits on the zoom in use.
void ChooseMapZoom(AppState& state, Views& views, CommandId command) {
    const auto chosen = std::find(kZoomCommands.begin(), kZoomCommands.end(), command);
    SetMapZoom(state, views, kMinMapZoom + int(chosen - kZoomCommands.begin()));
    for (int zoom = kMinMapZoom; zoom <= kMaxMapZoom; ++zoom)
        if (QAction* item = FindMenuAction(*views.mainWindow->menuBar(), kZoomCommands[zoom - kMinMapZoom]))
            item->setChecked(zoom == state.mapZoom);
}

// "Undo Invert", or the plain word when there is nothing to act on.
void ShowHistoryItem(QAction& item, const char* word, std::string_view stepName) {
    const QString hint = item.text().section(QLatin1Char('\t'), 1);
    QString text = QString::fromLatin1(word);
    if (!stepName.empty()) text += QLatin1Char(' ') + QString::fromUtf8(stepName);
    item.setText(text + QLatin1Char('\t') + hint);
    item.setEnabled(!stepName.empty());
}

// Steps are named like the menu items that make them ("Invert").
std::string_view TransformName(GlyphOp op) {
    switch (op) {
        case GlyphOp::Invert:
            return MenuItemName(CommandId::Invert);
        case GlyphOp::Clear:
            return MenuItemName(CommandId::ClearCharacter);
        case GlyphOp::Mirror:
            return MenuItemName(CommandId::RevertChar);
        case GlyphOp::RotateLeft:
            return MenuItemName(CommandId::ShiftLeft);
        case GlyphOp::RotateRight:
            return MenuItemName(CommandId::ShiftRight);
        case GlyphOp::RotateUp:
            return MenuItemName(CommandId::ShiftUp);
        case GlyphOp::RotateDown:
            return MenuItemName(CommandId::ShiftDown);
    }
    return {};
}

void ChoosePreset(AppState& state, Views& views, CommandId command) {
    const int id = static_cast<int>(command);
    PerformEdit(state, views, MenuItemName(command), EditReach::GlyphsAndColors, [id](AppState& s) {
        LoadPreset(s, id);
        return true;
    });
}

}  // namespace

void RedrawAll(const AppState& state, Views& views) {
    RenderOverview(state, views);
    RenderGlyphEditor(state, views);
    RenderCharMap(state, views);
}

QString ComposeTitle(const AppState& state, CharCode code) {
    QString title = QString::fromStdString(state.titleBase) + QLatin1Char(' ') + QString::number(code) +
                    QStringLiteral("($") + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper() +
                    QLatin1Char(')');
    if (code >= 32) title += QLatin1Char('\'') + CodePageChar(code) + QLatin1Char('\'');
    return title;
}

void OpenCommand(AppState& state, Views& views) {
    // The other formats' filters follow the font and map filters.
    const std::vector<const FontFormat*> formats = OpenFormats();
    QString filters = QStringLiteral("Font (*.fnt)|*.fnt|Character map (*.map)|*.map");
    for (const FontFormat* format : formats) filters += QLatin1Char('|') + FormatFilter(*format);
    const Dialogs::Choice choice =
        views.dialogs->AskOpenPath(QStringLiteral("Please choose file to load"), LastDirectory(state), filters, 0);
    if (choice.path.isEmpty()) return;
    SetLastDirectory(state, DirectoryPart(choice.path));
    Dialogs& dialogs = *views.dialogs;
    if (choice.filter == 1) {
        PerformEdit(state, views, "Open map", EditReach::MapCells,
                    [&](AppState& s) { return LoadMapFile(s, dialogs, choice.path); });
    } else if (choice.filter >= 2 && std::size_t(choice.filter - 2) < formats.size()) {
        const FontFormat& format = *formats[std::size_t(choice.filter - 2)];
        PerformEdit(state, views, "Open font", EditReach::GlyphsAndColors,
                    [&](AppState& s) { return ImportFontFile(s, dialogs, choice.path, format); });
    } else {
        PerformEdit(state, views, "Open font", EditReach::GlyphsAndColors, [&](AppState& s) {
            LoadFontFile(s, dialogs, choice.path);
            return true;
        });
    }
}

void TransformGlyphs(AppState& state, Views& views, GlyphOp op) {
    PerformEdit(state, views, TransformName(op), EditReach::GlyphsAndColors, [op](AppState& s) {
        ApplyGlyphOp(s, op, CurrentGlyphRange(s));
        return true;
    });
}

void ShowHistory(const AppState& state, Views& views) {
    if (views.undoItem) ShowHistoryItem(*views.undoItem, "Undo", UndoName(state.history));
    if (views.redoItem) ShowHistoryItem(*views.redoItem, "Redo", RedoName(state.history));
}

void ShowRange(const AppState& state, Views& views) {
    SetSliderQuietly(*views.mainWindow->beginSlider, state.range.begin);
    SetSliderQuietly(*views.mainWindow->endSlider, state.range.end);
    UpdateRangeLabels(state, views);
}

void RunCommand(AppState& state, Views& views, CommandId command) {
    if (const std::optional<ExportItem> item = FindExportItem(command)) {
        ExportCommand(state, views, *item);
        return;
    }
    switch (command) {
        case CommandId::Open:
            OpenCommand(state, views);
            break;
        case CommandId::Quit:
            views.mainWindow->close();
            break;
        case CommandId::SaveZx96:
            SaveFontFile(state, *views.dialogs, 768);
            break;
        case CommandId::SaveAtari128:
            SaveFontFile(state, *views.dialogs, 1024);
            break;
        case CommandId::SaveIbm256:
            SaveFontFile(state, *views.dialogs, 2048);
            break;
        case CommandId::SaveCharacterMap:
            SaveMapFile(state, *views.dialogs);
            break;
        case CommandId::Invert:
            TransformGlyphs(state, views, GlyphOp::Invert);
            break;
        case CommandId::ClearCharacter:
            TransformGlyphs(state, views, GlyphOp::Clear);
            break;
        case CommandId::RevertChar:
            TransformGlyphs(state, views, GlyphOp::Mirror);
            break;
        case CommandId::ShiftLeft:
            TransformGlyphs(state, views, GlyphOp::RotateLeft);
            break;
        case CommandId::ShiftRight:
            TransformGlyphs(state, views, GlyphOp::RotateRight);
            break;
        case CommandId::ShiftUp:
            TransformGlyphs(state, views, GlyphOp::RotateUp);
            break;
        case CommandId::ShiftDown:
            TransformGlyphs(state, views, GlyphOp::RotateDown);
            break;
        case CommandId::ClearAllCharset:
            PerformEdit(state, views, MenuItemName(command), EditReach::GlyphsAndColors, [](AppState& s) {
                ClearTable(s);
                return true;
            });
            break;
        case CommandId::SetBeginRange:
            state.range.begin = state.cursor.code;
            ShowRange(state, views);
            break;
        case CommandId::SetEndRange:
            state.range.end = state.cursor.code;
            ShowRange(state, views);
            break;
        case CommandId::DragModeSwap:
            ChooseDragMode(state, views, DragMode::Swap);
            break;
        case CommandId::DragModeCopy:
            ChooseDragMode(state, views, DragMode::Copy);
            break;
        case CommandId::MapZx:
        case CommandId::MapAtariC64:
        case CommandId::MapPc:
        case CommandId::MapUssr:
            ShowMapSize(state, views, command);
            break;
        case CommandId::MapZoom1x:
        case CommandId::MapZoom2x:
        case CommandId::MapZoom3x:
        case CommandId::MapZoom4x:
            ChooseMapZoom(state, views, command);
            break;
        case CommandId::FillMap:
            PerformEdit(state, views, MenuItemName(command), EditReach::MapCells, [](AppState& s) {
                FillMap(s);
                return true;
            });
            break;
        case CommandId::CharsetIbmPcCga:
        case CommandId::CharsetC64Caps:
        case CommandId::CharsetAtariXl:
        case CommandId::CharsetIbmPc866:
        case CommandId::CharsetZxSpectrum:
        case CommandId::CharsetZx80:
        case CommandId::CharsetMicrosha:
        case CommandId::CharsetJupiterAce:
            ChoosePreset(state, views, command);
            break;
        case CommandId::Undo:
            UndoEdit(state, views);
            break;
        case CommandId::Redo:
            RedoEdit(state, views);
            break;
        case CommandId::Cut:
            CutCommand(state, views);
            break;
        case CommandId::Copy:
            CopyCommand(state, views);
            break;
        case CommandId::Paste:
            PasteCommand(state, views);
            break;
    }
}

}  // namespace tilbex
