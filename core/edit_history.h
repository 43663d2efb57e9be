#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "char_map_grid.h"
#include "glyph_table.h"

namespace tilbex {

struct AppState;

// What undo covers: the glyph table, the view colours and every map cell.
// Cursor, range, drag mode, map size and the remembered folder are not part
// of it, so undo leaves them where they are.
struct EditDocument {
    GlyphTable glyphs{};
    ViewColors colors;
    std::array<std::int32_t, kMapColumns * kMapRows> cells{};
    friend bool operator==(const EditDocument&, const EditDocument&) = default;
};

// The document as the state holds it now.
EditDocument DocumentOf(const AppState& state);

// One user action. Its delta holds only the byte runs the action changed,
// each as (offset, length, bytes before, bytes after), so a one-pixel
// stroke costs a few bytes however large the table and map are.
struct EditStep {
    std::string_view name;  // of a static text: "Invert", "Paint pixels"
    std::uint32_t deltaBytes = 0;
};

// The memory the history may take before its oldest steps go. The largest
// step changes every byte of the document; a thousand of them still fit.
constexpr std::size_t kLargestStepBytes = 2 * sizeof(EditDocument) + 64;
constexpr std::size_t kHistoryBudget = std::size_t{64} << 20;
static_assert(kHistoryBudget >= 1000 * kLargestStepBytes);

// The deltas of all steps lie back to back in one byte queue, oldest first:
// a small step then costs its few bytes and its record, with no allocation
// of its own.
struct EditHistory {
    std::deque<EditStep> steps;
    std::deque<std::uint8_t> deltas;
    std::size_t done = 0;                   // steps[0, done) can be undone, the rest redone
    std::size_t doneBytes = 0;              // the part of deltas that belongs to steps[0, done)
    std::size_t maxBytes = kHistoryBudget;  // of HistoryBytes
    bool open = false;                      // an edit is running (between OpenEdit and CloseEdit)
    std::string_view openName;
    EditDocument before;  // the document when the open edit began
};

// Remembers the document as it is before an action.
void OpenEdit(AppState& state, std::string_view name);

// Ends the open action: when the document differs from its start, the
// difference becomes the newest step and the steps that could be redone are
// dropped; beyond maxBytes the oldest steps go. Returns whether a step was
// recorded (false for an action that changed nothing, or when no action
// was open).
bool CloseEdit(AppState& state);

// Put the document back to before the newest done step, or forward to
// after the oldest undone one. False (and no change) when there is none.
bool UndoStep(AppState& state);
bool RedoStep(AppState& state);

// Names of the steps that UndoStep and RedoStep would act on; empty when
// there is none.
std::string_view UndoName(const EditHistory& history);
std::string_view RedoName(const EditHistory& history);

// Memory the recorded steps take: their records and their deltas.
std::size_t HistoryBytes(const EditHistory& history);

}  // namespace tilbex
