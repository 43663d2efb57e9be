#include <QtTest>
#include <bit>
#include <random>
#include <set>

#include "char_map_grid.h"
#include "charset_presets.h"
#include "document.h"
#include "picture_conversion.h"
#include "picture_document.h"

using namespace tilbex;

namespace {

// An RGB picture with its own storage.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 3, 0) {}
    RgbPicture View() const { return {pixels.data(), width, height, width * 3}; }
    void Set(int x, int y, Rgb c) {
        std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
    }
};

std::vector<Rgb> PaletteOf(const CharsetPreset* machine) {
    if (const MachinePalette* colours = machine ? machine->palette : nullptr)
        return {colours->colours.begin(), colours->colours.end()};
    if (machine) return {machine->paper, machine->ink};
    return {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
}

// Cells drawn as a machine's screen shows them: ink where the glyph is set.
Picture Render(const GlyphTable& glyphs, const PictureCells& cells, const std::vector<Rgb>& palette, int width,
               int height) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t cell = std::size_t(y / 8) * std::size_t(cells.cols) + std::size_t(x / 8);
            const bool ink = glyphs[std::size_t(cells.codes[cell]) * 8 + std::size_t(y % 8)] >> (7 - x % 8) & 1;
            picture.Set(x, y, palette[ink ? cells.inks[cell] : cells.papers[cell]]);
        }
    return picture;
}

GlyphTable SetTable(const CharsetPreset& set) {
    GlyphTable table{};
    std::copy(set.glyphData.begin(), set.glyphData.end(), table.begin());
    if (set.inverseFill)
        std::transform(set.glyphData.begin(), set.glyphData.end(), table.begin() + long(set.glyphData.size()),
                       [](std::uint8_t b) { return std::uint8_t(b ^ 255); });
    return table;
}

std::uint64_t Bits(const GlyphTable& table, int code) {
    std::uint64_t bits = 0;
    for (int r = 0; r < 8; ++r) bits |= std::uint64_t(table[std::size_t(code) * 8 + std::size_t(r)]) << (8 * r);
    return bits;
}

// Codes whose glyph no lower code has, nor its inverse (which the other
// colour roles draw the same), and that show both colours.
std::vector<CharCode> DistinctCodes(const CharsetPreset& set) {
    const GlyphTable table = SetTable(set);
    const int codes = std::min<int>(256, int(set.glyphData.size() / 8) * (set.inverseFill ? 2 : 1));
    std::set<std::uint64_t> seen;
    std::vector<CharCode> distinct;
    for (int code = 0; code < codes; ++code) {
        const std::uint64_t bits = Bits(table, code);
        if (bits != 0 && bits != ~0ull && !seen.count(bits) && !seen.count(~bits)) distinct.push_back(CharCode(code));
        seen.insert(bits);
    }
    return distinct;
}

// A screen of the set's codes in colours its machine can show, each cell's
// ink and paper apart.
PictureCells RandomScreen(const CharsetPreset& set, int cols, int rows, unsigned seed) {
    std::mt19937 random(seed);
    const std::vector<CharCode> codes = DistinctCodes(set);
    const MachinePalette* colours = set.palette;
    PictureCells screen;
    screen.cols = cols;
    screen.rows = rows;
    for (int c = 0; c < cols * rows; ++c) {
        screen.codes.push_back(codes[random() % codes.size()]);
        int ink = 1;
        int paper = 0;
        if (colours && colours->layout == ColourLayout::C64ColourRam) {
            paper = 6;
            do ink = int(random() % 16);
            while (ink == paper);
        } else if (colours && colours->layout == ColourLayout::SpectrumAttributes) {
            const int bright = random() % 2 ? 8 : 0;
            paper = 1 + int(random() % 7);
            do ink = 1 + int(random() % 7);
            while (ink == paper);
            ink |= bright;
            paper |= bright;
        } else if (colours) {
            paper = int(random() % 8);
            do ink = int(random() % 16);
            while (ink == paper);
        }
        screen.inks.push_back(std::uint8_t(ink));
        screen.papers.push_back(std::uint8_t(paper));
    }
    return screen;
}

PictureCells Convert(const Picture& picture, PictureWay way, const CharsetPreset* machine, int budget = 256) {
    PictureOptions options;
    options.way = way;
    options.budget = budget;
    options.machine = machine;
    options.set = way == PictureWay::Onto ? machine : nullptr;
    return ConvertPicture(picture.View(), options);
}

