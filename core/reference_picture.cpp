/*
 * Scales by powers of the notch step: two notches from 1.0 give 1.5625.
 */
#include "reference_picture.h"

#include <algorithm>
#include <cmath>

namespace tilbex {

double ReferenceScaleAfter(double scale, int notches) {
    return std::clamp(scale * std::pow(kReferenceScaleStep, notches), kMinReferenceScale, kMaxReferenceScale);
}

}  // namespace tilbex
