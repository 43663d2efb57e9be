#pragma once

#include <QString>

#include "app_state.h"

class QPlainTextEdit;

namespace tilbex {

struct Views;

// The current glyph magnified on the glyph canvas, and its row values.
void RenderGlyphEditor(const AppState& state, Views& views);

// Sets the row values field's text, replacing only the part that differs:
// a pixel stroke changes one number, and laying out the whole text anew
// costs more than the stroke's drawing.
void ShowRowValues(QPlainTextEdit& field, const QString& text);

// The two range labels from the range positions.
void UpdateRangeLabels(const AppState& state, Views& views);

// Hands the glyph canvas's pointer events, the sliders' movements and the
// range box to this view.
void ConnectGlyphEditor(AppState& state, Views& views);

}  // namespace tilbex
