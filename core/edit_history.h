#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "document.h"
#include "map_text_cursor.h"

namespace tilbex {

// Undo covers the document: glyphs, colours, every map cell with the map's
// size, and the machine. Cursors, range, drag mode, zoom and the remembered
// folder are not part of it, so undo leaves them where they are.

// One user action. Its delta holds, for each part of the document that
// changed, the exclusive-or of the bytes before and after, with unchanged
// runs skipped and repeated bytes stored once: undo and redo both apply it,
// a one-pixel stroke costs a few bytes and a fill of a huge map little more
// than the cells' previous contents.
struct EditStep {
    std::string_view name;  // of a static text: "Invert", "Paint pixels"
    std::uint32_t deltaBytes = 0;
    // Typing in the map: where the text cursor stood when the step began,
    // so that undoing it puts the cursor back there.
    std::optional<MapTextCursor> textCursor;
    std::uint64_t serial = 0;  // 1 for the first step recorded, counting on
};

// The memory the history may take before its oldest steps go, whatever the
// map's size; the newest kKeptSteps steps stay even beyond it.
constexpr std::size_t kHistoryBudget = std::size_t{64} << 20;
constexpr std::size_t kKeptSteps = 100;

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
    Document before;                  // the document when the open edit began
    std::uint64_t recorded = 0;       // serial of the newest step recorded so far
    std::uint64_t droppedSerial = 0;  // of the newest step dropped for its age
};

// Remembers the document as it is before an action.
void OpenEdit(EditHistory& history, const Document& document, std::string_view name);

// Ends the open action: when the document differs from its start, the
// difference becomes the newest step and the steps that could be redone are
// dropped; beyond maxBytes the oldest steps go, down to kKeptSteps. Returns whether a step was
// recorded (false for an action that changed nothing, or when no action
// was open).
bool CloseEdit(EditHistory& history, const Document& document);

// Put the document back to before the newest done step, or forward to
// after the oldest undone one. False (and no change) when there is none.
bool UndoStep(EditHistory& history, Document& document);
bool RedoStep(EditHistory& history, Document& document);

// Typing steps remember the text cursor they began at: sets it on the
// newest step, which must exist.
void SetNewestStepTextCursor(EditHistory& history, MapTextCursor cursor);

// The text cursor the step that UndoStep just undid began at, if it is a
// typing step.
std::optional<MapTextCursor> UndoneStepTextCursor(const EditHistory& history);

// Names of the steps that UndoStep and RedoStep would act on; empty when
// there is none.
std::string_view UndoName(const EditHistory& history);
std::string_view RedoName(const EditHistory& history);

// Which document the history stands at: the serial of the newest done step
// (or, with none left, of the step dropped last, 0 when none was). Two equal
// marks mean the same document, however many undos and redos lay between.
std::uint64_t HistoryMark(const EditHistory& history);

// Memory the recorded steps take: their records and their deltas.
std::size_t HistoryBytes(const EditHistory& history);

}  // namespace tilbex
