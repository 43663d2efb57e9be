#pragma once

#include <string>
#include <string_view>

// The names the table shows and the headline ratios look up.
inline std::string MapSizeName(int cols, int rows) { return std::to_string(cols) + "x" + std::to_string(rows); }
inline std::string RenderCharMapName(int cols, int rows) { return "BM_RenderCharMap/" + MapSizeName(cols, rows); }
inline std::string ZoomedMapName(int cols, int rows, int zoom) {
    return MapSizeName(cols, rows) + "_zoom" + std::to_string(zoom);
}
inline std::string RenderZoomedCharMapName(int cols, int rows, int zoom) {
    return "BM_RenderCharMap/" + ZoomedMapName(cols, rows, zoom);
}
inline std::string RenderColourCharMapName(int cols, int rows) {
    return "BM_RenderCharMap/colour_" + MapSizeName(cols, rows);
}
// The C64's 40 x 25 screen of painted cells in a mode ("multicolour").
inline std::string RenderC64ScreenName(std::string_view mode) {
    return "BM_RenderCharMap/c64_40x25_" + std::string(mode);
}
// A window's worth of a huge map, 80 x 50 cells of it, drawn afresh.
inline std::string RenderViewportName(int cols, int rows) {
    return "BM_RenderCharMapViewport/" + MapSizeName(cols, rows);
}
inline std::string RedrawAllName(int cols, int rows) { return "BM_RedrawAll/" + MapSizeName(cols, rows); }
inline std::string CompactName(int cols, int rows) { return "BM_CompactCharset/" + MapSizeName(cols, rows); }
inline std::string FillFloorName(const std::string& what) { return "BM_FillFloor/" + what; }
inline const std::string kRenderOverviewName = "BM_RenderOverview";
inline const std::string kRenderGlyphEditorName = "BM_RenderGlyphEditor";
inline const std::string kPaintEventName = "BM_PaintEvent";
inline const std::string kQtRepaintFloorName = "BM_QtRepaintFloor";
inline const std::string kQtRepaintWithFieldFloorName = "BM_QtRepaintWithFieldFloor";
inline const std::string kUndoRedoClearAllName = "BM_UndoRedoClearAll";
inline const std::string kCopyDocumentFloorName = "BM_CopyDocumentFloor";
inline const std::string kHistoryPerPixelStrokeName = "BM_HistoryPerPixelStroke";
inline const std::string kBytesPerStepCounter = "history_bytes_per_step";
inline const std::string kHistoryFillHugeMapName = "BM_HistoryFill/1024x1024_colour";
inline const std::string kBytesPerCellCounter = "history_bytes_per_cell";
// The eight built-in sets as BDF fonts to PSF, one process per font or one
// batch for all.
// They time real time (the work is in other processes), which Google
// Benchmark adds to their names.
inline std::string RealTimeName(const std::string& name) { return name + "/real_time"; }
inline const std::string kConvertEachFontName = "BM_ConvertBdfToPsf/tilbex_convert";
inline const std::string kConvertBatchName = "BM_ConvertBdfToPsf/tilbex_convert_batch";
inline const std::string kBdf2PsfEachFontName = "BM_ConvertBdfToPsf/bdf2psf";
// Pictures into characters beside decoding them from PNG: a C64 screen
// onto its set, a photograph to a budget of 256 glyphs.
inline const std::string kDecodeScreenPngName = "BM_DecodePng/screen_320x200";
inline const std::string kPictureOntoSetName = "BM_PictureOntoSet/320x200";
inline const std::string kDecodePhotographPngName = "BM_DecodePng/photograph_640x400";
inline const std::string kPictureBudgetName = "BM_PictureBudget/640x400_to_256";
// Ctrl+A, Ctrl+C on a painted 1024 x 1024 map beside saving it as a project.
inline const std::string kCopyCellsHugeMapName = "BM_CopyCells/1024x1024";
inline const std::string kSaveProjectHugeMapName = "BM_SaveProject/1024x1024";
// The C64 set as a TrueType font beside the same as a BDF font.
inline const std::string kWriteTtfName = "BM_WriteFont/ttf_256";
inline const std::string kWriteBdfName = "BM_WriteFont/bdf_256";
// Cutting a 1024 x 1024 world into tiles of 4 x 4 beside compacting its set.
inline const std::string kTilesFromMapName = "BM_TilesFromMap/1024x1024_4x4";
inline const std::string kCompactWorldName = "BM_CompactCharset/world_1024x1024";
