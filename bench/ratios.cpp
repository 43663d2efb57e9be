/*
 * Holds the table that pairs each measured benchmark with the one it is compared against, and
 * turns timings and counters into "ratio" text lines. A table entry supplies the unit counts that
 * PairRatio divides by, and the ratios of several pairs of runs go together to FormatPairedRatio
 * for one line. FormatFigures takes a separate path: it reads counters directly and needs no
 * floor.
 */
#include "ratios.h"

#include <algorithm>
#include <cstdio>

#include "bench_names.h"

const std::vector<HeadlineRatio>& HeadlineRatios() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. Names
    // come from the same helpers and constants that registration uses, since a differing string
    // would match no timing. The conversion benchmarks are registered with UseRealTime, which adds
    // a suffix to the reported name, hence RealTimeName.
    static const std::vector<HeadlineRatio> ratios = {
        {"render_char_map_80x50_vs_fill", RenderCharMapName(80, 50), 1, FillFloorName("char_map_80x50"), 1},
        {"render_char_map_colour_80x50_vs_fill", RenderColourCharMapName(80, 50), 1, FillFloorName("char_map_80x50"),
         1},
        {"render_char_map_multicolour_40x25_vs_hires", RenderC64ScreenName("multicolour"), 1,
         RenderC64ScreenName("hires"), 1},
        {"render_char_map_1024x1024_viewport_vs_80x50", RenderViewportName(1024, 1024), 1, RenderViewportName(80, 50),
         1},
        {"render_char_map_80x50_zoom4_vs_fill", RenderZoomedCharMapName(80, 50, 4), 1,
         FillFloorName("char_map_" + ZoomedMapName(80, 50, 4)), 1},
        {"render_overview_vs_fill", kRenderOverviewName, 1, FillFloorName("overview"), 1},
        {"render_glyph_editor_vs_fill", kRenderGlyphEditorName, 1, FillFloorName("glyph_editor"), 1},
        {"redraw_all_80x50_vs_fill", RedrawAllName(80, 50), 1, FillFloorName("redraw_all_80x50"), 1},
        {"compact_80x50_vs_redraw_all", CompactName(80, 50), 1, RedrawAllName(80, 50), 1},
        {"paint_event_vs_qt_repaint", kPaintEventName, 1, kQtRepaintFloorName, 1},
        {"paint_event_vs_qt_repaint_with_field", kPaintEventName, 1, kQtRepaintWithFieldFloorName, 1},
        {"undo_redo_clear_all_vs_copy", kUndoRedoClearAllName, 1, kCopyDocumentFloorName, 1},
        {"char_map_ns_per_cell_80x50_vs_32x24", RenderCharMapName(80, 50), 80 * 50, RenderCharMapName(32, 24), 32 * 24},
        {"convert_bdf_to_psf_vs_bdf2psf", RealTimeName(kConvertEachFontName), 1, RealTimeName(kBdf2PsfEachFontName), 1},
        {"convert_batch_vs_one_process_per_font", RealTimeName(kConvertBatchName), 1,
         RealTimeName(kConvertEachFontName), 1},
        {"picture_onto_set_320x200_vs_decode", kPictureOntoSetName, 1, kDecodeScreenPngName, 1},
        {"picture_budget_640x400_to_256_vs_decode", kPictureBudgetName, 1, kDecodePhotographPngName, 1},
        {"copy_cells_1024x1024_vs_save_project", kCopyCellsHugeMapName, 1, kSaveProjectHugeMapName, 1},
        {"write_ttf_256_vs_write_bdf", kWriteTtfName, 1, kWriteBdfName, 1},
        {"tiles_from_map_1024x1024_4x4_vs_compact_1024x1024", kTilesFromMapName, 1, kCompactWorldName, 1},
    };
    return ratios;
}

double PairRatio(const HeadlineRatio& ratio, double subjectTime, double floorTime) {
    // With units 4000 and 768, times of 8000 and 1920 ns become 2 and 2.5 ns per cell, a ratio of
    // 0.8.
    return (subjectTime / ratio.subjectUnits) / (floorTime / ratio.floorUnits);
}

std::string FormatPairedRatio(const std::string& name, std::vector<double> pairRatios) {
    if (pairRatios.empty()) return {};
    // Sorting the by-value copy leaves the caller's order alone and puts the smallest and largest
    // ratios at front and back.
    std::sort(pairRatios.begin(), pairRatios.end());
    const std::size_t n = pairRatios.size();
    // Three ratios give the one at index 1; four give the mean of those at 1 and 2.
    const double median = n % 2 ? pairRatios[n / 2] : (pairRatios[n / 2 - 1] + pairRatios[n / 2]) / 2;
    char line[200];
    // A line longer than the buffer is cut short and loses its newline, so names must stay brief.
    std::snprintf(line, sizeof line, "ratio %s: %.2f (%.2f\u2013%.2f)\n", name.c_str(), median, pairRatios.front(),
                  pairRatios.back());
    return line;
}

namespace {

std::string FormatFigure(const std::string& name, const std::string& counter, const BenchCounters& counters) {
    const auto found = counters.find(counter);
    // An absent counter yields an empty string, which adds nothing when FormatFigures joins the
    // lines.
    if (found == counters.end()) return {};
    char line[160];
    std::snprintf(line, sizeof line, "ratio %s: %.2f\n", name.c_str(), found->second);
    return line;
}

}  // namespace

std::string FormatFigures(const BenchCounters& counters) {
    return FormatFigure("undo_history_bytes_per_pixel_step", kHistoryPerPixelStrokeName + "/" + kBytesPerStepCounter,
                        counters) +
           FormatFigure("undo_fill_1024x1024_bytes_per_cell", kHistoryFillHugeMapName + "/" + kBytesPerCellCounter,
                        counters);
}