// Merging as plainly as it can be written: of all pairs of groups (in the
// order the cells first show them) the first two whose merging into their
// per-pixel majority adds the fewest wrong pixels are merged, until one is
// left. The wrong pixels of a mono picture whose cells are the patterns
// given, for each number of groups left.
std::vector<std::int64_t> PlainMergingWrongPixels(const std::vector<std::uint64_t>& cellPatterns) {
    struct Group {
        std::array<int, 64> ones{};
        int cells = 0;
        std::int64_t Wrong() const {
            std::int64_t wrong = 0;
            for (int b = 0; b < 64; ++b) wrong += std::min(ones[std::size_t(b)], cells - ones[std::size_t(b)]);
            return wrong;
        }
    };
    std::vector<Group> groups;
    std::map<std::uint64_t, std::size_t> index;
    for (std::uint64_t pattern : cellPatterns) {
        auto [it, added] = index.try_emplace(pattern, groups.size());
        if (added) groups.emplace_back();
        Group& group = groups[it->second];
        ++group.cells;
        for (int b = 0; b < 64; ++b) group.ones[std::size_t(b)] += int(pattern >> b & 1);
    }
    const auto merged = [](const Group& a, const Group& b) {
        Group both = a;
        both.cells += b.cells;
        for (std::size_t bit = 0; bit < 64; ++bit) both.ones[bit] += b.ones[bit];
        return both;
    };
    std::vector<std::int64_t> wrong(groups.size() + 1);
    for (;;) {
        for (const Group& group : groups) wrong[groups.size()] += group.Wrong();
        if (groups.size() == 1) break;
        std::size_t a = 0, b = 1;
        std::int64_t best = -1;
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (std::size_t j = i + 1; j < groups.size(); ++j) {
                const std::int64_t cost = merged(groups[i], groups[j]).Wrong() - groups[i].Wrong() - groups[j].Wrong();
                if (best < 0 || cost < best) best = cost, a = i, b = j;
            }
        groups[a] = merged(groups[a], groups[b]);
        groups.erase(groups.begin() + long(b));
    }
    return wrong;
}

}  // namespace

class PictureConversionTest : public QObject {
    Q_OBJECT
private slots:
    // A screen drawn from a built-in set in its machine's colours comes back
    // as the same codes, and the exact way redraws it with no wrong pixel.
    void renderedScreenComesBack_data() {
        QTest::addColumn<QString>("set");
        for (const char* name : {"c64-caps", "zx-spectrum", "ibm-pc-cga", "ibm-pc-866", "atari-xl", "zx80"})
            QTest::newRow(name) << name;
    }
    void renderedScreenComesBack() {
        QFETCH(QString, set);
        const CharsetPreset& preset = *FindPresetByName(set.toStdString());
        const PictureCells screen = RandomScreen(preset, 40, 25, 7);
        const std::vector<Rgb> palette = PaletteOf(&preset);
        const Picture picture = Render(SetTable(preset), screen, palette, 320, 200);

        const PictureCells onto = Convert(picture, PictureWay::Onto, &preset);
        QCOMPARE(onto.outcome, PictureOutcome::Converted);
        QCOMPARE(onto.wrongPixels, 0);
        QCOMPARE(onto.cols, 40);
        QCOMPARE(onto.rows, 25);
        QVERIFY(onto.codes == screen.codes);
        QVERIFY(Render(onto.glyphs, onto, palette, 320, 200).pixels == picture.pixels);

        const PictureCells exact = Convert(picture, PictureWay::Exact, &preset);
        QCOMPARE(exact.outcome, PictureOutcome::Converted);
        QCOMPARE(exact.wrongPixels, 0);
        QVERIFY(exact.glyphCount <= int(std::set(screen.codes.begin(), screen.codes.end()).size()));
        QCOMPARE(exact.glyphCount, exact.patterns);
        QVERIFY(Render(exact.glyphs, exact, palette, 320, 200).pixels == picture.pixels);
        // Codes in the order the cells first show their patterns.
        int next = 0;
        for (CharCode code : exact.codes) {
            QVERIFY(code <= next);
            if (code == next) ++next;
        }
        for (int code = exact.glyphCount; code < 256; ++code) QCOMPARE(Bits(exact.glyphs, code), 0ull);
    }

