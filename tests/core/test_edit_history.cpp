#include <QtTest>
#include <functional>
#include <random>
#include <vector>

#include "app_state.h"
#include "char_map_grid.h"
#include "edit_history.h"

using namespace tilbex;

namespace {

// The part of the state that undo covers, for comparing whole documents.
using Document = Document;

AppState PatternedState() {
    AppState s;
    for (int i = 0; i < kTableBytes; ++i) s.doc.glyphs[i] = static_cast<std::uint8_t>((i * 37 + i / 8) & 255);
    s.doc.colors = {{1, 2, 3}, {4, 5, 6}};
    for (std::size_t i = 0; i < s.doc.map.codes.size(); ++i) s.doc.map.codes[i] = std::int32_t(i % 131);
    return s;
}

bool Record(AppState& s, std::string_view name, const std::function<void(AppState&)>& change) {
    OpenEdit(s.history, s.doc, name);
    change(s);
    return CloseEdit(s.history, s.doc);
}

using Change = std::function<void(AppState&)>;

}  // namespace

Q_DECLARE_METATYPE(Change)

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
        std::mt19937 random(7);
        const auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        std::vector<Document> documents{s.doc};
        constexpr int kSteps = 1500;
        for (int step = 0; step < kSteps; ++step) {
            const std::size_t bytesBefore = HistoryBytes(s.history);
            const int kind = uniform(0, 3);
            Record(s, "Step", [&](AppState& st) {
                if (kind == 0) {
                    st.doc.glyphs[uniform(0, kTableBytes - 1)] ^= std::uint8_t(1 << uniform(0, 7));
                } else if (kind == 1) {
                    for (int i = uniform(0, 100), end = i + uniform(1, 1900); i < end; i += uniform(1, 6))
                        st.doc.glyphs[i] = std::uint8_t(uniform(0, 255));
                } else if (kind == 2) {
                    st.doc.colors.ink.green = std::uint8_t(st.doc.colors.ink.green + 1);
                } else {
                    st.doc.map.codes[uniform(0, int(st.doc.map.codes.size()) - 1)] = uniform(0, 255);
                }
            });
            if (kind == 0) QVERIFY(HistoryBytes(s.history) - bytesBefore <= sizeof(EditStep) + 8);
            documents.push_back(s.doc);
            if (documents.back() == documents[documents.size() - 2]) documents.pop_back();  // a cell set to itself
        }
        QCOMPARE(s.history.steps.size(), documents.size() - 1);
        QVERIFY(s.history.steps.size() > 1000);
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

    // Beyond the budget the oldest steps go, but the newest 100 always stay;
    // the rest still undo exactly.
    void oldestStepsGoBeyondTheBudget_data() {
        QTest::addColumn<int>("budgetSteps");  // steps the budget holds
        QTest::addColumn<int>("kept");
        QTest::newRow("budget of 120 steps") << 120 << 120;
        QTest::newRow("no budget: the newest 100") << 0 << 100;
    }
    void oldestStepsGoBeyondTheBudget() {
        QFETCH(int, budgetSteps);
        QFETCH(int, kept);
        AppState s = PatternedState();
        std::mt19937 random(7);
        std::vector<Document> documents{s.doc};
        for (int i = 0; i < 150; ++i) {
            QVERIFY(Record(s, i % 2 ? "Odd" : "Even", [&random](AppState& st) {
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
        QCOMPARE(StoredRows(small.doc.map), 700);
        QCOMPARE(StoredColumns(small.doc.map), 300);
        QVERIFY(UndoStep(small.history, small.doc));
        QVERIFY(small.doc == start);
        QVERIFY(RedoStep(small.history, small.doc));
        QCOMPARE(CellAt(small.doc.map, 299, 699), 1);
    }
};

QTEST_MAIN(EditHistoryTest)
#include "test_edit_history.moc"
