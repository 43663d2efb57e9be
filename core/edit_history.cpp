#include "edit_history.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>


namespace tilbex {

namespace {

// Runs closer than this many unchanged bytes are stored as one. A run's
// header costs four bytes and each unchanged byte two, but a map cell is 32
// bits of which only the low byte ever changes: bridging the three between
// cells makes a change of many cells (a fill, compacting) one run instead
// of one per cell, which keeps both recording and replaying it fast.
constexpr std::size_t kMergeGap = 3;
constexpr std::size_t kRunHeaderBytes = 4;
// The delta buffer holds the largest step only while no run costs more than
// twice the bytes it spans with the gap after it.
static_assert(kRunHeaderBytes <= 2 * kMergeGap);

// Offsets and lengths are stored in two bytes, and the parts are copied as
// raw bytes, so they must be free of padding.
static_assert(sizeof(GlyphTable) + sizeof(ViewColors) + sizeof(CharMapGrid) + sizeof(CharsetPreset*) < 65536);
static_assert(std::has_unique_object_representations_v<ViewColors>);
static_assert(std::has_unique_object_representations_v<CharMapGrid>);

constexpr std::size_t kParts = 4;

template <typename T>
std::span<const std::uint8_t> BytesOf(const T& object) {
    return {reinterpret_cast<const std::uint8_t*>(&object), sizeof(T)};
}

template <typename T>
std::span<std::uint8_t> BytesOf(T& object) {
    return {reinterpret_cast<std::uint8_t*>(&object), sizeof(T)};
}

// The document's parts as byte ranges, in the fixed order that delta
// offsets count in.
template <typename D>
auto PartsOf(D& document) {
    return std::array{BytesOf(document.glyphs), BytesOf(document.colors), BytesOf(document.map),
                      BytesOf(document.machine)};
}

using Bytes = std::deque<std::uint8_t>;
// A delta is composed apart, in a buffer that holds the largest step, and
// joins the queue in one piece: appending to a deque byte by byte costs more
// than the comparison.
struct DeltaBytes {
    std::unique_ptr<std::uint8_t[]> bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kLargestStepBytes);
    std::size_t size = 0;
};

void PutU16(std::uint8_t* out, std::size_t value) {
    out[0] = static_cast<std::uint8_t>(value & 255);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

// Appends the runs where before and after differ; offsets count from base.
void AppendRuns(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after, std::size_t base,
                DeltaBytes& delta) {
    const std::size_t size = before.size();
    std::size_t i = 0;
    while (true) {
        // Long unchanged stretches are passed eight bytes at a time.
        while (i + 8 <= size && std::memcmp(before.data() + i, after.data() + i, 8) == 0) i += 8;
        while (i < size && before[i] == after[i]) ++i;
        if (i == size) return;
        // The run takes in every change that lies within kMergeGap bytes
        // after its end, the farthest one first.
        std::size_t end = i + 1;
        while (end < size) {
            std::size_t last = std::min(size, end + kMergeGap + 1);
            while (last > end && before[last - 1] == after[last - 1]) --last;
            if (last == end) break;
            end = last;
        }
        const std::size_t length = end - i;
        std::uint8_t* run = delta.bytes.get() + delta.size;
        delta.size += kRunHeaderBytes + 2 * length;
        PutU16(run, base + i);
        PutU16(run + 2, length);
        std::memcpy(run + kRunHeaderBytes, before.data() + i, length);
        std::memcpy(run + kRunHeaderBytes + length, after.data() + i, length);
        i = end;
    }
}

std::size_t GetU16(const std::uint8_t* in) { return std::size_t{in[0]} | (std::size_t{in[1]} << 8); }

// Writes the before (undo) or after (redo) bytes of every run of the delta
// that starts at `at` into the state. The delta is first copied out of the
// queue in one piece: reading its runs through the queue's iterators costs
// more than the copy.
void ApplyDelta(Document& document, Bytes::const_iterator at, std::size_t deltaBytes, bool undo) {
    const std::vector<std::uint8_t> delta(at, at + std::ptrdiff_t(deltaBytes));
    const auto live = PartsOf(document);
    const std::uint8_t* run = delta.data();
    const std::uint8_t* const end = run + delta.size();
    while (run < end) {
        std::size_t offset = GetU16(run);
        const std::size_t length = GetU16(run + 2);
        const std::uint8_t* bytes = run + kRunHeaderBytes + (undo ? 0 : length);
        for (const std::span<std::uint8_t> part : live) {
            if (offset < part.size()) {
                std::memcpy(part.data() + offset, bytes, length);
                break;
            }
            offset -= part.size();
        }
        run += kRunHeaderBytes + 2 * length;
    }
}

// A new step makes the undone ones unreachable.
void DropRedoSteps(EditHistory& history) {
    history.steps.erase(history.steps.begin() + std::ptrdiff_t(history.done), history.steps.end());
    history.deltas.resize(history.doneBytes);
}

void DropOldestStep(EditHistory& history) {
    const std::size_t bytes = history.steps.front().deltaBytes;
    history.deltas.erase(history.deltas.begin(), history.deltas.begin() + std::ptrdiff_t(bytes));
    history.steps.pop_front();
    --history.done;
    history.doneBytes -= bytes;
}

}  // namespace

void OpenEdit(EditHistory& history, const Document& document, std::string_view name) {
    history.open = true;
    history.openName = name;
    history.before = document;
}

bool CloseEdit(EditHistory& history, const Document& document) {
    if (!history.open) return false;
    history.open = false;
    if (history.before == document) return false;
    DropRedoSteps(history);
    const auto before = PartsOf(std::as_const(history.before));
    const auto after = PartsOf(document);
    DeltaBytes delta;
    std::size_t base = 0;
    for (std::size_t i = 0; i < kParts; ++i) {
        AppendRuns(before[i], after[i], base, delta);
        base += after[i].size();
    }
    history.deltas.insert(history.deltas.end(), delta.bytes.get(), delta.bytes.get() + delta.size);
    const std::size_t bytes = delta.size;
    history.steps.push_back({history.openName, std::uint32_t(bytes), std::nullopt});
    ++history.done;
    history.doneBytes += bytes;
    while (history.steps.size() > 1 && HistoryBytes(history) > history.maxBytes) DropOldestStep(history);
    return true;
}

bool UndoStep(EditHistory& history, Document& document) {
    if (history.done == 0) return false;
    const EditStep& step = history.steps[--history.done];
    history.doneBytes -= step.deltaBytes;
    ApplyDelta(document, history.deltas.cbegin() + std::ptrdiff_t(history.doneBytes), step.deltaBytes, true);
    return true;
}

bool RedoStep(EditHistory& history, Document& document) {
    if (history.done == history.steps.size()) return false;
    const EditStep& step = history.steps[history.done++];
    ApplyDelta(document, history.deltas.cbegin() + std::ptrdiff_t(history.doneBytes), step.deltaBytes, false);
    history.doneBytes += step.deltaBytes;
    return true;
}

void SetNewestStepTextCursor(EditHistory& history, MapTextCursor cursor) {
    history.steps[history.done - 1].textCursor = cursor;
}

std::optional<MapTextCursor> UndoneStepTextCursor(const EditHistory& history) {
    if (history.done == history.steps.size()) return std::nullopt;
    return history.steps[history.done].textCursor;
}

std::string_view UndoName(const EditHistory& history) {
    return history.done == 0 ? std::string_view() : history.steps[history.done - 1].name;
}

std::string_view RedoName(const EditHistory& history) {
    return history.done == history.steps.size() ? std::string_view() : history.steps[history.done].name;
}

std::size_t HistoryBytes(const EditHistory& history) {
    return history.steps.size() * sizeof(EditStep) + history.deltas.size();
}

}  // namespace tilbex
