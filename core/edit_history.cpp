#include "edit_history.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tilbex {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Parts other than the map are recorded as their raw bytes, so they must
// hold no padding and no memory of their own; a part of another kind needs
// its own record here.
template <typename T>
concept RawPart = std::has_unique_object_representations_v<T>;

template <typename T>
std::span<const std::uint8_t> BytesOf(const T& object) {
    return {reinterpret_cast<const std::uint8_t*>(&object), sizeof(T)};
}

template <typename T>
std::span<std::uint8_t> BytesOf(T& object) {
    return {reinterpret_cast<std::uint8_t*>(&object), sizeof(T)};
}

// A delta is a list of records of the parts that changed, each the part's
// number in DocumentParts and what it changed: for a raw part, tokens over
// the exclusive-or of its bytes; for a list of bytes, its lengths, then
// the same; for the map, its sizes and layouts on both
// sides, then for each plane tokens over the exclusive-or of its cells,
// row by row as wide as the wider layout (a cell a side does not hold is
// blank). A token is a number whose low two bits say what follows and whose
// rest is a count.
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

// The exclusive-or of two parts of the same size.
Bytes XorOf(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
    Bytes x(before.size());
    XorBytes(x.data(), before.data(), after.data(), x.size());
    return x;
}

// Eight bytes as one word.
std::uint64_t WordAt(const Bytes& x, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, x.data() + at, sizeof word);
    return word;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101;

// The length of the run of bytes equal to x[from] that starts there, eight
// bytes at a time: runs of unchanged bytes make up most of a plane.
std::size_t RunLength(const Bytes& x, std::size_t from) {
    const std::uint64_t repeated = x[from] * kEveryByte;
    std::size_t to = from + 1;
    for (; to + 8 <= x.size(); to += 8)
        if (const std::uint64_t differs = WordAt(x, to) ^ repeated; differs != 0)
            return to + std::size_t(std::countr_zero(differs) / 8) - from;
    while (to < x.size() && x[to] == x[from]) ++to;
    return to - from;
}

// Where the first run of at least kMinRun equal bytes that starts at or
// after the run start i begins, or x.size(). Such a run holds a whole
// aligned word of equal bytes, so only those words need a closer look: a
// literal stretch is passed a word at a time.
std::size_t NextLongRun(const Bytes& x, std::size_t i) {
    static_assert(kMinRun >= 15, "a run this long holds an aligned word");
    for (std::size_t w = (i + 7) / 8 * 8; w + 8 <= x.size();) {
        const std::uint64_t word = WordAt(x, w);
        if (word != (word & 0xff) * kEveryByte) {
            w += 8;
            continue;
        }
        std::size_t start = w;
        while (start > i && x[start - 1] == x[w]) --start;
        const std::size_t end = start + RunLength(x, start);
        if (end - start >= kMinRun) return start;
        w = (end + 7) / 8 * 8;
    }
    return x.size();
}

// Where the zeros that run to the end begin: they need no token.
std::size_t TrailingZeros(const Bytes& x) {
    std::size_t end = x.size();
    while (end >= 8 && WordAt(x, end - 8) == 0) end -= 8;
    while (end > 0 && x[end - 1] == 0) --end;
    return end;
}

// Appends the tokens of x; all zeros give only the end.
void AppendTokens(const Bytes& x, Bytes& delta) {
    const std::size_t zerosFrom = TrailingZeros(x);
    std::size_t i = 0;
    while (i < zerosFrom) {
        const std::size_t run = std::min(RunLength(x, i), zerosFrom - i);
        if (run >= kMinRun) {
            if (x[i] != 0) {
                PutToken(delta, kRepeat, run);
                delta.push_back(x[i]);
            } else {
                PutToken(delta, kSkip, run);
            }
            i += run;
            continue;
        }
        // Literal bytes up to the next long run or the final zeros.
        const std::size_t end = std::min(NextLongRun(x, i + run), zerosFrom);
        PutToken(delta, kLiteral, end - i);
        delta.insert(delta.end(), x.begin() + std::ptrdiff_t(i), x.begin() + std::ptrdiff_t(end));
        i = end;
    }
    PutToken(delta, kEnd, 0);
}

