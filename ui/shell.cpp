/*
 * Ties the editor's menu commands to the functions that run them and the keys that reach them.
 * CommandTable lists them as rows of id, function and shortcut; EditorCommands builds that table
 * once, RunCommand looks a row up by id, and KeysAndMouseLines turns the same rows into the help
 * list, so a new row serves both. Commands that change glyphs or map cells here pass a function to
 * PerformEdit under a step name, while the range, drag mode and paint colour are written straight
 * into the state and then shown. OpenCommand stands apart: it builds the file dialog's filters and
 * picks the loader by the position of the chosen filter, so the two must keep the same order.
 */
#include "shell.h"

#include <QAction>
#include <QMenuBar>
#include <algorithm>

#include "c64_mode_commands.h"
#include "c64_screen.h"
#include "charset_presets.h"
#include "clipboard.h"
#include "dialogs.h"
#include "draw_tools.h"
#include "edit_path.h"
#include "export_command.h"
#include "export_items.h"
#include "file_commands.h"
#include "format_file.h"
#include "help_window.h"
#include "last_directory.h"
#include "main_window.h"
#include "map_clipboard.h"
#include "map_colours_menu.h"
#include "map_file.h"
#include "map_size.h"
#include "map_window.h"
#include "menu_table.h"
#include "paint_colour.h"
#include "picture_import.h"
#include "project_file.h"
#include "recent_files.h"
#include "redraw.h"
#include "tile_commands.h"
#include "usage_commands.h"
#include "views.h"