    // Cells past the picture's edge are paper and count no wrong pixel; the
    // grid is ceil(w/8) x ceil(h/8).
    void partCellsAtTheEdges() {
        Picture picture(10, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x) picture.Set(x, y, {255, 255, 255});
        const PictureCells cells = Convert(picture, PictureWay::Exact, nullptr);
        QCOMPARE(cells.cols, 2);
        QCOMPARE(cells.rows, 2);
        QCOMPARE(cells.wrongPixels, 0);
        QVERIFY(cells.codes == std::vector<CharCode>({0, 1, 2, 3}));
        QCOMPARE(cells.glyphs[1 * 8], 0xC0);   // two pixels of the right column
        QCOMPARE(cells.glyphs[2 * 8 + 1], 0);  // one row of the bottom row
        QCOMPARE(cells.glyphs[2 * 8], 0xFF);
        QCOMPARE(cells.glyphs[3 * 8], 0xC0);
        // With a budget of one, the one glyph leaves the paper past every
        // edge: the corner's two pixels, short of 62, 14 and 6 in the others.
        const PictureCells one = Convert(picture, PictureWay::Budget, nullptr, 1);
        QCOMPARE(one.glyphCount, 1);
        QCOMPARE(one.wrongPixels, 62 + 14 + 6);
        QCOMPARE(one.glyphs[0], 0xC0);
        QCOMPARE(one.glyphs[1], 0);
    }

