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
    CharsetIbmPcCga = 23,
    CharsetC64Caps = 24,
    CharsetAtariXl = 25,
    CharsetIbmPc866 = 26,
    CharsetZxSpectrum = 27,
    CharsetZx80 = 28,
    CharsetMicrosha = 29,
    CharsetJupiterAce = 30,

    // Commands beyond the original menu, numbered from 100 in blocks so that
    // each feature's numbers stay apart: 100 the Edit menu, 120 Export,
    // 140 the map window's zoom, 160 the Export items of formats added
    // later, 180 pictures, 200 projects and the recent files (210 to 219
    // the list's entries, newest first), 260 knowing the character set
    // (usage, compacting, comparing with a built-in set). The Export items'
    // numbers are in the format table (formats/font_format.cpp), which
    // decides what the items write (ui/export_items.h).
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
    // The eight sets in the order of their Charset commands (23..30).
    CompareIbmPcCga = 264,
    CompareC64Caps = 265,
    CompareAtariXl = 266,
    CompareIbmPc866 = 267,
    CompareZxSpectrum = 268,
    CompareZx80 = 269,
    CompareMicrosha = 270,
    CompareJupiterAce = 271,
};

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
