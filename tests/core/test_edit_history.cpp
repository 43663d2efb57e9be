#include <QtTest>
#include <functional>
#include <random>
#include <vector>

#include "app_state.h"
#include "cell_block.h"
#include "char_map_grid.h"
#include "charset_compact.h"
#include "charset_presets.h"
#include "edit_history.h"
#include "picture_conversion.h"
#include "picture_document.h"

using namespace tilbex;

namespace {

// The part of the state that undo covers, for comparing whole documents.
using Document = Document;

// The i / 8 term keeps the glyph bytes from repeating after 256: byte 256 is 32, not 0 again. Cell
// codes stay in 0 to 130, so writing 200 or 255 changes whichever cell it hits.
AppState PatternedState() {
    AppState s;
    for (int i = 0; i < kTableBytes; ++i) s.doc.glyphs[i] = static_cast<std::uint8_t>((i * 37 + i / 8) & 255);
    s.doc.colors = {{1, 2, 3}, {4, 5, 6}};
    for (std::size_t i = 0; i < s.doc.map.codes.size(); ++i) s.doc.map.codes[i] = std::int32_t(i % 131);
    return s;
}

bool Record(AppState& s, StepName name, const std::function<void(AppState&)>& change) {
    OpenEdit(s.history, s.doc, name);
    change(s);
    return CloseEdit(s.history, s.doc);
}

using Change = std::function<void(AppState&)>;

// Every plane holds the grid's layout, and the layout the visible size.
bool PlanesFitTheMap(const CharMapGrid& map) {
    const std::size_t cells = std::size_t(map.stride) * std::size_t(StoredRows(map));
    return map.codes.size() == cells && map.colours.size() == cells && map.flags.size() == cells &&
           map.stride >= map.cols && StoredRows(map) >= map.rows;
}

// The start pattern at 40 x 24 in the C64's colours, with cells painted
// here and there, hidden ones too.
AppState ScreenState() {
    AppState s;
    InitMapPattern(s.doc.map);
    SetVisibleSize(s.doc.map, 40, 24);
    LoadPreset(s.doc, *FindPresetByName("c64-caps"));
    for (int i = 0; i < 60; ++i) SetCellColour(s.doc.map, i * 7 % 40, i % 24, {std::uint8_t(i % 16), 6, false, false});
    SetCell(s.doc.map, 70, 40, 200);
    SetCellColour(s.doc.map, 75, 45, {3, 6, false, false});
    return s;
}

// A C64 picture of 100 x 60 cells: putting it in widens the grid's layout.
PictureCells WidePicture() {
    PictureCells picture;
    picture.machine = FindPresetByName("c64-caps");
    picture.glyphs.fill(0x5a);
    picture.glyphCount = 4;
    picture.cols = 100;
    picture.rows = 60;
    for (int i = 0; i < 100 * 60; ++i) {
        picture.codes.push_back(CharCode(i % 4));
        picture.inks.push_back(std::uint8_t(i % 16));
        picture.papers.push_back(0);
    }
    picture.background = 0;
    return picture;
}

}  // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(std::optional<QSize>)

