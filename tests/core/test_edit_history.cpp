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
    for (std::size_t i = 0; i < s.doc.map.cells.size(); ++i) s.doc.map.cells[i] = std::int32_t(i % 131);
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
        QTest::newRow("first cell") << Change([](AppState& s) { s.doc.map.cells.front() = 255; });
        QTest::newRow("last hidden cell") << Change([](AppState& s) { s.doc.map.cells.back() = 77; });
        QTest::newRow("every cell") << Change([](AppState& s) { s.doc.map.cells.fill(200); });
        QTest::newRow("scattered bytes, gaps of 1 to 5") << Change([](AppState& s) {
            for (int i = 3, gap = 1; i < kTableBytes; i += gap, gap = gap % 5 + 1) s.doc.glyphs[i] ^= 0x5a;
        });
        QTest::newRow("glyph end, colours and cell start together") << Change([](AppState& s) {
            s.doc.glyphs[kTableBytes - 1] ^= 1;
            s.doc.colors.paper.red ^= 1;
            s.doc.colors.ink.blue ^= 1;
            s.doc.map.cells[0] ^= 1;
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
        QVERIFY(!CloseEdit(s.history, s.doc));                                    // nothing open
    }

    void newStepDropsTheRedoSteps() {
        AppState s = PatternedState();
        const Document start = s.doc;
        for (int i = 0; i < 3; ++i) QVERIFY(Record(s, "Invert", [i](AppState& st) { st.doc.glyphs[i] ^= 255; }));
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(UndoStep(s.history, s.doc));
        QVERIFY(Record(s, "Fill map with current char", [](AppState& st) { st.doc.map.cells.fill(3); }));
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
                    st.doc.map.cells[uniform(0, int(st.doc.map.cells.size()) - 1)] = uniform(0, 255);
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

    // Beyond the budget the oldest steps go; the rest still undo exactly.
    void oldestStepsGoBeyondTheBudget() {
        AppState s = PatternedState();
        // Each step rewrites the whole table: one run of 2 x 2048 bytes.
        constexpr std::size_t kStepBytes = sizeof(EditStep) + 4 + 2 * kTableBytes;
        s.history.maxBytes = 3 * kStepBytes + 10;
        std::vector<Document> documents{s.doc};
        for (int i = 0; i < 5; ++i) {
            QVERIFY(Record(s, i % 2 ? "Odd" : "Even", [i](AppState& st) { st.doc.glyphs.fill(std::uint8_t(i + 1)); }));
            documents.push_back(s.doc);
        }
        QCOMPARE(s.history.steps.size(), std::size_t(3));
        for (int i = 4; i >= 2; --i) {
            QCOMPARE(UndoName(s.history), std::string_view(i % 2 ? "Odd" : "Even"));
            QVERIFY(UndoStep(s.history, s.doc));
            QVERIFY(s.doc == documents[i]);
        }
        QVERIFY(!UndoStep(s.history, s.doc));
        QCOMPARE(HistoryBytes(s.history), 3 * kStepBytes);
    }
};

QTEST_MAIN(EditHistoryTest)
#include "test_edit_history.moc"
