#include "shell.h"

#include <QAction>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "char_map_view.h"
#include "charset_presets.h"
#include "charset_view.h"
#include "code_page.h"
#include "font_file.h"
#include "glyph_editor_view.h"
#include "last_directory.h"
#include "main_window.h"
#include "map_file.h"
#include "views.h"

namespace {

// Positions set by the program raise no slider event.
void SetSliderQuietly(QSlider& slider, int value) {
    const QSignalBlocker blocker(&slider);
    slider.setValue(value);
}

void CheckDragMode(Views& views, DragMode mode) {
    views.dragSwapItem->setChecked(mode == DragMode::Swap);
    views.dragCopyItem->setChecked(mode == DragMode::Copy);
}

void ShowMapSize(AppState& state, Views& views, CommandId command) {
    const MapPreset& preset = *FindMapPreset(static_cast<int>(command));
    SetMapSize(state, views, preset.cols, preset.rows);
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

GlyphRange CurrentGlyphRange(const AppState& state, const Views& views) {
    const MainWindow& window = *views.mainWindow;
    if (!window.rangeCheckBox->isChecked()) return {state.cursor.code, state.cursor.code};
    const int begin = window.beginSlider->value();
    const int end = window.endSlider->value();
    return {std::min(begin, end), std::max(begin, end)};
}

void OpenCommand(AppState& state, Views& views) {
    const Dialogs::Choice choice =
        views.dialogs->AskOpenPath(QStringLiteral("Please choose file to load"), LastDirectory(state),
                                   QStringLiteral("Font (*.fnt)|*.fnt|Character map (*.map)|*.map"), 0);
    if (choice.path.isEmpty()) return;
    SetLastDirectory(state, DirectoryPart(choice.path));
    if (choice.filter == 1) {
        if (LoadMapFile(state, *views.dialogs, choice.path)) RenderCharMap(state, views);
    } else {
        LoadFontFile(state, *views.dialogs, choice.path);
        RedrawAll(state, views);
    }
}

void TransformAndRedraw(AppState& state, Views& views, GlyphOp op) {
    ApplyGlyphOp(state, op, CurrentGlyphRange(state, views));
    RedrawAll(state, views);
}

void RunCommand(AppState& state, Views& views, CommandId command) {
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
            TransformAndRedraw(state, views, GlyphOp::Invert);
            break;
        case CommandId::ClearCharacter:
            TransformAndRedraw(state, views, GlyphOp::Clear);
            break;
        case CommandId::RevertChar:
            TransformAndRedraw(state, views, GlyphOp::Mirror);
            break;
        case CommandId::ShiftLeft:
            TransformAndRedraw(state, views, GlyphOp::RotateLeft);
            break;
        case CommandId::ShiftRight:
            TransformAndRedraw(state, views, GlyphOp::RotateRight);
            break;
        case CommandId::ShiftUp:
            TransformAndRedraw(state, views, GlyphOp::RotateUp);
            break;
        case CommandId::ShiftDown:
            TransformAndRedraw(state, views, GlyphOp::RotateDown);
            break;
        case CommandId::ClearAllCharset:
            ClearTable(state);
            RedrawAll(state, views);
            break;
        case CommandId::SetBeginRange:
            SetSliderQuietly(*views.mainWindow->beginSlider, state.cursor.code);
            UpdateRangeLabels(views);
            break;
        case CommandId::SetEndRange:
            SetSliderQuietly(*views.mainWindow->endSlider, state.cursor.code);
            UpdateRangeLabels(views);
            break;
        case CommandId::DragModeSwap:
            CheckDragMode(views, DragMode::Swap);
            break;
        case CommandId::DragModeCopy:
            CheckDragMode(views, DragMode::Copy);
            break;
        case CommandId::MapZx:
        case CommandId::MapAtariC64:
        case CommandId::MapPc:
        case CommandId::MapUssr:
            ShowMapSize(state, views, command);
            break;
        case CommandId::FillMap:
            FillMap(state);
            RenderCharMap(state, views);
            break;
        case CommandId::CharsetIbmPcCga:
        case CommandId::CharsetC64Caps:
        case CommandId::CharsetAtariXl:
        case CommandId::CharsetIbmPc866:
        case CommandId::CharsetZxSpectrum:
        case CommandId::CharsetZx80:
        case CommandId::CharsetMicrosha:
        case CommandId::CharsetJupiterAce:
            LoadPreset(state, static_cast<int>(command));
            RedrawAll(state, views);
            break;
    }
}