class EditHistoryTest : public QObject {
    Q_OBJECT
private slots:
    // Changes at the edges of each part and across all of them: undo gives
    // back the document before, redo the one after, byte for byte.
    void undoAndRedoAreExact_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("first glyph byte") << Change([](AppState& s) { s.doc.glyphs[0] ^= 1; });
        QTest::newRow("last glyph byte") << Change([](AppState& s) { s.doc.glyphs[kTableBytes - 1] ^= 128; });
        QTest::newRow("whole table") << Change([](AppState& s) { s.doc.glyphs.fill(0); });
        QTest::newRow("ink only") << Change([](AppState& s) { s.doc.colors.ink = {9, 9, 9}; });
        QTest::newRow("paper and ink") << Change([](AppState& s) { s.doc.colors = {{200, 0, 1}, {0, 200, 2}}; });
        QTest::newRow("first cell") << Change([](AppState& s) { s.doc.map.codes.front() = 255; });
        QTest::newRow("last hidden cell") << Change([](AppState& s) { s.doc.map.codes.back() = 77; });
        QTest::newRow("every cell") << Change([](AppState& s) { s.doc.map.codes.assign(s.doc.map.codes.size(), 200); });
        QTest::newRow("scattered bytes, gaps of 1 to 5") << Change([](AppState& s) {
            for (int i = 3, gap = 1; i < kTableBytes; i += gap, gap = gap % 5 + 1) s.doc.glyphs[i] ^= 0x5a;
        });
        QTest::newRow("a font's own characters") << Change([](AppState& s) {
            FontCharacters table;
            table.codes[7] = {U"•", U"●"};
            s.doc.fontCharacters = FontCharacterBytes(table);
        });
        QTest::newRow("glyph end, colours and cell start together") << Change([](AppState& s) {
            s.doc.glyphs[kTableBytes - 1] ^= 1;
            s.doc.colors.paper.red ^= 1;
            s.doc.colors.ink.blue ^= 1;
            s.doc.map.codes[0] ^= 1;
        });
    }
    void undoAndRedoAreExact() {
        QFETCH(Change, change);
        AppState s = PatternedState();
        const Document before = s.doc;
        QVERIFY(Record(s, "Change", change));
        const Document after = s.doc;
        QVERIFY(before != after);
        QCOMPARE(UndoName(s.history), std::string_view("Change"));
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(s.doc == before);
        QCOMPARE(RedoName(s.history), std::string_view("Change"));
        QVERIFY(!UndoStep(s.history, s.doc));
        QVERIFY(RedoStep(s.history, s.doc));
        QVERIFY(s.doc == after);
        QVERIFY(!RedoStep(s.history, s.doc));
        QVERIFY(s.doc == after);
    }

    void unchangedActionAddsNoStep() {
        AppState s = PatternedState();
        QVERIFY(Record(s, "Invert", [](AppState& st) { st.doc.glyphs[10] ^= 255; }));
        // Leaves one step waiting to be redone; the two actions without effect that follow must
        // not discard it.
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(!Record(s, "Paint pixels", [](AppState& st) { st.doc.glyphs[0] = st.doc.glyphs[0]; }));
        // A change that is taken back within the action is no change either.
        QVERIFY(!Record(s, "Invert", [](AppState& st) {
            st.doc.glyphs[5] ^= 255;
            st.doc.glyphs[5] ^= 255;
        }));
        QCOMPARE(UndoName(s.history), std::string_view());
        QCOMPARE(RedoName(s.history), std::string_view("Invert"));  // the redo survives
        QVERIFY(!CloseEdit(s.history, s.doc));                      // nothing open
    }

    void newStepDropsTheRedoSteps() {
        AppState s = PatternedState();
        const Document start = s.doc;
        for (int i = 0; i < 3; ++i) QVERIFY(Record(s, "Invert", [i](AppState& st) { st.doc.glyphs[i] ^= 255; }));
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(Record(s, "Fill map with current char",
                       [](AppState& st) { st.doc.map.codes.assign(st.doc.map.codes.size(), 3); }));
        const Document end = s.doc;
        QCOMPARE(RedoName(s.history), std::string_view());
        QVERIFY(!RedoStep(s.history, s.doc));
        // One step was left in effect after two undos and the fill adds another. Had the undone
        // steps been kept, there would be four.
        QCOMPARE(s.history.steps.size(), std::size_t(2));
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(s.doc == start);
        QVERIFY(RedoStep(s.history, s.doc));
        QVERIFY(RedoStep(s.history, s.doc));
        QVERIFY(s.doc == end);
    }

    // Thousands of random steps of random sizes anywhere in the document:
    // undoing walks back through every earlier document and redoing forward
    // again, and a one-pixel step stays a few bytes.
    void deepHistoryWalksBackAndForth() {
        AppState s = PatternedState();
        // The fixed seed gives the same changes on each run of a build, so the document number in
        // a failure message stays meaningful.
        std::mt19937 random(7);
        const auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        std::vector<Document> documents{s.doc};
        constexpr int kSteps = 1500;
        for (int step = 0; step < kSteps; ++step) {
            const std::size_t bytesBefore = HistoryBytes(s.history);
            const int kind = uniform(0, 3);
            Record(s, "Step", [&](AppState& st) {
                if (kind == 0) {
                    // Flips a single bit, so the document is certain to change and a step is
                    // certain to be added; the size check after the action relies on that.
                    st.doc.glyphs[uniform(0, kTableBytes - 1)] ^= std::uint8_t(1 << uniform(0, 7));
                } else if (kind == 1) {
                    // Starts at 100 at most and spans at most 1900 bytes, so the index stays below
                    // 2000 and within the table. The uneven stride leaves unchanged bytes between
                    // the changed ones.
                    for (int i = uniform(0, 100), end = i + uniform(1, 1900); i < end; i += uniform(1, 6))
                        st.doc.glyphs[i] = std::uint8_t(uniform(0, 255));
                } else if (kind == 2) {
                    st.doc.colors.ink.green = std::uint8_t(st.doc.colors.ink.green + 1);
                } else {
                    st.doc.map.codes[uniform(0, int(st.doc.map.codes.size()) - 1)] = uniform(0, 255);
                }
            });
            // Besides the step record itself, a single changed byte may cost no more than 8 bytes
            // of stored difference.
            if (kind == 0) QVERIFY(HistoryBytes(s.history) - bytesBefore <= sizeof(EditStep) + 8);
            documents.push_back(s.doc);
            // Such an action adds no step, so its document must go too, or the list would fall out
            // of line with the history: n steps need n + 1 documents.
            if (documents.back() == documents[documents.size() - 2]) documents.pop_back();  // a cell set to itself
        }
        QCOMPARE(s.history.steps.size(), documents.size() - 1);
        QVERIFY(s.history.steps.size() > 1000);
        // The condition tests i and then lowers it, so the body first sees the document before the
        // last step and finally document 0, without the unsigned index wrapping.
        for (std::size_t i = documents.size() - 1; i-- > 0;) {
            QVERIFY(UndoStep(s.history, s.doc));
            QVERIFY2(s.doc == documents[i], qPrintable(QString("after undo to document %1").arg(i)));
        }
        QVERIFY(!UndoStep(s.history, s.doc));
        for (std::size_t i = 1; i < documents.size(); ++i) {
            QVERIFY(RedoStep(s.history, s.doc));
            QVERIFY(s.doc == documents[i]);
        }
        QVERIFY(!RedoStep(s.history, s.doc));
    }

    // Changes made of stretches around the lengths where a run is stored
    // once instead of byte by byte, at every offset from the words the
    // history scans: each undoes and redoes exactly, and a stretch of one
    // repeated byte is stored as one.
    void everyRunShapeUndoesExactly() {
        AppState s = PatternedState();
        std::mt19937 random(11);
        const auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        const int lengths[] = {1, 2, 7, 8, 9, 14, 15, 16, 17, 23, 31, 33};
        for (int step = 0; step < 400; ++step) {
            const Document before = s.doc;
            Record(s, "Step", [&](AppState& st) {
                for (int i = uniform(0, 40); i < kTableBytes;) {
                    const int length = lengths[uniform(0, std::size(lengths) - 1)];
                    const int kind = uniform(0, 2);  // unchanged, one new byte repeated, random bytes
                    const std::uint8_t value = std::uint8_t(uniform(1, 255));
                    for (int end = std::min(kTableBytes, i + length); i < end; ++i) {
                        if (kind == 1) st.doc.glyphs[i] ^= value;
                        if (kind == 2) st.doc.glyphs[i] = std::uint8_t(uniform(0, 255));
                    }
                }
            });
            const Document after = s.doc;
            QVERIFY(UndoStep(s.history, s.doc));
            QVERIFY(s.doc == before);
            QVERIFY(RedoStep(s.history, s.doc));
            QVERIFY(s.doc == after);
        }
        const std::size_t bytesBefore = HistoryBytes(s.history);
        Record(s, "Fill", [](AppState& st) {
            for (auto& byte : st.doc.glyphs) byte ^= 0x5a;
        });
        QVERIFY(HistoryBytes(s.history) - bytesBefore <= sizeof(EditStep) + 16);
    }

    // Beyond the budget the oldest steps go, however few remain; the rest
    // still undo exactly.
    void oldestStepsGoBeyondTheBudget_data() {
        QTest::addColumn<int>("budgetSteps");  // steps the budget holds
        QTest::addColumn<int>("kept");
        QTest::newRow("budget of 120 steps") << 120 << 120;
        QTest::newRow("budget of 40 steps") << 40 << 40;
        QTest::newRow("no budget: the newest alone") << 0 << 1;
    }
    void oldestStepsGoBeyondTheBudget() {
        QFETCH(int, budgetSteps);
        QFETCH(int, kept);
        AppState s = PatternedState();
        std::mt19937 random(7);
        std::vector<Document> documents{s.doc};
        for (int i = 0; i < 150; ++i) {
            QVERIFY(Record(s, i % 2 ? StepName("Odd") : StepName("Even"), [&random](AppState& st) {
                for (auto& byte : st.doc.glyphs) byte = std::uint8_t(random());
            }));
            documents.push_back(s.doc);
            if (i == 0) s.history.maxBytes = std::size_t(budgetSteps) * HistoryBytes(s.history);
        }
        QCOMPARE(s.history.steps.size(), std::size_t(kept));
        for (int i = 150; i > 150 - kept; --i) {
            QCOMPARE(UndoName(s.history), std::string_view(i % 2 ? "Even" : "Odd"));
            QVERIFY(UndoStep(s.history, s.doc));
            QVERIFY(s.doc == documents[std::size_t(i - 1)]);
        }
        QVERIFY(!UndoStep(s.history, s.doc));
    }

    // A fill of a 1024 x 1024 map of varied codes and colours costs little
    // more than the cells' old codes and colours, one byte each, and undoes
    // and redoes exactly; rows added to the grid go again on undo.
    void hugeMapStepsStaySmallAndExact() {
        AppState s = PatternedState();
        SetVisibleSize(s.doc.map, 1024, 1024);
        std::mt19937 random(3);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                SetCell(s.doc.map, x, y, int(random() & 255));
                SetCellColour(s.doc.map, x, y,
                              {std::uint8_t(random() & 15), std::uint8_t(random() & 15), false, false});
            }
        const Document before = s.doc;
        QVERIFY(Record(s, "Fill", [](AppState& st) {
            FillMap(st.doc.map, CellPaint(7, CellColour{2, 6, false, false}));
        }));
        // Two bytes for each of the 1,048,576 cells make 2,097,152; the factor 2.05 leaves about
        // 52,000 bytes for everything else in the step.
        QVERIFY(s.history.steps.back().deltaBytes <= 2.05 * 1024 * 1024);
        const Document after = s.doc;
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(s.doc == before);
        QVERIFY(RedoStep(s.history, s.doc));
        QVERIFY(s.doc == after);

        AppState small = PatternedState();
        const Document start = small.doc;
        QVERIFY(Record(small, "Grow", [](AppState& st) {
            SetVisibleSize(st.doc.map, 300, 700);
            SetCell(st.doc.map, 299, 699, 1);
        }));
        // The grid must have grown to exactly the new size. The comparison after the undo then
        // covers its dimensions as well as its cells, and the redo has to enlarge it again before
        // the last cell can be read.
        QCOMPARE(StoredRows(small.doc.map), 700);
        QCOMPARE(StoredColumns(small.doc.map), 300);
        QVERIFY(UndoStep(small.history, small.doc));
        QVERIFY(small.doc == start);
        QVERIFY(RedoStep(small.history, small.doc));
        QCOMPARE(CellAt(small.doc.map, 299, 699), 1);
    }

    // A step undoes and redoes in whatever layout the sizes chosen after it
    // gave the grid: the document is its snapshot then, with the size
    // chosen since unless the step itself changed the size, and every plane
    // holds the map's layout.
    void stepsApplyAfterAnySizeChange_data() {
        QTest::addColumn<Change>("step");
        QTest::addColumn<std::optional<QSize>>("resize");
        QTest::addColumn<bool>("redo");  // undo, redo, undo instead of undo
        const std::pair<const char*, Change> steps[] = {
            {"type",
             [](AppState& s) {
                 MapTextCursor cursor{37, 23};
                 for (const CharCode code : {72, 73, 74})
                     TypeCode(s.doc.map, cursor, CellPaint(code, CellColour{1, 6, false, false}));
             }},
            {"fill",
             [](AppState& s) {
                 FillMap(s.doc.map, CellPaint(7, CellColour{2, 6, false, false}));
             }},
            {"paint colour",
             [](AppState& s) {
                 for (int x = 0; x < 40; x += 3)
                     PaintCell(s.doc.map, x, 23 - x / 2, CellPaint(0, CellColour{5, 6, false, false}, false));
             }},
            {"compact", [](AppState& s) { CompactCharset(s.doc); }},
            {"machine switch", [](AppState& s) { LoadPreset(s.doc, *FindPresetByName("zx-spectrum")); }},
            {"picture", [](AppState& s) { PutPictureInto(s.doc, WidePicture(), nullptr); }},
            {"paste",
             [](AppState& s) {
                 PlaceCells(s.doc.map, {30, 20}, CopyCells(s.doc.map, {0, 0, 12, 6}));
             }},
        };
        const std::pair<const char*, std::optional<QSize>> resizes[] = {
            {"grow columns", QSize(200, 24)}, {"grow rows", QSize(40, 300)}, {"grow both", QSize(200, 300)},
            {"shrink", QSize(10, 5)},         {"no size", std::nullopt},
        };
        for (const auto& [stepName, step] : steps)
            for (const auto& [resizeName, resize] : resizes)
                for (const bool redo : {false, true})
                    QTest::addRow("%s, %s, %s", stepName, resizeName, redo ? "undo redo undo" : "undo")
                        << step << resize << redo;
    }
    void stepsApplyAfterAnySizeChange() {
        QFETCH(Change, step);
        QFETCH(std::optional<QSize>, resize);
        QFETCH(bool, redo);
        AppState s = ScreenState();
        const Document before = s.doc;
        QVERIFY(Record(s, "Step", step));
        const Document after = s.doc;
        const bool stepSized = before.map.cols != after.map.cols || before.map.rows != after.map.rows;
        Document undone = before;
        Document redone = after;
        if (resize) {
            SetVisibleSize(s.doc.map, resize->width(), resize->height());
            if (!stepSized) {
                SetVisibleSize(undone.map, resize->width(), resize->height());
                SetVisibleSize(redone.map, resize->width(), resize->height());
            }
        }
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(s.doc == undone);
        QVERIFY(PlanesFitTheMap(s.doc.map));
        if (!redo) return;
        QVERIFY(RedoStep(s.history, s.doc));
        QVERIFY(s.doc == redone);
        QVERIFY(PlanesFitTheMap(s.doc.map));
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(s.doc == undone);
        QVERIFY(PlanesFitTheMap(s.doc.map));
    }

    // A step undone after the grid grew gives the grid back its layout of
    // then, so a file written from it is the file written before the step.
    void undoGivesBackTheLayoutOfThen() {
        AppState s = ScreenState();
        const Document before = s.doc;
        QVERIFY(Record(s, "Paint map", [](AppState& st) { PaintCell(st.doc.map, 3, 3, CellPaint(1)); }));
        SetVisibleSize(s.doc.map, 200, 300);
        SetVisibleSize(s.doc.map, 40, 24);
        QVERIFY(UndoStep(s.history, s.doc));
        QCOMPARE(s.doc.map.stride, before.map.stride);
        QCOMPARE(StoredRows(s.doc.map), StoredRows(before.map));
        QVERIFY(s.doc.map.codes == before.map.codes);
    }

    // Switching the machines of a painted 1024 x 1024 map back and forth
    // makes steps of a megabyte or more each: the history stays within its
    // budget however many there are, dropping the oldest, and the newest
    // still undo exactly.
    void manyLargeStepsStayWithinTheBudget() {
        AppState s = ScreenState();
        SetVisibleSize(s.doc.map, 1024, 1024);
        std::mt19937 random(5);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                SetCellColour(s.doc.map, x, y, {std::uint8_t(random() & 15), 6, false, false});
        const CharsetPreset* machines[] = {FindPresetByName("zx-spectrum"), FindPresetByName("c64-caps")};
        std::vector<Document> newest;
        std::size_t recorded = 0;
        for (int i = 0; recorded < 2 * kHistoryBudget; ++i) {
            newest.push_back(s.doc);
            if (newest.size() > 3) newest.erase(newest.begin());
            QVERIFY(Record(s, "Switch", [&](AppState& st) { LoadPreset(st.doc, *machines[i % 2]); }));
            recorded += s.history.steps.back().deltaBytes;
            QVERIFY(HistoryBytes(s.history) <= kHistoryBudget);
        }
        QVERIFY(s.history.steps.size() > 3);
        for (auto document = newest.rbegin(); document != newest.rend(); ++document) {
            QVERIFY(UndoStep(s.history, s.doc));
            QVERIFY(s.doc == *document);
        }
    }
};

QTEST_MAIN(EditHistoryTest)
#include "test_edit_history.moc"
