#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <variant>

#include "document.h"
#include "map_text_cursor.h"

namespace tilbex {

// Undo covers the document, every part DocumentParts lists: glyphs,
// colours, every map cell with the map's size, and the machines. Cursors,
// range, drag mode, zoom and the remembered folder are not part of it, so
// undo leaves them where they are.

// A step's name, always static text (a literal, or an item of the menu
// table), so that no name can outlive its string as one built at run time
// would.
struct StepName {
    template <std::size_t N>
    consteval StepName(const char (&literal)[N]) : text(literal, N - 1) {}
    // Text that lasts as long as the program does, such as a menu item's.
    static constexpr StepName OfStaticText(std::string_view text) { return StepName(text); }
    std::string_view text;

private:
    constexpr explicit StepName(std::string_view staticText) : text(staticText) {}
};

// The paint colour a step moved (a machine switch takes it into the new
// palette): undo puts back the one before, redo the one after.
struct PaintChange {
    std::optional<CellColour> before;
    std::optional<CellColour> after;
};

// One user action. Its delta holds, for each part of the document that
// changed, the exclusive-or of the bytes before and after, with unchanged
// runs skipped and repeated bytes stored once: undo and redo both apply it,
// a one-pixel stroke costs a few bytes and a fill of a huge map little more
// than the cells' previous contents. The map's cells are recorded by their
// columns and rows, not by where the grid keeps them, so a step applies to
// the map whatever sizes were chosen after it.
struct EditStep {
    std::string_view name;  // a StepName's text: "Invert", "Paint pixels"
    std::uint32_t deltaBytes = 0;
    // What undo puts back besides the document: for typing in the map,
    // where the text cursor stood when the step began; for a step that
    // moved the paint colour, how it moved. No step does both, so the one
    // field keeps every step small.
    std::variant<std::monostate, MapTextCursor, PaintChange> restores;
};

// The memory the history may take: beyond it the oldest steps go, however
// few remain. Only the newest step stays even alone beyond it, and no step
// comes near it (one holds at most about three bytes a cell of a
// 1024 x 1024 map).
constexpr std::size_t kHistoryBudget = std::size_t{64} << 20;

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
    Document before;  // the document when the open edit began
};

// Remembers the document as it is before an action.
void OpenEdit(EditHistory& history, const Document& document, StepName name);

// Ends the open action: when the document differs from its start, the
// difference becomes the newest step and the steps that could be redone are
// dropped; beyond maxBytes the oldest steps go. Returns whether a step was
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

// A step that moved the paint colour: sets what it moved on the newest
// step, which must exist.
void SetNewestStepPaint(EditHistory& history, PaintChange paint);

// What the step that UndoStep just undid, or RedoStep just redid, moved of
// the paint colour; nullptr when it moved none.
const PaintChange* UndoneStepPaint(const EditHistory& history);
const PaintChange* RedoneStepPaint(const EditHistory& history);

// Names of the steps that UndoStep and RedoStep would act on; empty when
// there is none.
std::string_view UndoName(const EditHistory& history);
std::string_view RedoName(const EditHistory& history);

// Memory the recorded steps take: their records and their deltas.
std::size_t HistoryBytes(const EditHistory& history);

}  // namespace tilbex
