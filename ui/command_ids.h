#pragma once

namespace tilbex {

// The fixed numbers of the menu commands; the keyboard shortcuts Ctrl+I and
// Ctrl+O arrive as commands 6 and 0.
enum class CommandId : int {
    Open = 0,
    Quit = 1,
    SaveZx96 = 2,
    SaveAtari128 = 3,
    SaveIbm256 = 4,
    SaveCharacterMap = 5,
    Invert = 6,
    RevertChar = 7,
    ClearAllCharset = 8,
    ClearCharacter = 9,
    ShiftLeft = 10,
    ShiftRight = 11,
    ShiftUp = 12,
    ShiftDown = 13,
    SetBeginRange = 14,
    SetEndRange = 15,
    DragModeSwap = 16,
    DragModeCopy = 17,
    MapZx = 18,
    MapAtariC64 = 19,
    MapPc = 20,
    MapUssr = 21,
    FillMap = 22,
    // The Charset items of the machines: 23 plus the machine's place in the
    // machine table (core/charset_presets.cpp), 23 to 58.
    CharsetFirst = 23,

    // Commands beyond the original menu, numbered from 100 in blocks so that
    // each feature's numbers stay apart: 100 the Edit menu, 120 Export,
    // 140 the map window's zoom, 160 the Export items of formats added
    // later, 180 pictures, 200 projects and the recent files (210 to 219 the list's
    // entries, newest first), 260 knowing the character set (usage,
    // compacting, comparing with a built-in set), 300 the map's colours, 340
    // its sizes, 360 the exports of screens as their machines keep them, 380
    // the C64's screen modes, 420 the Draw menu (its seven tools in the order
    // of DrawTool first), 440 the map window's keys beside its menu items and
    // the Help menu, 500 the C64's colour registers, 600 the tiles and their
    // exports. The
    // Export items' numbers are in the format table (formats/font_format.cpp),
    // which decides what the items write (ui/export_items.h).
    Undo = 100,
    Redo = 101,
    Cut = 102,
    Copy = 103,
    Paste = 104,
    MapZoom1x = 140,
    MapZoom2x = 141,
    MapZoom3x = 142,
    MapZoom4x = 143,
    ImportPicture = 180,
    SaveProject = 200,
    SaveProjectAs = 201,
    ClearRecentFiles = 202,
    RecentFile1 = 210,
    RecentFile2 = 211,
    RecentFile3 = 212,
    RecentFile4 = 213,
    RecentFile5 = 214,
    RecentFile6 = 215,
    RecentFile7 = 216,
    RecentFile8 = 217,
    RecentFile9 = 218,
    RecentFile10 = 219,
    ShowUsage = 260,
    CompactCharset = 261,
    RevertToBuiltIn = 262,
    CompareNothing = 263,
    // The Compare with items of the machines: 264 plus the machine's place,
    // 264 to 299.
    CompareFirst = 264,
    InkColour0 = 300,
    InkColour1 = 301,
    InkColour2 = 302,
    InkColour3 = 303,
    InkColour4 = 304,
    InkColour5 = 305,
    InkColour6 = 306,
    InkColour7 = 307,
    InkColour8 = 308,
    InkColour9 = 309,
    InkColour10 = 310,
    InkColour11 = 311,
    InkColour12 = 312,
    InkColour13 = 313,
    InkColour14 = 314,
    InkColour15 = 315,
    PaperColour0 = 316,
    PaperColour1 = 317,
    PaperColour2 = 318,
    PaperColour3 = 319,
    PaperColour4 = 320,
    PaperColour5 = 321,
    PaperColour6 = 322,
    PaperColour7 = 323,
    PaperColour8 = 324,
    PaperColour9 = 325,
    PaperColour10 = 326,
    PaperColour11 = 327,
    PaperColour12 = 328,
    PaperColour13 = 329,
    PaperColour14 = 330,
    PaperColour15 = 331,
    BrightColour = 332,
    FlashColour = 333,
    PaintColourOnly = 334,
    MapSizeAsked = 340,
    MapC64Screen = 341,
    ExportMapColoursRaw = 360,
    ExportMapColoursC = 361,
    ExportMapColoursAssembler = 362,
    ExportPcTextMemory = 363,
    ExportSpectrumScreen = 364,
    ExportC64Program = 365,
    // The C64's screen modes: the mode, the multicolour bit of the paint
    // colour, the glyph editor's pens, and the shared colour registers
    // ($D021 500 to 515, $D022 516, $D023 532, $D024 548, 16 colours each).
    C64ModeHires = 380,
    C64ModeMulticolour = 381,
    C64ModeExtended = 382,
    MulticolourCell = 383,
    PenBackground = 384,
    PenMulticolour1 = 385,
    PenMulticolour2 = 386,
    PenCharacterColour = 387,
    ShowMap = 440,
    MapZoomIn = 441,
    MapZoomOut = 442,
    KeysAndMouse = 443,
    AboutTilbex = 444,
    CutIntoTiles = 600,
    ShowTiles = 601,
    PaintTiles = 602,
    CopyTile = 603,
    TilesOff = 604,
    CompactTiles = 605,
    ExportTileSet = 610,
    ExportTileColours = 611,
    ExportTileMap = 612,
    ToolPencil = 420,
    ToolLine = 421,
    ToolRectangle = 422,
    ToolFilledRectangle = 423,
    ToolEllipse = 424,
    ToolFloodFill = 425,
    ToolStamp = 426,
    UseAsBrush = 427,
    TransparentSpace = 428,
    FlipHorizontally = 429,
    FlipVertically = 430,
    Rotate90 = 431,
    Replace = 432,
    ChooseReferencePicture = 433,
    ReferenceOpacity = 434,
    HideReference = 435,
    RegisterColourFirst = 500,
};

// The item of colour 0..15 in the sub-menu of register 0..3 ($D021..$D024).
constexpr CommandId RegisterColour(int reg, int colour) {
    return CommandId(int(CommandId::RegisterColourFirst) + 16 * reg + colour);
}

// The fixed numbers of the controls; all belong to the main window except
// the map canvas.
enum class ControlId : int {
    CharsetCanvas = 0,
    GlyphCanvas = 1,
    MapCanvas = 2,
    RowValuesField = 3,
    RangeCheckBox = 4,
    BeginSlider = 5,
    EndSlider = 6,
    BeginLabel = 7,
    EndLabel = 8,
    RotateLeftButton = 9,
    RotateRightButton = 10,
    RotateUpButton = 11,
    RotateDownButton = 12,
};

}  // namespace tilbex