void XorRepeated(std::uint8_t* bytes, std::size_t n, std::uint8_t value) {
    const std::array<std::uint8_t, 64> repeated = [value] {
        std::array<std::uint8_t, 64> r;
        r.fill(value);
        return r;
    }();
    for (std::size_t at = 0; at < n; at += repeated.size())
        XorBytes(bytes + at, bytes + at, repeated.data(), std::min(repeated.size(), n - at));
}

// Where the bytes a token stream counts lie: byte p of the stream is
// bytes[p / width * stride + p % width], so the cells of a narrower layout
// land in their columns of a wider one.
struct Target {
    std::uint8_t* bytes;
    std::size_t width;
    std::size_t stride;
};

// Calls xorRun(destination, offset into the run, length) for the pieces of
// the run of count bytes from position at, split where rows end.
template <typename XorRun>
void ForEachPiece(const Target& target, std::size_t at, std::size_t count, const XorRun& xorRun) {
    if (target.width == target.stride) return xorRun(target.bytes + at, 0, count);
    for (std::size_t done = 0; done < count;) {
        const std::size_t p = at + done;
        const std::size_t n = std::min(count - done, target.width - p % target.width);
        xorRun(target.bytes + p / target.width * target.stride + p % target.width, done, n);
        done += n;
    }
}

// Applies the tokens at in to the target, leaving in after them.
void ApplyTokens(const std::uint8_t*& in, const Target& target) {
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
                ForEachPiece(target, at, count, [in](std::uint8_t* to, std::size_t offset, std::size_t n) {
                    XorBytes(to, to, in + offset, n);
                });
                in += count;
                break;
            case kRepeat:
                ForEachPiece(target, at, count, [value = *in](std::uint8_t* to, std::size_t, std::size_t n) {
                    XorRepeated(to, n, value);
                });
                ++in;
                break;
        }
        at += count;
    }
}

template <RawPart T>
void AppendPart(const T& before, const T& after, Bytes& delta) {
    AppendTokens(XorOf(BytesOf(before), BytesOf(after)), delta);
}

template <RawPart T>
void ApplyPart(const std::uint8_t*& in, T& part, bool) {
    ApplyTokens(in, {BytesOf(part).data(), sizeof(T), sizeof(T)});
}

// A list of bytes of any length (the font's own characters): its lengths
// on both sides, then tokens over the exclusive-or of the longer length, a
// byte one side lacks counting as zero.
void AppendPart(const Bytes& before, const Bytes& after, Bytes& delta) {
    PutNumber(delta, before.size());
    PutNumber(delta, after.size());
    Bytes longBefore = before;
    Bytes longAfter = after;
    longBefore.resize(std::max(before.size(), after.size()), 0);
    longAfter.resize(longBefore.size(), 0);
    AppendTokens(XorOf(longBefore, longAfter), delta);
}

void ApplyPart(const std::uint8_t*& in, Bytes& part, bool undo) {
    const std::size_t before = GetNumber(in);
    const std::size_t after = GetNumber(in);
    part.resize(std::max(before, after), 0);
    ApplyTokens(in, {part.data(), part.size(), part.size()});
    part.resize(undo ? before : after);
}

// A side of a map step: the size shown and the layout the cells were kept in.
struct MapSide {
    std::size_t cols;
    std::size_t rows;
    std::size_t stride;
    std::size_t storedRows;
};

MapSide SideOf(const CharMapGrid& map) {
    return {std::size_t(map.cols), std::size_t(map.rows), std::size_t(map.stride), std::size_t(StoredRows(map))};
}

void PutSide(Bytes& delta, const MapSide& side) {
    for (const std::size_t number : {side.cols, side.rows, side.stride, side.storedRows}) PutNumber(delta, number);
}

MapSide GetSide(const std::uint8_t*& in) {
    MapSide side{};
    for (std::size_t* number : {&side.cols, &side.rows, &side.stride, &side.storedRows}) *number = GetNumber(in);
    return side;
}

