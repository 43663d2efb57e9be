#pragma once

#include <string>

namespace tilbex {

// A picture shown under the map to trace: one picture pixel per glyph pixel
// at scale 1, its top-left corner at glyph pixel (x, y) of the map, blended
// as (1 - p) * map + p * picture at opacity p. It is how the editor shows
// the map, never part of the map: no export, copy or conversion sees it.
struct ReferencePicture {
    std::string path;  // UTF-8; empty while there is none
    int x = 0;
    int y = 0;
    double scale = 1.0;
    int opacity = 50;  // percent
    bool hidden = false;
    friend bool operator==(const ReferencePicture&, const ReferencePicture&) = default;
};

constexpr int kMaxReferenceOffset = 1 << 20;  // glyph pixels either way
constexpr double kMinReferenceScale = 1.0 / 16;
constexpr double kMaxReferenceScale = 16.0;
constexpr double kReferenceScaleStep = 1.25;  // a notch of the wheel

// The scale after notches of the wheel (negative: smaller), kept within
// 1/16 to 16.
double ReferenceScaleAfter(double scale, int notches);

}  // namespace tilbex
