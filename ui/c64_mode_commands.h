#pragma once

#include "app_state.h"

namespace tilbex {

struct Views;

// The C64's Char > Map items: the mode, the shared colour registers, the
// paint colour's multicolour bit and the glyph editor's pen. Every change
// of the document is one undo step; a choice the machine or the mode does
// not offer (its item greyed out) changes nothing.
void ChooseScreenMode(AppState& state, Views& views, ScreenMode mode);
// reg 0..3 is $D021..$D024; $D021 is the background, as Paper sets it.
void ChooseRegisterColour(AppState& state, Views& views, int reg, int colour);
void SetBackgroundColour(AppState& state, Views& views, StepName stepName, int colour);
void ChooseMulticolourCell(AppState& state, Views& views, bool on);
void ChoosePen(AppState& state, Views& views, int pen);

}  // namespace tilbex