// The exclusive-or of a plane's cells on the two sides, row by row in a
// layout of width x height cells.
Bytes PlaneXor(const CharMapGrid& before, const CharMapGrid& after, std::size_t plane, std::size_t width,
               std::size_t height) {
    const std::vector<std::uint8_t>& cellsBefore = *Planes(before)[plane];
    const std::vector<std::uint8_t>& cellsAfter = *Planes(after)[plane];
    if (cellsBefore.size() == width * height && cellsAfter.size() == width * height &&
        std::size_t(before.stride) == width && std::size_t(after.stride) == width)
        return XorOf(cellsBefore, cellsAfter);
    Bytes x(width * height);
    Bytes rowBefore(width);
    Bytes rowAfter(width);
    for (std::size_t y = 0; y < height; ++y) {
        PlaneRow(before, plane, int(y), rowBefore);
        PlaneRow(after, plane, int(y), rowAfter);
        XorBytes(x.data() + y * width, rowBefore.data(), rowAfter.data(), width);
    }
    return x;
}

void AppendPart(const CharMapGrid& before, const CharMapGrid& after, Bytes& delta) {
    const MapSide sideBefore = SideOf(before);
    const MapSide sideAfter = SideOf(after);
    PutSide(delta, sideBefore);
    PutSide(delta, sideAfter);
    const std::size_t width = std::max(sideBefore.stride, sideAfter.stride);
    const std::size_t height = std::max(sideBefore.storedRows, sideAfter.storedRows);
    for (std::size_t plane = 0; plane < kPlaneBlanks.size(); ++plane)
        AppendTokens(PlaneXor(before, after, plane, width, height), delta);
}

// The map after a step's cells are applied in whatever layout it has now:
// the size only when the step changed it (sizes chosen since stay), and
// the layout of the side it goes to, or wider where the size needs it.
// Every cell outside that layout is then blank, as the side held it.
void ApplyPart(const std::uint8_t*& in, CharMapGrid& map, bool undo) {
    const MapSide before = GetSide(in);
    const MapSide after = GetSide(in);
    const MapSide& to = undo ? before : after;
    if (before.cols != after.cols || before.rows != after.rows) {
        map.cols = int(to.cols);
        map.rows = int(to.rows);
    }
    const std::size_t width = std::max(before.stride, after.stride);
    const std::size_t height = std::max(before.storedRows, after.storedRows);
    LayOutCells(map, std::max(int(width), map.stride), std::max(int(height), StoredRows(map)));
    for (std::vector<std::uint8_t>* plane : Planes(map))
        ApplyTokens(in, {plane->data(), width, std::size_t(map.stride)});
    LayOutCells(map, int(to.stride), int(to.storedRows));
}

// The tiles: their size and block counts on both sides, then for each of
// their planes its lengths on both sides and tokens over the exclusive-or
// of its bytes (the shorter side's missing bytes count as zero).
template <typename T>
auto TileNumbers(T& tiles) {
    return std::array{&tiles.width, &tiles.height, &tiles.columns, &tiles.rows};
}

template <typename T>
auto TilePlanes(T& tiles) {
    return std::array{&tiles.codes, &tiles.colours, &tiles.flags, &tiles.blocks};
}

void AppendPart(const TileLayer& before, const TileLayer& after, Bytes& delta) {
    const auto numbersBefore = TileNumbers(before);
    const auto numbersAfter = TileNumbers(after);
    for (std::size_t i = 0; i < numbersBefore.size(); ++i) {
        PutNumber(delta, std::size_t(*numbersBefore[i]));
        PutNumber(delta, std::size_t(*numbersAfter[i]));
    }
    const auto planesBefore = TilePlanes(before);
    const auto planesAfter = TilePlanes(after);
    for (std::size_t i = 0; i < planesBefore.size(); ++i) {
        Bytes a = *planesBefore[i];
        Bytes b = *planesAfter[i];
        PutNumber(delta, a.size());
        PutNumber(delta, b.size());
        a.resize(std::max(a.size(), b.size()), 0);
        b.resize(a.size(), 0);
        AppendTokens(XorOf(a, b), delta);
    }
}

void ApplyPart(const std::uint8_t*& in, TileLayer& tiles, bool undo) {
    for (int* number : TileNumbers(tiles)) {
        const std::size_t before = GetNumber(in);
        const std::size_t after = GetNumber(in);
        *number = int(undo ? before : after);
    }
    for (std::vector<std::uint8_t>* plane : TilePlanes(tiles)) {
        const std::size_t before = GetNumber(in);
        const std::size_t after = GetNumber(in);
        plane->resize(std::max(before, after), 0);
        ApplyTokens(in, {plane->data(), plane->size(), plane->size()});
        plane->resize(undo ? before : after);
    }
}