    // Past the picture's edge every cell shows its paper, whatever glyph it
    // shares and in whichever colour roles: no strip of ink beside a dark
    // picture.
    void edgeCellsShowTheirPaperPastTheEdge_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("budget");
        for (const char* machine : {"", "zx-spectrum", "ibm-pc-cga", "c64-caps"})
            for (int budget : {1, 3, 16}) QTest::addRow("%s %d", machine, budget) << machine << budget;
    }
    void edgeCellsShowTheirPaperPastTheEdge() {
        QFETCH(QString, machine);
        QFETCH(int, budget);
        const CharsetPreset* preset = machine.isEmpty() ? nullptr : FindPresetByName(machine.toStdString());
        const std::vector<Rgb> palette = PaletteOf(preset);
        // Noise in the machine's colours, its last five columns and three
        // rows black.
        std::mt19937 random(5);
        Picture picture(61, 43);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.Set(x, y, x >= 56 || y >= 40 ? Rgb{0, 0, 0} : palette[random() % palette.size()]);
        const PictureCells cells = Convert(picture, PictureWay::Budget, preset, budget);
        QCOMPARE(cells.outcome, PictureOutcome::Converted);
        QVERIFY(cells.glyphCount <= budget);
        const Picture drawn = Render(cells.glyphs, cells, palette, 64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::size_t cell = std::size_t(y / 8 * cells.cols + x / 8);
                const std::uint8_t* p = &drawn.pixels[(std::size_t(y) * 64 + std::size_t(x)) * 3];
                const Rgb paper = palette[cells.papers[cell]];
                if (x >= 61 || y >= 43) QVERIFY((Rgb{p[0], p[1], p[2]} == paper));
                // The black corner's paper is black (the C64's is its background).
                if (x >= 56 && y >= 40 && machine != "c64-caps") QVERIFY((paper == Rgb{0, 0, 0}));
            }
    }

    // Nearest colours by squared distance, ties to the lower number; the
    // rules for each machine's two colours of a cell.
    void cellColours_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QList<int>>("pixels");  // 64 RGB values 0xRRGGBB for one cell
        QTest::addColumn<int>("ink");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("wrong");
        auto cell = [](std::initializer_list<std::pair<int, int>> runs) {
            QList<int> pixels;
            for (auto [count, rgb] : runs) pixels << QList<int>(count, rgb);
            return pixels;
        };
        QTest::newRow("mono: grey 128 is nearer white")
            << "" << cell({{32, 0x808080}, {32, 0x7F7F7F}}) << 1 << 0 << -1 << 0;
        QTest::newRow("CGA: a tie between black and blue goes to black")
            << "ibm-pc-cga" << cell({{40, 0x000055}, {24, 0xFFFF55}}) << 14 << 0 << -1 << 0;
        QTest::newRow("PC: a bright background becomes the ink")
            << "ibm-pc-cga" << cell({{40, 0xFFFF55}, {24, 0x0000AA}}) << 14 << 1 << -1 << 0;
        QTest::newRow("PC: two bright colours, the background limited to 0..7")
            << "ibm-pc-cga" << cell({{40, 0xFFFF55}, {24, 0x5555FF}}) << 14 << 1 << -1 << 24;
        QTest::newRow("Spectrum: bright when both are bright")
            << "zx-spectrum" << cell({{40, 0xFF0000}, {24, 0x00FFFF}}) << 13 << 10 << -1 << 0;
        QTest::newRow("Spectrum: black goes with bright")
            << "zx-spectrum" << cell({{40, 0xFFFFFF}, {24, 0x000000}}) << 8 << 15 << -1 << 0;
        QTest::newRow("Spectrum: bright and normal, more bright pixels")
            << "zx-spectrum" << cell({{40, 0xFF0000}, {24, 0x00CB00}}) << 12 << 10 << -1 << 24;
        QTest::newRow("Spectrum: bright and normal, more normal pixels")
            << "zx-spectrum" << cell({{24, 0xFF0000}, {40, 0x00CB00}}) << 2 << 4 << -1 << 24;
        QTest::newRow("Spectrum: a third colour is wrong")
            << "zx-spectrum" << cell({{40, 0xCB0000}, {20, 0x00CB00}, {4, 0x0000CB}}) << 4 << 2 << -1 << 4;
        QTest::newRow("C64: the background is the most common colour, the ink the next")
            << "c64-caps" << cell({{40, 0x2E2C9B}, {20, 0xFFFFFF}, {4, 0x813338}}) << 1 << 6 << 6 << 4;
    }
    void cellColours() {
        QFETCH(QString, machine);
        QFETCH(QList<int>, pixels);
        QFETCH(int, ink);
        QFETCH(int, paper);
        QFETCH(int, background);
        QFETCH(int, wrong);
        Picture picture(8, 8);
        for (int i = 0; i < 64; ++i)
            picture.Set(i % 8, i / 8,
                        {std::uint8_t(pixels[i] >> 16), std::uint8_t(pixels[i] >> 8), std::uint8_t(pixels[i])});
        const CharsetPreset* preset = machine.isEmpty() ? nullptr : FindPresetByName(machine.toStdString());
        const PictureCells cells = Convert(picture, PictureWay::Exact, preset);
        QCOMPARE(int(cells.inks[0]), ink);
        QCOMPARE(int(cells.papers[0]), paper);
        QCOMPARE(cells.background, background);
        QCOMPARE(cells.wrongPixels, wrong);
    }

    // The C64's background is the colour that leaves the fewest wrong
    // pixels, not the most common: blue fills most of one cell, but white
    // is in both.
    void c64BackgroundLeavesTheFewestWrongPixels() {
        Picture picture(16, 8);
        for (int i = 0; i < 64; ++i) {
            picture.Set(i % 8, i / 8, i < 60 ? Rgb{0x2E, 0x2C, 0x9B} : Rgb{255, 255, 255});
            picture.Set(8 + i % 8, i / 8, i < 30 ? Rgb{255, 255, 255} : i < 47 ? Rgb{0x81, 0x33, 0x38}
                                                                            : Rgb{0x56, 0xAC, 0x4D});
        }
        const PictureCells cells = Convert(picture, PictureWay::Exact, FindPresetByName("c64-caps"));
        QCOMPARE(cells.background, 1);
        QCOMPARE(cells.wrongPixels, 17);
        QCOMPARE(int(cells.inks[0]), 6);
        QCOMPARE(int(cells.inks[1]), 2);
    }

    // Noise has a pattern per cell: the exact way refuses more than 256, the
    // budget way keeps to its number and does at least as well as plain
    // merging by the wrong pixels each merge adds.
    void budgetsAndTheExactLimit() {
        std::mt19937 random(3);
        Picture picture(136, 128);  // 17 x 16 cells
        std::vector<std::uint64_t> cellPatterns(17 * 16, 0);
        // Shapes near a few base patterns, so that merging has work to do.
        const std::uint64_t bases[] = {0x00FF00FF00FF00FFull, 0x0F0F0F0F0F0F0F0Full, 0x8142241818244281ull, 0};
        for (std::size_t c = 0; c < cellPatterns.size(); ++c) {
            std::uint64_t bits = bases[random() % 4];
            for (int flips = 2 + int(random() % 6); flips > 0; --flips) bits ^= 1ull << (random() % 64);
            cellPatterns[c] = bits;
        }
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 136; ++x) {
                const bool ink = cellPatterns[std::size_t(y / 8 * 17 + x / 8)] >> (8 * (y % 8) + 7 - x % 8) & 1;
                picture.Set(x, y, ink ? Rgb{250, 240, 230} : Rgb{10, 20, 5});
            }
        const PictureCells exact = Convert(picture, PictureWay::Exact, nullptr);
        QCOMPARE(exact.outcome, PictureOutcome::TooManyPatterns);
        QVERIFY(exact.patterns > 256);

        const std::vector<std::int64_t> plain = PlainMergingWrongPixels(cellPatterns);
        for (int budget : {1, 4, 16, 64, 256}) {
            const PictureCells merged = Convert(picture, PictureWay::Budget, nullptr, budget);
            QCOMPARE(merged.outcome, PictureOutcome::Converted);
            QVERIFY(merged.glyphCount <= budget);
            QVERIFY2(merged.wrongPixels <= plain.at(budget),
                     qPrintable(QString("%1: %2 > %3").arg(budget).arg(merged.wrongPixels).arg(plain.at(budget))));
            // The count is the pixels the result draws differently.
            const Picture drawn = Render(merged.glyphs, merged, PaletteOf(nullptr), 136, 128);
            std::int64_t differing = 0;
            for (std::size_t p = 0; p < drawn.pixels.size(); p += 3)
                differing += (drawn.pixels[p] > 127) != (picture.pixels[p] > 127);
            QCOMPARE(merged.wrongPixels, differing);
        }
    }

    // A picture taken without a machine's colours leaves no colour that was
    // painted before in its cells: each draws in the document's two colours.
    void pictureWithoutColoursClearsPaintedCells() {
        Document document;
        LoadPreset(document, *FindPresetByName("zx-spectrum"));
        SetCellColour(document.map, 1, 0, {2, 6, true, false});
        Picture picture(16, 8);
        for (int y = 0; y < 8; ++y) picture.Set(y, y, {255, 255, 255});
        PutPictureInto(document, Convert(picture, PictureWay::Exact, nullptr), nullptr);
        QCOMPARE(document.map.cols, 2);
        QVERIFY(!CellPainted(document.map, 0, 0));
        QVERIFY(!CellPainted(document.map, 1, 0));
    }

    // A picture in another machine's colours takes the colours of the cells
    // it does not cover to the new palette as switching machines does.
    void pictureInOtherColoursConvertsHiddenCells() {
        Document document;
        SetVisibleSize(document.map, 40, 25);
        LoadPreset(document, *FindPresetByName("c64-caps"));
        SetCellColour(document.map, 39, 24, {2, 6, false, false});
        Picture picture(16, 8);
        for (int x = 0; x < 8; ++x) picture.Set(x, x, {203, 0, 0});
        PutPictureInto(document, Convert(picture, PictureWay::Exact, FindPresetByName("zx-spectrum")), nullptr);
        QCOMPARE(document.map.cols, 2);
        QCOMPARE(document.colourMachine, FindPresetByName("zx-spectrum"));
        // C64 red on blue is Spectrum red on blue.
        QCOMPARE(CellColourAt(document.map, 39, 24), (CellColour{2, 1, false, false}));
    }

    void refusals() {
        QCOMPARE(ConvertPicture({nullptr, 0, 8, 0}, {}).outcome, PictureOutcome::BadSize);
        std::vector<std::uint8_t> line(3 * 4097);
        QCOMPARE(ConvertPicture({line.data(), 4097, 1, 3 * 4097}, {}).outcome, PictureOutcome::BadSize);
        const Picture picture(64, 64);
        const PictureCells cancelled = ConvertPicture(picture.View(), {}, [](double) { return false; });
        QCOMPARE(cancelled.outcome, PictureOutcome::Cancelled);
    }
};

QTEST_APPLESS_MAIN(PictureConversionTest)
#include "test_picture_conversion.moc"
