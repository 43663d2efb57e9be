#include "shell.h"

#include <QAction>
#include <QMenuBar>
#include <algorithm>
#include <array>

#include "char_map_view.h"
#include "charset_presets.h"
#include "clipboard.h"
#include "dialogs.h"
#include "edit_path.h"
#include "export_command.h"
#include "file_commands.h"
#include "format_file.h"
#include "help_window.h"
#include "last_directory.h"
#include "main_window.h"
#include "map_clipboard.h"
#include "map_colours_menu.h"
#include "map_window.h"
#include "map_file.h"
#include "menu_table.h"
#include "paint_colour.h"
#include "picture_import.h"
#include "project_file.h"
#include "recent_files.h"
#include "redraw.h"
#include "usage_commands.h"
#include "views.h"

namespace tilbex {

namespace {

void ChooseDragMode(AppState& state, Views& views, DragMode mode) {
    state.dragMode = mode;
    views.dragSwapItem->setChecked(mode == DragMode::Swap);
    views.dragCopyItem->setChecked(mode == DragMode::Copy);
}

void ShowMapSize(AppState& state, Views& views, CommandId command) {
    const MapPreset& preset = *FindMapPreset(static_cast<int>(command));
    SetMapSize(state, views, preset.cols, preset.rows);
}

void ChooseMapZoom(AppState& state, Views& views, CommandId command) {
    const auto chosen = std::find(kZoomCommands.begin(), kZoomCommands.end(), command);
    SetMapZoom(state, views, kMinMapZoom + int(chosen - kZoomCommands.begin()));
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
    const CharsetPreset& preset = *PresetForCommand(command);
    PerformEdit(state, views, MenuItemName(command), EditReach::GlyphsAndColors, [&preset](AppState& s) {
        if (s.doc.colourMachine && preset.palette)
            ConvertPaintColour(s.paint, s.doc.background, *s.doc.colourMachine->palette, *preset.palette);
        LoadPreset(s.doc, preset);
        return true;
    });
}

// "Size...": columns and rows, 1 to 1024 each.
void AskMapSize(AppState& state, Views& views) {
    const auto size = views.dialogs->AskMapSize(QSize(state.doc.map.cols, state.doc.map.rows), kMaxMapSide);
    if (size) SetMapSize(state, views, size->width(), size->height());
}

int Numbered(CommandId command, CommandId first) { return int(command) - int(first); }

// On the C64 the paper is the screen's background, a colour of the document;
// elsewhere each cell has its own, and the choice is the current colour.
void ChoosePaper(AppState& state, Views& views, int paper) {
    const MachinePalette* palette = ShownPalette(state.doc);
    if (!palette || paper >= palette->papers) return;
    if (PaperIsBackground(*palette))
        PerformEdit(state, views, "Paper", EditReach::MapCells, [paper](AppState& s) {
            s.doc.background = paper;
            return true;
        });
    else
        ChooseCellPaper(state.paint, state.doc, paper);
    ShowPaintColour(state, views);
}

void ChooseColourCommand(AppState& state, Views& views, CommandId command) {
    const QAction* item = FindMenuAction(*views.mainWindow->menuBar(), command);
    const bool checked = item && item->isChecked();
    if (command >= CommandId::InkColour0 && command <= CommandId::InkColour15)
        ChooseInk(state.paint, state.doc, Numbered(command, CommandId::InkColour0));
    else if (command >= CommandId::PaperColour0 && command <= CommandId::PaperColour15)
        return ChoosePaper(state, views, Numbered(command, CommandId::PaperColour0));
    else if (command == CommandId::BrightColour)
        ChooseBright(state.paint, state.doc, checked);
    else if (command == CommandId::FlashColour)
        ChooseFlash(state.paint, state.doc, checked);
    else
        state.paint.colourOnly = checked;
    ShowPaintColour(state, views);
}

}  // namespace

namespace {

// "All files tilbex reads (*.fnt *.map ... *.tilbex)|*.fnt;*.map;...": the
// patterns of every filter in filters.
QString AllReadFilter(const QString& filters) {
    const QStringList parts = filters.split(QLatin1Char('|'));
    QStringList patterns;
    for (qsizetype i = 1; i < parts.size(); i += 2) patterns += parts[i].split(QLatin1Char(';'));
    return QStringLiteral("All files tilbex reads (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")|") +
           patterns.join(QLatin1Char(';'));
}

void OpenMapFile(AppState& state, Views& views, const QString& path) {
    views.textCursorShown = false;
    PerformEdit(state, views, "Open map", EditReach::MapCells,
                [&](AppState& s) { return LoadMapFile(s, *views.dialogs, path); });
}

// A file chosen under the "All files" filters opens as what its contents
// say: a project, a font of a known format, else a raw font; a raw map
// says nothing of itself, so its .map name tells it.
void OpenByContents(AppState& state, Views& views, const QString& path) {
    if (IsProjectFile(path)) return OpenProject(state, views, path);
    if (path.endsWith(QLatin1String(".map"), Qt::CaseInsensitive)) return OpenMapFile(state, views, path);
    OpenFontFile(state, views, path, QString::fromLatin1(kRecentByContents));
}

}  // namespace

void OpenCommand(AppState& state, Views& views) {
    // The other formats' filters follow the font and map filters, then the
    // project filter, and the two of all files last.
    const std::vector<const FontFormat*> formats = OpenFormats();
    QString filters = QStringLiteral("Font (*.fnt)|*.fnt|Character map (*.map)|*.map");
    for (const FontFormat* format : formats) filters += QLatin1Char('|') + FormatFilter(*format);
    filters += QLatin1Char('|') + ProjectFilter();
    filters += QLatin1Char('|') + AllReadFilter(filters) + QStringLiteral("|All files (*)|*");
    const Dialogs::Choice choice =
        views.dialogs->AskOpenPath(QStringLiteral("Please choose file to load"), LastDirectory(state), filters, 0);
    if (choice.path.isEmpty()) return;
    SetLastDirectory(state, DirectoryPart(choice.path));
    const int projectFilter = 2 + int(formats.size());
    if (choice.filter == 1) {
        OpenMapFile(state, views, choice.path);
    } else if (choice.filter > projectFilter) {
        OpenByContents(state, views, choice.path);
    } else if (choice.filter == projectFilter || (choice.filter == 0 && IsProjectFile(choice.path))) {
        // A project chosen under the font filter opens as the project it
        // is, not as 2048 bytes of its text taken for glyphs.
        OpenProject(state, views, choice.path);
    } else if (choice.filter >= 2 && choice.filter < projectFilter) {
        OpenFontFile(state, views, choice.path, QString::fromUtf8(formats[std::size_t(choice.filter - 2)]->id));
    } else {
        OpenFontFile(state, views, choice.path, QString::fromLatin1(kRecentRawFont));
    }
}

void TransformGlyphs(AppState& state, Views& views, GlyphOp op) {
    PerformEdit(state, views, TransformName(op), EditReach::GlyphsAndColors, [op](AppState& s) {
        ApplyGlyphOp(s.doc.glyphs, s.mirror, op, CurrentGlyphRange(s.range, s.cursor));
        return true;
    });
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
            SaveFontCommand(state, views, 768);
            break;
        case CommandId::SaveAtari128:
            SaveFontCommand(state, views, 1024);
            break;
        case CommandId::SaveIbm256:
            SaveFontCommand(state, views, 2048);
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
                ClearTable(s.doc.glyphs);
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
        case CommandId::MapC64Screen:
            ShowMapSize(state, views, command);
            break;
        case CommandId::MapSizeAsked:
            AskMapSize(state, views);
            break;
        case CommandId::MapZoom1x:
        case CommandId::MapZoom2x:
        case CommandId::MapZoom3x:
        case CommandId::MapZoom4x:
            ChooseMapZoom(state, views, command);
            break;
        case CommandId::ShowMap:
            ShowMap(state, views);
            break;
        case CommandId::MapZoomIn:
            StepMapZoom(state, views, 1);
            break;
        case CommandId::MapZoomOut:
            StepMapZoom(state, views, -1);
            break;
        case CommandId::FillMap:
            views.textCursorShown = false;
            PerformEdit(state, views, MenuItemName(command), EditReach::MapCells, [](AppState& s) {
                FillMap(s.doc.map, CurrentPaint(s.paint, s.doc, s.cursor.code));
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
        case CommandId::ExportMapColoursRaw:
        case CommandId::ExportMapColoursC:
        case CommandId::ExportMapColoursAssembler:
        case CommandId::ExportPcTextMemory:
        case CommandId::ExportSpectrumScreen:
            ExportScreenCommand(state, views, command);
            break;
        case CommandId::InkColour0:
        case CommandId::InkColour1:
        case CommandId::InkColour2:
        case CommandId::InkColour3:
        case CommandId::InkColour4:
        case CommandId::InkColour5:
        case CommandId::InkColour6:
        case CommandId::InkColour7:
        case CommandId::InkColour8:
        case CommandId::InkColour9:
        case CommandId::InkColour10:
        case CommandId::InkColour11:
        case CommandId::InkColour12:
        case CommandId::InkColour13:
        case CommandId::InkColour14:
        case CommandId::InkColour15:
        case CommandId::PaperColour0:
        case CommandId::PaperColour1:
        case CommandId::PaperColour2:
        case CommandId::PaperColour3:
        case CommandId::PaperColour4:
        case CommandId::PaperColour5:
        case CommandId::PaperColour6:
        case CommandId::PaperColour7:
        case CommandId::PaperColour8:
        case CommandId::PaperColour9:
        case CommandId::PaperColour10:
        case CommandId::PaperColour11:
        case CommandId::PaperColour12:
        case CommandId::PaperColour13:
        case CommandId::PaperColour14:
        case CommandId::PaperColour15:
        case CommandId::BrightColour:
        case CommandId::FlashColour:
        case CommandId::PaintColourOnly:
            ChooseColourCommand(state, views, command);
            break;
        case CommandId::Cut:
            views.mapWorkedLast ? CutMapCells(state, views) : CutCommand(state, views);
            break;
        case CommandId::Copy:
            views.mapWorkedLast ? CopyMapCells(state) : CopyCommand(state, views);
            break;
        case CommandId::Paste:
            views.mapWorkedLast ? PasteMapCells(state, views) : PasteCommand(state, views);
            break;
        case CommandId::ShowUsage:
            ToggleUsage(state, views);
            break;
        case CommandId::CompactCharset:
            CompactCommand(state, views);
            break;
        case CommandId::RevertToBuiltIn:
            RevertToBuiltInCommand(state, views);
            break;
        case CommandId::CompareNothing:
        case CommandId::CompareIbmPcCga:
        case CommandId::CompareC64Caps:
        case CommandId::CompareAtariXl:
        case CommandId::CompareIbmPc866:
        case CommandId::CompareZxSpectrum:
        case CommandId::CompareZx80:
        case CommandId::CompareMicrosha:
        case CommandId::CompareJupiterAce:
            CompareCommand(state, views, command);
            break;
        case CommandId::SaveProject:
            SaveProjectCommand(state, views, false);
            break;
        case CommandId::SaveProjectAs:
            SaveProjectCommand(state, views, true);
            break;
        case CommandId::ClearRecentFiles:
            ClearRecentFilesCommand(views);
            break;
        case CommandId::RecentFile1:
        case CommandId::RecentFile2:
        case CommandId::RecentFile3:
        case CommandId::RecentFile4:
        case CommandId::RecentFile5:
        case CommandId::RecentFile6:
        case CommandId::RecentFile7:
        case CommandId::RecentFile8:
        case CommandId::RecentFile9:
        case CommandId::RecentFile10:
            OpenRecentFile(state, views, static_cast<int>(command) - static_cast<int>(CommandId::RecentFile1));
            break;
        case CommandId::ImportPicture:
            ImportPictureCommand(state, views);
            break;
        case CommandId::KeysAndMouse:
            ShowKeysAndMouse(*views.mainWindow, *views.mainWindow->menuBar(), *views.mapWindow);
            break;
        case CommandId::AboutTilbex:
            ShowAbout(*views.mainWindow);
            break;
    }
}

}  // namespace tilbex