template <std::size_t... Part>
void AppendParts(const Document& before, const Document& after, Bytes& delta, std::index_sequence<Part...>) {
    const auto partsBefore = DocumentParts(before);
    const auto partsAfter = DocumentParts(after);
    const auto appendChanged = [&delta](std::size_t part, const auto& partBefore, const auto& partAfter) {
        if (partBefore == partAfter) return;
        delta.push_back(std::uint8_t(part));
        AppendPart(partBefore, partAfter, delta);
    };
    (appendChanged(Part, std::get<Part>(partsBefore), std::get<Part>(partsAfter)), ...);
}

template <std::size_t... Part>
void ApplyPartNumbered(std::size_t part, const std::uint8_t*& in, Document& document, bool undo,
                       std::index_sequence<Part...>) {
    const auto parts = DocumentParts(document);
    ((part == Part ? ApplyPart(in, std::get<Part>(parts), undo) : void()), ...);
}

constexpr auto kPartNumbers = std::make_index_sequence<kDocumentPartCount>();

Bytes DeltaOf(const Document& before, const Document& after) {
    Bytes delta;
    AppendParts(before, after, delta, kPartNumbers);
    return delta;
}

// Takes the document from one side of a step to the other: the exclusive-or
// is the same both ways, only the map's sides differ.
void ApplyDelta(Document& document, std::deque<std::uint8_t>::const_iterator at, std::size_t deltaBytes, bool undo) {
    Bytes delta(deltaBytes);
    std::copy_n(at, deltaBytes, delta.begin());
    const std::uint8_t* in = delta.data();
    const std::uint8_t* const end = in + delta.size();
    while (in < end) {
        const std::size_t part = *in++;
        ApplyPartNumbered(part, in, document, undo, kPartNumbers);
    }
}

// A new step makes the undone ones unreachable.
void DropRedoSteps(EditHistory& history) {
    history.steps.erase(history.steps.begin() + std::ptrdiff_t(history.done), history.steps.end());
    history.deltas.resize(history.doneBytes);
}

void DropOldestStep(EditHistory& history) {
    const std::size_t bytes = history.steps.front().deltaBytes;
    history.droppedSerial = history.steps.front().serial;
    history.deltas.erase(history.deltas.begin(), history.deltas.begin() + std::ptrdiff_t(bytes));
    history.steps.pop_front();
    --history.done;
    history.doneBytes -= bytes;
}

}  // namespace

void OpenEdit(EditHistory& history, const Document& document, StepName name) {
    history.open = true;
    history.openName = name.text;
    history.before = document;
}

bool CloseEdit(EditHistory& history, const Document& document) {
    if (!history.open) return false;
    history.open = false;
    if (history.before == document) return false;
    DropRedoSteps(history);
    const Bytes delta = DeltaOf(history.before, document);
    history.deltas.insert(history.deltas.end(), delta.begin(), delta.end());
    history.steps.push_back({history.openName, std::uint32_t(delta.size()), {}, ++history.recorded});
    ++history.done;
    history.doneBytes += delta.size();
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

std::uint64_t HistoryMark(const EditHistory& history) {
    return history.done > 0 ? history.steps[history.done - 1].serial : history.droppedSerial;
}

void SetNewestStepTextCursor(EditHistory& history, MapTextCursor cursor) {
    history.steps[history.done - 1].restores = cursor;
}

std::optional<MapTextCursor> UndoneStepTextCursor(const EditHistory& history) {
    if (history.done == history.steps.size()) return std::nullopt;
    const MapTextCursor* cursor = std::get_if<MapTextCursor>(&history.steps[history.done].restores);
    return cursor ? std::optional(*cursor) : std::nullopt;
}

void SetNewestStepPaint(EditHistory& history, PaintChange paint) { history.steps[history.done - 1].restores = paint; }

const PaintChange* UndoneStepPaint(const EditHistory& history) {
    if (history.done == history.steps.size()) return nullptr;
    return std::get_if<PaintChange>(&history.steps[history.done].restores);
}

const PaintChange* RedoneStepPaint(const EditHistory& history) {
    if (history.done == 0) return nullptr;
    return std::get_if<PaintChange>(&history.steps[history.done - 1].restores);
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
