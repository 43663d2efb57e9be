#include "edit_history.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace tilbex {

namespace {

// The parts are copied as raw bytes, so they must be free of padding.
static_assert(std::has_unique_object_representations_v<ViewColors>);

using Bytes = std::vector<std::uint8_t>;

template <typename T>
std::span<const std::uint8_t> BytesOf(const T& object) {
    return {reinterpret_cast<const std::uint8_t*>(&object), sizeof(T)};
}

template <typename T>
std::span<std::uint8_t> BytesOf(T& object) {
    return {reinterpret_cast<std::uint8_t*>(&object), sizeof(T)};
}

// The document's fields of fixed size, then the map's planes, whose length
// follows the columns and rows the grid holds (a step that widens the grid
// holds the planes' whole old and new layouts); a delta names its parts by
// this order.
template <typename D>
auto FixedParts(D& document) {
    return std::array{BytesOf(document.glyphs),        BytesOf(document.colors),        BytesOf(document.map.stride),
                      BytesOf(document.map.cols),      BytesOf(document.map.rows),      BytesOf(document.machine),
                      BytesOf(document.colourMachine), BytesOf(document.background),    BytesOf(document.tiles.width),
                      BytesOf(document.tiles.height),  BytesOf(document.tiles.columns), BytesOf(document.tiles.rows)};
}

template <typename D>
auto Planes(D& document) {
    return std::array{&document.map.codes,     &document.map.colours, &document.map.flags,   &document.tiles.codes,
                      &document.tiles.colours, &document.tiles.flags, &document.tiles.blocks};
}

constexpr std::size_t kFixedPartCount = std::tuple_size_v<decltype(FixedParts(std::declval<Document&>()))>;

// A delta is a list of part records: the part's number, for a plane its
// lengths before and after, then tokens over the exclusive-or of the
// part's bytes (a plane's missing bytes count as zero), each a number whose
// low two bits say what follows and whose rest is a count.
enum Token : std::size_t { kEnd = 0, kSkip = 1, kLiteral = 2, kRepeat = 3 };

// Runs of zeros or of a repeated byte shorter than this stay inside a
// literal: they cost it a few bytes, where breaking it costs two tokens and
// makes undo work through many short ones.
constexpr std::size_t kMinRun = 16;

void PutNumber(Bytes& out, std::size_t value) {
    while (value >= 128) {
        out.push_back(std::uint8_t(value | 128));
        value >>= 7;
    }
    out.push_back(std::uint8_t(value));
}

std::size_t GetNumber(const std::uint8_t*& in) {
    std::size_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *in++;
        value |= std::size_t(byte & 127) << shift;
        if (byte < 128) return value;
    }
}

void PutToken(Bytes& out, Token token, std::size_t count) { PutNumber(out, count << 2 | token); }

std::uint8_t ByteOr0(std::span<const std::uint8_t> bytes, std::size_t i) { return i < bytes.size() ? bytes[i] : 0; }

// Thirty-two bytes as one value of the vector units.
using Chunk = std::uint8_t __attribute__((vector_size(32)));

// out = a ^ b over n bytes, a chunk at a time (the build does not vectorize
// loops by itself), with the wider vector units where the processor has
// them; out may be a.
__attribute__((target_clones("avx2", "default"))) void XorBytes(std::uint8_t* out, const std::uint8_t* a,
                                                                const std::uint8_t* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + sizeof(Chunk) <= n; i += sizeof(Chunk)) {
        Chunk chunkA;
        Chunk chunkB;
        std::memcpy(&chunkA, a + i, sizeof(Chunk));
        std::memcpy(&chunkB, b + i, sizeof(Chunk));
        chunkA ^= chunkB;
        std::memcpy(out + i, &chunkA, sizeof(Chunk));
    }
    for (; i < n; ++i) out[i] = a[i] ^ b[i];
}

// The exclusive-or of before and after, with before's and after's missing
// tails as zeros.
Bytes XorOf(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
    Bytes x(std::max(before.size(), after.size()));
    const std::size_t common = std::min(before.size(), after.size());
    XorBytes(x.data(), before.data(), after.data(), common);
    for (std::size_t i = common; i < x.size(); ++i) x[i] = ByteOr0(before, i) ^ ByteOr0(after, i);
    return x;
}

// Runs of unchanged bytes, which make up most of a plane, are passed eight
// bytes at a time.
std::size_t RunLength(const Bytes& x, std::size_t from) {
    std::size_t to = from + 1;
    if (x[from] == 0) {
        constexpr std::uint64_t kZero = 0;
        while (to + 8 <= x.size() && std::memcmp(x.data() + to, &kZero, 8) == 0) to += 8;
    }
    while (to < x.size() && x[to] == x[from]) ++to;
    return to - from;
}

