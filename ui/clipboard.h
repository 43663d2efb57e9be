#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app_state.h"

class QMimeData;

namespace tilbex {

struct Views;

// The clipboard type that carries raw glyph bytes, 8 per glyph, between
// tilbex windows.
inline const QString kGlyphsMimeType = QStringLiteral("application/x-tilbex-glyphs");

// Glyphs for the clipboard in three forms: the raw bytes; a PNG-ready image
// of the glyphs side by side, one image pixel per glyph pixel, in paper and
// ink; and one line of row values per glyph ("0,60,66,66,126,66,66,0").
QMimeData* GlyphsMimeData(std::span<const std::uint8_t> glyphBytes, ViewColors colors);

// Glyph bytes from the clipboard, or why content that holds glyphs was
// not read (an image too large, a damaged BDF font).
struct ClipboardGlyphs {
    std::vector<std::uint8_t> bytes;
    QString refusal;  // empty unless something was refused
};

// The glyph bytes of clipboard content, from the first form it offers that
// holds any: tilbex glyphs, an image (cut into 8 x 8 cells, each pixel ink
// when nearer to ink than to paper; refused from its header when larger
// than image files may be), or text: a BDF font, or the numbers of program
// text (see GlyphBytesFromText). Whole glyphs only, at most maxGlyphs; no
// bytes when it holds none.
ClipboardGlyphs GlyphsFromMimeData(const QMimeData& data, ViewColors colors, std::size_t maxGlyphs);

// Edit menu's Cut, Copy and Paste on the glyphs of CurrentGlyphRange; paste
// writes at the current code, cut off at glyph 255. While the row values
// field has the keyboard focus they act on its text instead.
void CutCommand(AppState& state, Views& views);
void CopyCommand(const AppState& state, Views& views);
void PasteCommand(AppState& state, Views& views);

}  // namespace tilbex
