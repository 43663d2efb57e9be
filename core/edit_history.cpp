#include "edit_history.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>

#include "app_state.h"

namespace tilbex {

namespace {

// Runs closer than this many unchanged bytes are stored as one: a run's
// header costs four bytes, two more unchanged bytes cost the same.
constexpr std::size_t kMergeGap = 2;

// Offsets and lengths are stored in two bytes, and the parts are copied as
// raw bytes, so they must be free of padding.
static_assert(sizeof(GlyphTable) + sizeof(ViewColors) + sizeof(CharMapGrid::cells) < 65536);
static_assert(std::has_unique_object_representations_v<ViewColors>);

// The document's three parts as byte ranges of the live state and of a
// stored document, in the fixed order that delta offsets count in.
struct Part {
    std::span<std::uint8_t> live;
    std::span<std::uint8_t> stored;
};

template <typename T>
std::span<std::uint8_t> BytesOf(T& object) {
    return {reinterpret_cast<std::uint8_t*>(&object), sizeof(T)};
}

std::array<Part, 3> PartsOf(AppState& state, EditDocument& document) {
    return {{{BytesOf(state.glyphs), BytesOf(document.glyphs)},
             {BytesOf(state.colors), BytesOf(document.colors)},
             {BytesOf(state.map.cells), BytesOf(document.cells)}}};
}

void PutU16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 255));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::size_t GetU16(const std::uint8_t* in) { return std::size_t{in[0]} | (std::size_t{in[1]} << 8); }

// Appends the runs where before and after differ; offsets count from base.
void AppendRuns(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after, std::size_t base,
                std::vector<std::uint8_t>& delta) {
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

// Writes the before (undo) or after (redo) bytes of every run into the state.
void ApplyDelta(AppState& state, const std::vector<std::uint8_t>& delta, bool undo) {
    std::array<std::span<std::uint8_t>, 3> live{BytesOf(state.glyphs), BytesOf(state.colors), BytesOf(state.map.cells)};
    const std::uint8_t* at = delta.data();
    const std::uint8_t* const end = at + delta.size();
    while (at < end) {
        std::size_t offset = GetU16(at);
        const std::size_t length = GetU16(at + 2);
        const std::uint8_t* bytes = at + 4 + (undo ? 0 : length);
        for (const std::span<std::uint8_t> part : live) {
            if (offset < part.size()) {
                std::memcpy(part.data() + offset, bytes, length);
                break;
            }
            offset -= part.size();
        }
        at += 4 + 2 * length;
    }
}

}  // namespace

void OpenEdit(AppState& state, std::string_view name) {
    EditHistory& history = state.history;
    history.open = true;
    history.openName = name;
    for (const Part& part : PartsOf(state, history.before))
        std::copy(part.live.begin(), part.live.end(), part.stored.begin());
}

bool CloseEdit(AppState& state) {
    EditHistory& history = state.history;
    if (!history.open) return false;
    history.open = false;
    std::vector<std::uint8_t> delta;
    std::size_t base = 0;
    for (const Part& part : PartsOf(state, history.before)) {
        AppendRuns(part.stored, part.live, base, delta);
        base += part.live.size();
    }
    if (delta.empty()) return false;
    history.steps.erase(history.steps.begin() + static_cast<std::ptrdiff_t>(history.done), history.steps.end());
    delta.shrink_to_fit();
    history.steps.push_back({history.openName, std::move(delta)});
    if (history.steps.size() > history.maxSteps) history.steps.pop_front();
    history.done = history.steps.size();
    return true;
}

bool UndoStep(AppState& state) {
    EditHistory& history = state.history;
    if (history.done == 0) return false;
    --history.done;
    ApplyDelta(state, history.steps[history.done].delta, true);
    return true;
}

bool RedoStep(AppState& state) {
    EditHistory& history = state.history;
    if (history.done == history.steps.size()) return false;
    ApplyDelta(state, history.steps[history.done].delta, false);
    ++history.done;
    return true;
}

std::string_view UndoName(const EditHistory& history) {
    return history.done == 0 ? std::string_view() : history.steps[history.done - 1].name;
}

std::string_view RedoName(const EditHistory& history) {
    return history.done == history.steps.size() ? std::string_view() : history.steps[history.done].name;
}

std::size_t HistoryBytes(const EditHistory& history) {
    std::size_t bytes = 0;
    for (const EditStep& step : history.steps) bytes += sizeof(EditStep) + step.delta.capacity();
    return bytes;
}

}  // namespace tilbex