namespace tilbex {

namespace {

using Reach = Shortcut::Reach;
using Run = std::function<void(AppState&, Views&)>;

// Both marks are set from the mode, not just the clicked one, so a checkable item that toggled
// itself off is put right: choosing Swap while Swap is active leaves Swap checked and Copy
// unchecked.
void ChooseDragMode(AppState& state, Views& views, DragMode mode) {
    state.dragMode = mode;
    views.dragSwapItem->setChecked(mode == DragMode::Swap);
    views.dragCopyItem->setChecked(mode == DragMode::Copy);
}

// Steps are named like the menu items that make them ("Invert").
StepName TransformName(GlyphOp op) {
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a GlyphOp added without a name here.
    switch (op) {
        case GlyphOp::Invert:
            return MenuStepName(CommandId::Invert);
        case GlyphOp::Clear:
            return MenuStepName(CommandId::ClearCharacter);
        case GlyphOp::Mirror:
            return MenuStepName(CommandId::RevertChar);
        case GlyphOp::RotateLeft:
            return MenuStepName(CommandId::ShiftLeft);
        case GlyphOp::RotateRight:
            return MenuStepName(CommandId::ShiftRight);
        case GlyphOp::RotateUp:
            return MenuStepName(CommandId::ShiftUp);
        case GlyphOp::RotateDown:
            return MenuStepName(CommandId::ShiftDown);
    }
    // Reached when op matches none of the cases; the step then has an empty name.
    return "";
}

// Loads a machine's character set as one step that carries the preset's title. The edit's function
// returns true because loading a preset has no failure to report, unlike the file load in
// OpenMapFile.
void ChoosePreset(AppState& state, Views& views, const CharsetPreset& preset) {
    PerformEdit(state, views, StepName::OfStaticText(preset.title), EditReach::GlyphsAndColors, [&preset](AppState& s) {
        // The conversion needs the old machine's palette and the old background, so it has to run
        // before LoadPreset works on the document. It is skipped when either side has no palette,
        // as there is then nothing to convert from or to.
        if (s.doc.colourMachine && preset.palette)
            ConvertPaintColour(s.paint, s.doc.background, *s.doc.colourMachine->palette, *preset.palette);
        LoadPreset(s.doc, preset);
        return true;
    });
}

// Clears the glyph table alone; the map's cells are not touched, so they keep their codes and show
// the emptied glyphs.
void ClearAllCharset(AppState& state, Views& views) {
    PerformEdit(state, views, MenuStepName(CommandId::ClearAllCharset), EditReach::GlyphsAndColors, [](AppState& s) {
        ClearTable(s.doc.glyphs);
        return true;
    });
}

// Fills the map with the current character in the current paint. The text cursor's flag is cleared
// before the edit, so that the redrawing that follows the edit already finds it off.
void FillMapCommand(AppState& state, Views& views) {
    views.textCursorShown = false;
    PerformEdit(state, views, MenuStepName(CommandId::FillMap), EditReach::MapCells, [](AppState& s) {
        FillMap(s.doc.map, CurrentPaint(s.paint, s.doc, s.cursor.code));
        return true;
    });
}

// On the C64 the paper is the screen's background, a colour of the document;
// elsewhere each cell has its own, and the choice is the current colour.
void ChoosePaper(AppState& state, Views& views, int paper) {
    const MachinePalette* palette = ShownPalette(state.doc);
    // The menu's sixteen paper commands exist whatever the machine, so a choice the palette lacks
    // is dropped here: with 8 papers, 0 to 7 pass and 8 to 15 do nothing. The same goes for a
    // document without a palette.
    if (!palette || paper >= palette->papers) return;
    // The background belongs to the document, so its change goes by a function that is given a
    // step name; a cell's paper is merely a setting of the paint, and no cell changes until
    // something is painted.
    if (PaperIsBackground(*palette))
        SetBackgroundColour(state, views, "Paper", paper);
    else
        ChooseCellPaper(state.paint, state.doc, paper);
    ShowPaintColour(state, views);
}

// The check mark of a checkable item, which the menu has just toggled.
bool ItemChecked(const Views& views, CommandId command) {
    const QAction* item = FindMenuAction(*views.mainWindow->menuBar(), command);
    // A command that has no menu item counts as unchecked.
    return item && item->isChecked();
}

// A change of the paint colour, then the items that show it.
Run PaintColourChange(void (*choose)(AppState&, Views&)) {
    // The parameter is a plain function pointer, so the lambdas handed in cannot capture anything
    // and must work from state and views. The choice comes first because the redrawing reads the
    // state it has just changed.
    return [choose](AppState& state, Views& views) {
        choose(state, views);
        ShowPaintColourChange(state, views);
    };
}

Run Transform(GlyphOp op) {
    // op is captured by value, since the returned function is kept in the table long after this
    // call has ended.
    return [op](AppState& state, Views& views) { TransformGlyphs(state, views, op); };
}

// The numbered rows of a block: first + i runs run(i) for i below count.
void AddNumbered(std::vector<Command>& table, CommandId first, int count,
                 const std::function<void(AppState&, Views&, int)>& run) {
    // The ids from first onwards must be consecutive and in the order of the numbers: PaperColour0
    // + 3 runs ChoosePaper with 3. Each row holds its own copies of run and i, because both are
    // gone when the loop and the call end. These rows get no shortcut.
    for (int i = 0; i < count; ++i)
        table.push_back({CommandId(int(first) + i), [run, i](AppState& state, Views& views) { run(state, views, i); }});
}

}  // namespace

// The keys of a shortcut without duplicates, the platform's own first. The extra keys make sure of
// a binding where the platform has none for the standard action.
QList<QKeySequence> ShortcutKeys(const Shortcut& shortcut) {
    QList<QKeySequence> keys;
    // An empty {} in a row's standard key place gives UnknownKey, the enumeration's zero value, so
    // such a row has just its listed keys.
    if (shortcut.standard != QKeySequence::UnknownKey) keys = QKeySequence::keyBindings(shortcut.standard);
    for (const QKeySequence& key : shortcut.keys)
        if (!keys.contains(key)) keys << key;
    return keys;
}

// Builds the rows for the given machines. The machine rows keep references into the span, so the
// presets must outlive the table. The order of the rows is also the order in which
// KeysAndMouseLines collects them.
std::vector<Command> CommandTable(std::span<const CharsetPreset> machines) {
    // Makes the function for one screen export. The id is given twice in those rows, once to find
    // the row and once to tell ExportScreenCommand which export is wanted, so the two must agree.
    const auto screenExport = [](CommandId command) {
        return [command](AppState& state, Views& views) { ExportScreenCommand(state, views, command); };
    };
    // A shortcut reads as its reach, the platform's standard key, further keys and, where the menu
    // item's name would not do in the help list, a text of its own.
    std::vector<Command> table{
        {CommandId::Open, OpenCommand, {Reach::MainWindow, QKeySequence::Open}},
        // Ctrl+Q without a hint: the item's text stays.
        {CommandId::Quit,
         [](AppState&, Views& views) { views.mainWindow->close(); },
         {Reach::BothWindowsKey, QKeySequence::Quit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {CommandId::SaveZx96, [](AppState& state, Views& views) { SaveFontCommand(state, views, 768); }},
        {CommandId::SaveAtari128, [](AppState& state, Views& views) { SaveFontCommand(state, views, 1024); }},
        {CommandId::SaveIbm256, [](AppState& state, Views& views) { SaveFontCommand(state, views, 2048); }},
        {CommandId::SaveCharacterMap, [](AppState& state, Views& views) { SaveMapFile(state, *views.dialogs); }},
        {CommandId::Invert, Transform(GlyphOp::Invert), {Reach::MainWindow, {}, {QKeySequence(Qt::CTRL | Qt::Key_I)}}},
        {CommandId::ClearCharacter, Transform(GlyphOp::Clear)},
        {CommandId::RevertChar, Transform(GlyphOp::Mirror)},
        {CommandId::ShiftLeft, Transform(GlyphOp::RotateLeft)},
        {CommandId::ShiftRight, Transform(GlyphOp::RotateRight)},
        {CommandId::ShiftUp, Transform(GlyphOp::RotateUp)},
        {CommandId::ShiftDown, Transform(GlyphOp::RotateDown)},
        {CommandId::ClearAllCharset, ClearAllCharset},
        {CommandId::SetBeginRange,
         [](AppState& state, Views& views) {
             // Just this end of the range moves, to the character under the cursor; ShowRange then
             // brings the sliders and labels in line with the state.
             state.range.begin = state.cursor.code;
             ShowRange(state, views);
         }},
        {CommandId::SetEndRange,
         [](AppState& state, Views& views) {
             // The counterpart of SetBeginRange: the end moves and the beginning stays.
             state.range.end = state.cursor.code;
             ShowRange(state, views);
         }},
        {CommandId::DragModeSwap, [](AppState& state, Views& views) { ChooseDragMode(state, views, DragMode::Swap); }},
        {CommandId::DragModeCopy, [](AppState& state, Views& views) { ChooseDragMode(state, views, DragMode::Copy); }},
        {CommandId::MapSizeAsked, AskMapSize},
        {CommandId::FillMap, FillMapCommand},
        // Ctrl+Y redoes too, as on other desktops.
        {CommandId::Undo, UndoEdit, {Reach::BothWindows, QKeySequence::Undo}},
        {CommandId::Redo,
         RedoEdit,
         {Reach::BothWindows,
          QKeySequence::Redo,
          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}}},
        // Only the Ctrl keys: Shift+Ins and Shift+Del, which the platform's
        // standard cut and paste also know, stay the character set view's
        // Insert and Delete.
        // They act on the map's cells when the user worked in the map window
        // last, its own keys having led there.
        {CommandId::Cut,
         [](AppState& state, Views& views) {
             views.mapWorkedLast ? CutMapCells(state, views) : CutCommand(state, views);
         },
         {Reach::MainWindowItem, {}, {QKeySequence(Qt::CTRL | Qt::Key_X)}}},
        {CommandId::Copy,
         [](AppState& state, Views& views) { views.mapWorkedLast ? CopyMapCells(state) : CopyCommand(state, views); },
         {Reach::MainWindowItem, {}, {QKeySequence(Qt::CTRL | Qt::Key_C)}}},
        {CommandId::Paste,
         [](AppState& state, Views& views) {
             views.mapWorkedLast ? PasteMapCells(state, views) : PasteCommand(state, views);
         },
         {Reach::MainWindowItem, {}, {QKeySequence(Qt::CTRL | Qt::Key_V)}}},
        {CommandId::ExportMapColoursRaw, screenExport(CommandId::ExportMapColoursRaw)},
        {CommandId::ExportMapColoursC, screenExport(CommandId::ExportMapColoursC)},
        {CommandId::ExportMapColoursAssembler, screenExport(CommandId::ExportMapColoursAssembler)},
        {CommandId::ExportPcTextMemory, screenExport(CommandId::ExportPcTextMemory)},
        {CommandId::ExportSpectrumScreen, screenExport(CommandId::ExportSpectrumScreen)},
        {CommandId::ExportC64Program, screenExport(CommandId::ExportC64Program)},
        {CommandId::BrightColour, PaintColourChange([](AppState& state, Views& views) {
             // The state takes the value of the check mark instead of flipping its own, so the two
             // cannot drift apart. The mark must therefore have been toggled before the command
             // runs; run without a toggle, it sets the same value again.
             ChooseBright(state.paint, state.doc, ItemChecked(views, CommandId::BrightColour));
         })},
        {CommandId::FlashColour, PaintColourChange([](AppState& state, Views& views) {
             ChooseFlash(state.paint, state.doc, ItemChecked(views, CommandId::FlashColour));
         })},
        {CommandId::PaintColourOnly, PaintColourChange([](AppState& state, Views& views) {
             state.paint.colourOnly = ItemChecked(views, CommandId::PaintColourOnly);
         })},
        {CommandId::MulticolourCell,
         [](AppState& state, Views& views) {
             ChooseMulticolourCell(state, views, ItemChecked(views, CommandId::MulticolourCell));
         }},
        {CommandId::ShowUsage, ToggleUsage},
        {CommandId::CompactCharset, CompactCommand},
        {CommandId::RevertToBuiltIn, RevertToBuiltInCommand},
        {CommandId::CompareNothing, [](AppState& state, Views& views) { CompareCommand(state, views, nullptr); }},
        // Saving the project works from both windows, as undo does: the map
        // is edited in the other one.
        {CommandId::SaveProject,
         [](AppState& state, Views& views) { SaveProjectCommand(state, views, false); },
         {Reach::BothWindows, QKeySequence::Save}},
        {CommandId::SaveProjectAs,
         [](AppState& state, Views& views) { SaveProjectCommand(state, views, true); },
         {Reach::BothWindows, {}, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}}},
        {CommandId::ClearRecentFiles, [](AppState&, Views& views) { ClearRecentFilesCommand(views); }},
        {CommandId::ImportPicture, ImportPictureCommand},
        {CommandId::UseAsBrush, UseSelectionAsBrush, {Reach::MapWindow, {}, {QKeySequence(Qt::CTRL | Qt::Key_B)}}},
        {CommandId::TransparentSpace, ToggleTransparentSpace},
        {CommandId::FlipHorizontally,
         [](AppState& state, Views& views) { TurnCellsCommand(state, views, CellTurn::FlipHorizontal); }},
        {CommandId::FlipVertically,
         [](AppState& state, Views& views) { TurnCellsCommand(state, views, CellTurn::FlipVertical); }},
        {CommandId::Rotate90,
         [](AppState& state, Views& views) { TurnCellsCommand(state, views, CellTurn::RotateClockwise); }},
        {CommandId::Replace, ReplaceCommand},
        {CommandId::ChooseReferencePicture, ChooseReferencePictureCommand},
        {CommandId::ReferenceOpacity, ReferenceOpacityCommand},
        {CommandId::HideReference, ToggleHideReference},
        {CommandId::ShowMap, ShowMap, {Reach::BothWindows, {}, {QKeySequence(Qt::CTRL | Qt::Key_M)}}},
        // Ctrl+= is Ctrl++ without Shift on most keyboards.
        {CommandId::MapZoomIn,
         [](AppState& state, Views& views) { StepMapZoom(state, views, 1); },
         {Reach::BothWindowsKey,
          QKeySequence::ZoomIn,
          {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
          "Zoom the map in"}},
        {CommandId::MapZoomOut,
         [](AppState& state, Views& views) { StepMapZoom(state, views, -1); },
         {Reach::BothWindowsKey, QKeySequence::ZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, "Zoom the map out"}},
        {CommandId::KeysAndMouse,
         [](AppState&, Views& views) { ShowKeysAndMouse(*views.mainWindow, KeysAndMouseLines(views)); }},
        {CommandId::AboutTilbex, [](AppState&, Views& views) { ShowAbout(*views.mainWindow); }},
        {CommandId::CutIntoTiles, CutIntoTilesCommand},
        {CommandId::ShowTiles, ShowTilesCommand},
        {CommandId::PaintTiles, PaintTilesCommand},
        {CommandId::CopyTile, CopyTileCommand},
        {CommandId::TilesOff, TilesOffCommand},
        {CommandId::CompactTiles, CompactTilesCommand},
        {CommandId::ExportTileSet, ExportTileSetCommand},
        {CommandId::ExportTileColours, ExportTileColoursCommand},
        {CommandId::ExportTileMap, ExportTileMapCommand},
    };
    // The tools in the order of DrawTool, each on Ctrl+Shift and its letter
    // in the map window.
    constexpr std::array kToolKeys{Qt::Key_P, Qt::Key_L, Qt::Key_R, Qt::Key_F, Qt::Key_E, Qt::Key_G, Qt::Key_B};
    // Seven keys require Stamp to have the value 6. A tool inserted before Stamp without a key of
    // its own stops the build here instead of shifting the letters of the tools after it.
    static_assert(kToolKeys.size() == std::size_t(DrawTool::Stamp) + 1);
    // One index picks the key, the command id and the tool, so the ids from ToolPencil on must
    // follow the order of DrawTool: i = 2 joins Ctrl+Shift+R, ToolPencil + 2 and DrawTool(2).
    for (std::size_t i = 0; i < kToolKeys.size(); ++i)
        table.push_back({CommandId(int(CommandId::ToolPencil) + int(i)),
                         [tool = DrawTool(i)](AppState& state, Views& views) { ChooseTool(state, views, tool); },
                         {Reach::MapWindow, {}, {QKeySequence(Qt::CTRL | Qt::SHIFT | kToolKeys[i])}}});
    // The loop variable is itself a reference, so the lambda refers to the element of kMapPresets
    // and not to something that ends with the loop.
    for (const MapPreset& preset : kMapPresets)
        table.push_back({CommandId(preset.id), [&preset](AppState& state, Views& views) {
                             SetMapSize(state, views, preset.cols, preset.rows);
                         }});
    // Of kZoomCommands just the first id and the length are used, so its ids have to be
    // consecutive and begin with the smallest zoom: row i sets kMinMapZoom + i.
    AddNumbered(table, kZoomCommands.front(), int(kZoomCommands.size()),
                [](AppState& state, Views& views, int i) { SetMapZoom(state, views, kMinMapZoom + i); });
    // AddNumbered makes rows without shortcuts, so the one zoom that has a key gets it afterwards.
    // This must stay below the call that adds the zoom rows, or there is no row to find.
    for (Command& command : table)
        if (command.id == CommandId::MapZoom1x)
            command.shortcut = {Reach::BothWindows, {}, {QKeySequence(Qt::CTRL | Qt::Key_0)}};
    // OpenRecentFile receives the position in the list counted from 0, so RecentFile1 passes 0.
    AddNumbered(table, CommandId::RecentFile1, kMaxRecentFiles, OpenRecentFile);
    // ChooseInk is given no views and so cannot redraw; the menu marks and the glyphs shown in the
    // paint colour are brought up to date right after it.
    AddNumbered(table, CommandId::InkColour0, 16, [](AppState& state, Views& views, int ink) {
        ChooseInk(state.paint, state.doc, ink);
        ShowPaintColourChange(state, views);
    });
    AddNumbered(table, CommandId::PaperColour0, 16, ChoosePaper);
    // The item's position is cast straight to ScreenMode, so the three ids must stand in the order
    // of that enumeration's values 0 to 2.
    AddNumbered(table, CommandId::C64ModeHires, 3,
                [](AppState& state, Views& views, int mode) { ChooseScreenMode(state, views, ScreenMode(mode)); });
    // Four groups of sixteen colours lie one after the other: the quotient by 16 gives the group
    // and the remainder the colour, so i = 37 passes 2 and 5.
    AddNumbered(table, CommandId::RegisterColourFirst, 64,
                [](AppState& state, Views& views, int i) { ChooseRegisterColour(state, views, i / 16, i % 16); });
    AddNumbered(table, CommandId::PenBackground, 4, ChoosePen);
    // Each machine gives two rows, one to load its character set and one to compare with it.
    // MachineCommand is given the whole span as well as the machine, and both ids count from their
    // own first command.
    for (const CharsetPreset& machine : machines) {
        table.push_back({MachineCommand(CommandId::CharsetFirst, machine, machines),
                         [&machine](AppState& state, Views& views) { ChoosePreset(state, views, machine); }});
        // The address handed on is that of the preset in the span. CompareNothing calls the same
        // command with a null pointer to compare with no machine.
        table.push_back({MachineCommand(CommandId::CompareFirst, machine, machines),
                         [&machine](AppState& state, Views& views) { CompareCommand(state, views, &machine); }});
    }
    // The item is copied into its row, unlike the presets above, so the row does not depend on how
    // long the list from ExportItems lives.
    for (const ExportItem& item : ExportItems())
        table.push_back({item.command, [item](AppState& state, Views& views) { ExportCommand(state, views, item); }});
    return table;
}

// The one table that running commands and listing keys share. It is built on the first call and
// never changed afterwards, so references to its rows stay valid until the program ends.
const std::vector<Command>& EditorCommands() {
    static const std::vector<Command> table = CommandTable();
    return table;
}

// Gathers the key list from the command table and the views, so that a shortcut changed in the
// table changes in the help too.
std::vector<KeyLine> KeysAndMouseLines(const Views& views) {
    std::vector<KeyLine> lines;
    for (const Command& command : EditorCommands()) {
        const Reach reach = command.shortcut.reach;
        // Commands that no key reaches have nothing to show in a list of keys.
        if (reach == Reach::None) continue;
        const bool both = reach == Reach::BothWindows || reach == Reach::BothWindowsKey;
        // The shortcut's own text goes before the menu item's name.
        const QString action = command.shortcut.what ? QString::fromUtf8(command.shortcut.what)
                                                     : QString::fromUtf8(MenuItemName(command.id));
        lines.push_back({both ? KeyWindow::Both : KeyWindow::Main, KeysText(ShortcutKeys(command.shortcut)), action});
    }
    // The views handle some keys and mouse actions themselves, outside the table; their lines
    // follow those of the commands, and MergedKeyLines gets the two together.
    for (const KeyLine& line : ViewKeysAndMouse(*views.mapWindow)) lines.push_back(line);
    return MergedKeyLines(lines);
}

namespace {

// "All files tilbex reads (*.fnt *.map ... *.tilbex)|*.fnt;*.map;...": the
// patterns of every filter in filters.
QString AllReadFilter(const QString& filters) {
    // The filters come in pairs of description and patterns, all parted by "|", so the patterns
    // stand at the odd positions. "Font (*.fnt)|*.fnt|Character map (*.map)|*.map" gives "*.fnt"
    // at 1 and "*.map" at 3. A description with a "|" in it would upset the count.
    const QStringList parts = filters.split(QLatin1Char('|'));
    QStringList patterns;
    for (qsizetype i = 1; i < parts.size(); i += 2) patterns += parts[i].split(QLatin1Char(';'));
    return QStringLiteral("All files tilbex reads (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")|") +
           patterns.join(QLatin1Char(';'));
}

void OpenMapFile(AppState& state, Views& views, const QString& path) {
    views.textCursorShown = false;
    // In tile mode the map file's screen is cut into tiles of the same size.
    PerformEdit(state, views, "Open map", EditReach::MapCells, [&](AppState& s) {
        // The tile layer is copied before the load, because LoadMapFile works on the same document
        // and the old layout is needed afterwards to cut the new screen.
        const TileLayer tiles = s.doc.tiles;
        const bool loaded = LoadMapFile(s, *views.dialogs, path);
        if (loaded) CutAgain(s.doc, tiles);
        // Reports a failed or abandoned load to PerformEdit; the map is not cut again in that
        // case.
        return loaded;
    });
}

// A file chosen under the "All files" filters opens as what its contents
// say: a project, a font of a known format, else a raw font; a raw map
// says nothing of itself, so its .map name tells it.
void OpenByContents(AppState& state, Views& views, const QString& path) {
    // The project test comes before the name test, so a project that was renamed to end in .map
    // still opens as a project.
    if (IsProjectFile(path)) return OpenProject(state, views, path);
    if (path.endsWith(QLatin1String(".map"), Qt::CaseInsensitive)) return OpenMapFile(state, views, path);
    OpenFontFile(state, views, path, QString::fromLatin1(kRecentByContents));
}

}  // namespace

void OpenCommand(AppState& state, Views& views) {
    // The other formats' filters follow the font and map filters, then the
    // project filter, and the two of all files last.
    const std::vector<const FontFormat*> formats = OpenFormats();
    // The positions count from 0 and are used again below: fonts 0, maps 1, then the formats. A
    // filter added or moved here shifts the numbers that the branches compare with.
    QString filters = QStringLiteral("Font (*.fnt)|*.fnt|Character map (*.map)|*.map");
    for (const FontFormat* format : formats) filters += QLatin1Char('|') + FormatFilter(*format);
    filters += QLatin1Char('|') + ProjectFilter();
    // AllReadFilter is given the list as it stands before the last two filters join it, so the "*"
    // of "All files" does not end up among its patterns.
    filters += QLatin1Char('|') + AllReadFilter(filters) + QStringLiteral("|All files (*)|*");
    const Dialogs::Choice choice =
        views.dialogs->AskOpenPath(QStringLiteral("Please choose file to load"), LastDirectory(state), filters, 0);
    // An empty path means that no file was chosen; the remembered directory stays as it was.
    if (choice.path.isEmpty()) return;
    // The directory is remembered before the file is opened, so it holds even when the loading
    // fails.
    SetLastDirectory(state, DirectoryPart(choice.path));
    // With three formats these take 2 to 4, the project filter is 5, and the two filters for all
    // files are 6 and 7, which the test for a greater number catches.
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
        // The two fixed filters come before the formats, so filter 3 is formats[1]. The format's
        // id goes along to say how the file is to be read.
        OpenFontFile(state, views, choice.path, QString::fromUtf8(formats[std::size_t(choice.filter - 2)]->id));
    } else {
        // What remains is the font filter with a file that is no project: it is read as a raw
        // font.
        OpenFontFile(state, views, choice.path, QString::fromLatin1(kRecentRawFont));
    }
}

void TransformGlyphs(AppState& state, Views& views, GlyphOp op) {
    // A multicolour glyph shifts sideways by a whole double-wide pixel.
    const bool sideways = op == GlyphOp::RotateLeft || op == GlyphOp::RotateRight;
    // Only the sideways shifts may be doubled; Invert, for one, would cancel itself if applied
    // twice.
    const int times = sideways && EditsMulticolourGlyph(state.doc, state.paint) ? 2 : 1;
    PerformEdit(state, views, TransformName(op), EditReach::GlyphsAndColors, [op, times](AppState& s) {
        // The repetition lies inside the one edit, so a double shift is a single step to undo. The
        // glyph range is worked out from the state the edit is given.
        for (int i = 0; i < times; ++i) ApplyGlyphOp(s.doc.glyphs, s.mirror, op, CurrentGlyphRange(s.range, s.cursor));
        return true;
    });
}

// Runs the first row with this id; an id without a row does nothing.
void RunCommand(AppState& state, Views& views, CommandId command) {
    const std::vector<Command>& table = EditorCommands();
    const auto found =
        std::find_if(table.begin(), table.end(), [command](const Command& c) { return c.id == command; });
    if (found != table.end()) found->run(state, views);
}

}  // namespace tilbex
