#pragma once

#include "picture_conversion.h"

namespace tilbex {

struct Document;

// The converted picture becomes the document: its glyphs (onto a set: the
// set as choosing it loads it), the map's size and cells, the machine, the
// colours its cells show most, and on a machine with a colour per cell each
// cell's colours (and the C64's background); the colours painted in cells
// the picture does not cover go to the new palette as a machine switch
// takes them.
void PutPictureInto(Document& document, const PictureCells& cells, const CharsetPreset* set);

}  // namespace tilbex
