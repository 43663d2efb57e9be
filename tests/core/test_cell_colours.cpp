#include <QtTest>

#include "app_state.h"
#include "cell_colours.h"
#include "charset_presets.h"
#include "paint_colour.h"

using namespace tilbex;

Q_DECLARE_METATYPE(CellColour)

namespace {

const CharsetPreset& Machine(const char* name) { return *FindPresetByName(name); }

Rgb Hex(std::uint32_t hex) { return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex)}; }

}  // namespace

class CellColoursTest : public QObject {
    Q_OBJECT
private slots:
    // Each colour machine's palette, and its default colour is the built-in
    // set's paper and ink, so an unpainted map looks as it always did.
    void palettesAndDefaults_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("index");
        QTest::addColumn<std::uint32_t>("rgb");
        QTest::addColumn<QString>("name");
        QTest::newRow("C64 black") << "c64-caps" << 0 << 0x000000u << "black";
        QTest::newRow("C64 red") << "c64-caps" << 2 << 0x813338u << "red";
        QTest::newRow("C64 blue, the preset paper") << "c64-caps" << 6 << 0x2E2C9Bu << "blue";
        QTest::newRow("C64 light blue, the preset ink") << "c64-caps" << 14 << 0x706DEBu << "light blue";
        QTest::newRow("C64 light grey") << "c64-caps" << 15 << 0xB2B2B2u << "light grey";
        QTest::newRow("Spectrum white, the preset paper") << "zx-spectrum" << 7 << 0xCBCBCBu << "white";
        QTest::newRow("Spectrum red") << "zx-spectrum" << 2 << 0xCB0000u << "red";
        QTest::newRow("Spectrum bright cyan") << "zx-spectrum" << 13 << 0x00FFFFu << "";
        QTest::newRow("CGA brown") << "ibm-pc-cga" << 6 << 0xAA5500u << "brown";
        QTest::newRow("CGA light blue") << "ibm-pc-cga" << 9 << 0x5555FFu << "light blue";
        QTest::newRow("866 white") << "ibm-pc-866" << 15 << 0xFFFFFFu << "white";
    }
    void palettesAndDefaults() {
        QFETCH(QString, machine);
        QFETCH(int, index);
        QFETCH(std::uint32_t, rgb);
        QFETCH(QString, name);
        const CharsetPreset& preset = Machine(qPrintable(machine));
        const MachinePalette& palette = *preset.palette;
        QCOMPARE(palette.colours[std::size_t(index)], Hex(rgb));
        if (!name.isEmpty()) QCOMPARE(QString::fromUtf8(palette.names[std::size_t(index)]), name);
        const CellColour defaults = DefaultCellColour(palette, kDefaultBackground);
        QCOMPARE(InkRgb(palette, defaults), preset.ink);
        QCOMPARE(PaperRgb(palette, defaults, kDefaultBackground), preset.paper);
    }

    // The nearest colour by squared RGB distance; of two as near the lower
    // number wins (the Spectrum's black is 0 and 8).
    void nearestTiesToTheLowerNumber() {
        const std::vector<Rgb> colours{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 0, 0}};
        QCOMPARE(NearestColour(colours, {50, 0, 0}), 0);
        QCOMPARE(NearestColour(colours, {51, 0, 0}), 1);
        QCOMPARE(NearestColour(colours, {100, 0, 0}), 1);
        QCOMPARE(NearestPaletteIndex(kSpectrumPalette, {0, 0, 0}), 0);
        QCOMPARE(NearestPaletteIndex(kSpectrumPalette, {255, 255, 255}), 15);
        QCOMPARE(NearestPaletteIndex(kSpectrumPalette, {255, 255, 255}, 8), 7);
    }

    // Each machine's colour byte read and written back; a byte its layout has
    // no colour for is none of the machine's.
    void colourBytesBothWays_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("byte");
        QTest::addColumn<CellColour>("colour");
        QTest::addColumn<bool>("ofMachine");
        QTest::newRow("C64 light blue") << "c64-caps" << 14 << CellColour{14, 6, false, false} << true;
        QTest::newRow("C64 above 15") << "c64-caps" << 0x1E << CellColour{14, 6, false, false} << false;
        QTest::newRow("Spectrum flash bright red on yellow")
            << "zx-spectrum" << (128 | 64 | 6 << 3 | 2) << CellColour{2, 6, true, true} << true;
        QTest::newRow("CGA blinking yellow on blue") << "ibm-pc-cga" << 0x9E << CellColour{14, 1, false, true} << true;
    }
    void colourBytesBothWays() {
        QFETCH(QString, machine);
        QFETCH(int, byte);
        QFETCH(CellColour, colour);
        QFETCH(bool, ofMachine);
        const MachinePalette& palette = *Machine(qPrintable(machine)).palette;
        QCOMPARE(ColourOfByte(palette, std::uint8_t(byte)), colour);
        QCOMPARE(IsColourByteOf(palette, std::uint8_t(byte)), ofMachine);
        QVERIFY(IsColourOf(palette, colour));
        if (ofMachine) QCOMPARE(int(ColourByte(palette, colour)), byte);
    }

    void onePairMachinesHaveNoPalette() {
        for (const char* name : {"zx80", "jupiter-ace", "atari-xl", "microsha"}) QVERIFY(!Machine(name).palette);
    }

    // Switching machines takes each painted colour to the nearest of the
    // new palette; cells holding the default stay so.
    void switchingTakesTheNearestColours_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<CellColour>("painted");
        QTest::addColumn<QString>("to");
        QTest::addColumn<CellColour>("expected");
        // Red 813338 is nearest Spectrum red; the C64 paper, blue 2E2C9B,
        // Spectrum blue, both at normal brightness.
        QTest::newRow("C64 red to Spectrum")
            << "c64-caps" << CellColour{2, 0, false, false} << "zx-spectrum" << CellColour{2, 1, false, false};
        // White on blue: bright white and bright blue lie nearer together
        // than white 203 and blue 203.
        QTest::newRow("C64 white to Spectrum, bright")
            << "c64-caps" << CellColour{1, 0, false, false} << "zx-spectrum" << CellColour{7, 1, true, false};
        QTest::newRow("Spectrum bright red on yellow to CGA")
            << "zx-spectrum" << CellColour{2, 6, true, true} << "ibm-pc-cga" << CellColour{4, 6, false, true};
        QTest::newRow("CGA yellow on blue to C64")
            << "ibm-pc-cga" << CellColour{14, 1, false, false} << "c64-caps" << CellColour{7, 6, false, false};
        QTest::newRow("CGA to 866, the same palette")
            << "ibm-pc-cga" << CellColour{13, 5, false, true} << "ibm-pc-866" << CellColour{13, 5, false, true};
    }
    void switchingTakesTheNearestColours() {
        QFETCH(QString, from);
        QFETCH(CellColour, painted);
        QFETCH(QString, to);
        QFETCH(CellColour, expected);
        Document doc;
        SetVisibleSize(doc.map, 40, 24);
        LoadPreset(doc, Machine(qPrintable(from)));
        SetCellColour(doc.map, 3, 4, painted);
        LoadPreset(doc, Machine(qPrintable(to)));
        QVERIFY(CellPainted(doc.map, 3, 4));
        QCOMPARE(CellColourAt(doc.map, 3, 4), expected);
        QVERIFY(!CellPainted(doc.map, 4, 4));
    }

    // A machine with one colour pair shows every cell in its pair and
    // leaves the colours for the next machine with a palette.
    void onePairMachineKeepsTheColours() {
        Document doc;
        LoadPreset(doc, Machine("c64-caps"));
        SetCellColour(doc.map, 0, 0, {2, 0, false, false});
        doc.background = 0;
        LoadPreset(doc, Machine("zx80"));
        QVERIFY(!ShownPalette(doc));
        QCOMPARE(DefaultCellColours(doc), (ViewColors{Machine("zx80").paper, Machine("zx80").ink}));
        LoadPreset(doc, Machine("c64-caps"));
        QCOMPARE(CellColourAt(doc.map, 0, 0), (CellColour{2, 0, false, false}));
        QCOMPARE(doc.background, 0);
        QCOMPARE(DefaultCellColours(doc).paper, Hex(0x000000));
    }

    // Ctrl and Alt digits and the menus choose within the machine's inks
    // and papers; the C64's paper is its background, no cell colour.
    void choosingColours() {
        AppState s;
        QVERIFY(!ChooseInk(s.paint, s.doc, 2));  // no machine, no colours
        LoadPreset(s.doc, Machine("zx-spectrum"));
        QVERIFY(!ChooseInk(s.paint, s.doc, 8));
        QVERIFY(ChooseInk(s.paint, s.doc, 2));
        QVERIFY(ChooseCellPaper(s.paint, s.doc, 6));
        ChooseBright(s.paint, s.doc, true);
        QCOMPARE(*s.paint.chosen, (CellColour{2, 6, true, false}));
        const CellPaint paint = CurrentPaint(s.paint, s.doc, s.cursor.code);
        QVERIFY(paint.colour && paint.writeCode);
        s.paint.colourOnly = true;
        QVERIFY(!CurrentPaint(s.paint, s.doc, s.cursor.code).writeCode);
        AppState c64;
        LoadPreset(c64.doc, Machine("c64-caps"));
        QVERIFY(!ChooseCellPaper(c64.paint, c64.doc, 0));
        QVERIFY(ChooseInk(c64.paint, c64.doc, 15));
        QCOMPARE(*c64.paint.chosen, (CellColour{15, 6, false, false}));
    }
};

QTEST_APPLESS_MAIN(CellColoursTest)
#include "test_cell_colours.moc"
