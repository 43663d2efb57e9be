#include "edit_history.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>


namespace tilbex {

namespace {

// Runs closer than this many unchanged bytes are stored as one: a run's
// header costs four bytes, two more unchanged bytes cost the same.
constexpr std::size_t kMergeGap = 2;
constexpr std::size_t kRunHeaderBytes = 4;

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

void PutU16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 255));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Appends the runs where before and after differ; offsets count from base.
void AppendRuns(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after, std::size_t base,
                Bytes& delta) {
    const std::size_t size = before.size();
    std::size_t i = 0;
    while (true) {
        while (i < size && before[i] == after[i]) ++i;
        if (i == size) return;
        std::size_t end = i + 1;
        for (std::size_t next = end; next < size && next - end <= kMergeGap; ++next)
            if (before[next] != after[next]) end = next + 1;
        PutU16(delta, base + i);
        PutU16(delta, end - i);
        delta.insert(delta.end(), before.begin() + i, before.begin() + end);
        delta.insert(delta.end(), after.begin() + i, after.begin() + end);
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
    std::size_t base = 0;
    for (std::size_t i = 0; i < kParts; ++i) {
        AppendRuns(before[i], after[i], base, history.deltas);
        base += after[i].size();
    }
    const std::size_t bytes = history.deltas.size() - history.doneBytes;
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