// Appends the tokens of x; false when x is all zeros (the part is unchanged).
bool AppendTokens(const Bytes& x, Bytes& delta) {
    bool changed = false;
    std::size_t i = 0;
    // Zeros that run to the end need no token.
    const auto breaksLiteral = [&x](std::size_t at, std::size_t run) {
        return run >= kMinRun || (x[at] == 0 && at + run == x.size());
    };
    while (i < x.size()) {
        const std::size_t run = RunLength(x, i);
        if (breaksLiteral(i, run)) {
            if (x[i] != 0) {
                PutToken(delta, kRepeat, run);
                delta.push_back(x[i]);
                changed = true;
            } else if (i + run < x.size()) {
                PutToken(delta, kSkip, run);
            }
            i += run;
            continue;
        }
        // Literal bytes up to the next long run.
        std::size_t end = i + run;
        while (end < x.size()) {
            const std::size_t next = RunLength(x, end);
            if (breaksLiteral(end, next)) break;
            end += next;
        }
        PutToken(delta, kLiteral, end - i);
        delta.insert(delta.end(), x.begin() + std::ptrdiff_t(i), x.begin() + std::ptrdiff_t(end));
        changed = true;
        i = end;
    }
    PutToken(delta, kEnd, 0);
    return changed;
}

// Appends the part's record when it changed.
void AppendPart(std::size_t part, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after, bool plane,
                Bytes& delta) {
    if (std::ranges::equal(before, after)) return;
    const std::size_t start = delta.size();
    delta.push_back(std::uint8_t(part));
    if (plane) {
        PutNumber(delta, before.size());
        PutNumber(delta, after.size());
    }
    if (!AppendTokens(XorOf(before, after), delta) && before.size() == after.size()) delta.resize(start);
}

void XorRepeated(std::span<std::uint8_t> bytes, std::uint8_t value) {
    const std::array<std::uint8_t, 64> repeated = [value] {
        std::array<std::uint8_t, 64> r;
        r.fill(value);
        return r;
    }();
    for (std::size_t at = 0; at < bytes.size(); at += repeated.size()) {
        const std::size_t n = std::min(repeated.size(), bytes.size() - at);
        XorBytes(bytes.data() + at, bytes.data() + at, repeated.data(), n);
    }
}

// Applies the tokens at in to bytes, leaving in after them.
void ApplyTokens(const std::uint8_t*& in, std::span<std::uint8_t> bytes) {
    std::size_t at = 0;
    while (true) {
        const std::size_t token = GetNumber(in);
        const std::size_t count = token >> 2;
        switch (token & 3) {
            case kEnd:
                return;
            case kSkip:
                break;
            case kLiteral:
                XorBytes(bytes.data() + at, bytes.data() + at, in, count);
                in += count;
                break;
            case kRepeat:
                XorRepeated(bytes.subspan(at, count), *in);
                ++in;
                break;
        }
        at += count;
    }
}

// Takes the document from one side of a step to the other: the exclusive-or
// is the same both ways, only a plane's length differs.
void ApplyDelta(Document& document, std::deque<std::uint8_t>::const_iterator at, std::size_t deltaBytes, bool undo) {
    Bytes delta(deltaBytes);
    std::copy_n(at, deltaBytes, delta.begin());
    const auto fixed = FixedParts(document);
    const auto planes = Planes(document);
    const std::uint8_t* in = delta.data();
    const std::uint8_t* const end = in + delta.size();
    while (in < end) {
        const std::size_t part = *in++;
        if (part < kFixedPartCount) {
            ApplyTokens(in, fixed[part]);
            continue;
        }
        std::vector<std::uint8_t>& plane = *planes[part - kFixedPartCount];
        const std::size_t before = GetNumber(in);
        const std::size_t after = GetNumber(in);
        plane.resize(std::max(before, after), 0);
        ApplyTokens(in, plane);
        plane.resize(undo ? before : after);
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

Bytes DeltaOf(const Document& before, const Document& after) {
    Bytes delta;
    const auto fixedBefore = FixedParts(before);
    const auto fixedAfter = FixedParts(after);
    for (std::size_t i = 0; i < kFixedPartCount; ++i) AppendPart(i, fixedBefore[i], fixedAfter[i], false, delta);
    const auto planesBefore = Planes(before);
    const auto planesAfter = Planes(after);
    for (std::size_t i = 0; i < planesBefore.size(); ++i)
        AppendPart(kFixedPartCount + i, *planesBefore[i], *planesAfter[i], true, delta);
    return delta;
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
    const Bytes delta = DeltaOf(history.before, document);
    history.deltas.insert(history.deltas.end(), delta.begin(), delta.end());
    history.steps.push_back({history.openName, std::uint32_t(delta.size()), std::nullopt});
    ++history.done;
    history.doneBytes += delta.size();
    while (history.steps.size() > kKeptSteps && HistoryBytes(history) > history.maxBytes) DropOldestStep(history);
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
