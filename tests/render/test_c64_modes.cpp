// The C64's multicolour and extended-background screens: the map, the
// overview and the glyph editor compared pixel by pixel with the machine's
// own rules, and hires pictures unchanged by anything the modes keep.

#include <QRandomGenerator>
#include <QtTest>

#include "../c64_screen_rules.h"
#include "app_state.h"
#include "c64_screen.h"
#include "charset_presets.h"
#include "renderers.h"

using namespace tilbex;

namespace {

const CharsetPreset& kC64 = *FindPresetByName("c64-caps");

// A 40 x 25 C64 screen with random codes and glyphs; a quarter of the cells
// keep the machine's default colour, the others a random one 0..15.
AppState RandomScreen(quint32 seed, ScreenMode mode) {
    QRandomGenerator random(seed);
    AppState s;
    LoadPreset(s.doc, kC64);
    for (std::uint8_t& byte : s.doc.glyphs) byte = std::uint8_t(random.bounded(256));
    SetVisibleSize(s.doc.map, 40, 25);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 40; ++x) {
            SetCell(s.doc.map, x, y, std::int32_t(random.bounded(256)));
            if (random.bounded(4) != 0)
                SetCellColour(s.doc.map, x, y, CellColour{std::uint8_t(random.bounded(16)), 0, false, false});
        }
    s.doc.mode = mode;
    s.doc.background = 0;
    s.doc.sharedColours = {7, 10, 13};
    return s;
}

// The document's screen as the machine's rules draw it.
QImage Expected(const AppState& s, int zoom) {
    std::vector<std::uint8_t> codes;
    std::vector<std::uint8_t> colours;
    for (int y = 0; y < s.doc.map.rows; ++y)
        for (int x = 0; x < s.doc.map.cols; ++x) {
            codes.push_back(std::uint8_t(CellAt(s.doc.map, x, y)));
            colours.push_back(CellPainted(s.doc.map, x, y) ? CellColourAt(s.doc.map, x, y).ink : 14);
        }
    const auto mode = s.doc.mode == ScreenMode::Multicolour          ? c64rules::Mode::Multicolour
                      : s.doc.mode == ScreenMode::ExtendedBackground ? c64rules::Mode::Extended
                                                                     : c64rules::Mode::Hires;
    const int background = s.doc.background == kDefaultBackground ? 6 : s.doc.background;
    const c64rules::Screen screen{s.doc.glyphs.data(),
                                  codes.data(),
                                  colours.data(),
                                  s.doc.map.cols,
                                  s.doc.map.rows,
                                  mode,
                                  {background, s.doc.sharedColours[0], s.doc.sharedColours[1], s.doc.sharedColours[2]}};
    return c64rules::Picture(screen, zoom);
}

QImage Map(const AppState& s, MapPictureMemory* memory = nullptr, QImage picture = {}) {
    if (picture.isNull()) {
        picture = QImage(40 * 8 * s.mapZoom, 25 * 8 * s.mapZoom, QImage::Format_RGB32);
        picture.fill(qRgb(12, 34, 56));
    }
    DrawCharMap(s, picture, memory);
    return picture;
}

QRgb Px(int colour) {
    const Rgb rgb = kC64Palette.colours[std::size_t(colour)];
    return qRgb(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

class C64ModesTest : public QObject {
    Q_OBJECT

private slots:
    void mapDrawsAsTheMachine_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("zoom");
        QTest::newRow("multicolour 1x") << int(ScreenMode::Multicolour) << 1;
        QTest::newRow("multicolour 3x") << int(ScreenMode::Multicolour) << 3;
        QTest::newRow("extended 1x") << int(ScreenMode::ExtendedBackground) << 1;
        QTest::newRow("extended 4x") << int(ScreenMode::ExtendedBackground) << 4;
    }
    void mapDrawsAsTheMachine() {
        QFETCH(int, mode);
        QFETCH(int, zoom);
        AppState s = RandomScreen(std::uint32_t(mode * 10 + zoom), ScreenMode(mode));
        s.mapZoom = zoom;
        QCOMPARE(Map(s), Expected(s, zoom));
        // A picture whose edges cut cells shows their parts.
        QImage cut(8 * 7 * zoom + 3, 8 * 4 * zoom + 5, QImage::Format_RGB32);
        DrawCharMap(s, cut);
        QCOMPARE(cut, Expected(s, zoom).copy(cut.rect()));
    }

    // A picture drawn with memory follows every change as a fresh drawing
    // does: a glyph, a cell's colour, a register, the mode itself.
    void drawingWithMemoryFollowsEveryChange() {
        AppState s = RandomScreen(5, ScreenMode::Multicolour);
        MapPictureMemory memory;
        QImage picture = Map(s, &memory);
        const std::vector<std::function<void(AppState&)>> changes{
            [](AppState& a) { a.doc.glyphs[8 * CellAt(a.doc.map, 3, 3)] ^= 0x5a; },
            [](AppState& a) {
                SetCellColour(a.doc.map, 4, 4, CellColour{9, 0, false, false});
            },
            [](AppState& a) { a.doc.sharedColours[1] = 4; },
            [](AppState& a) { a.doc.background = 11; },
            [](AppState& a) { a.doc.mode = ScreenMode::ExtendedBackground; },
            [](AppState& a) { a.doc.sharedColours[2] = 15; },
            [](AppState& a) { a.doc.mode = ScreenMode::Hires; },
        };
        for (const auto& change : changes) {
            change(s);
            picture = Map(s, &memory, picture);
            QCOMPARE(picture, Map(s));
        }
    }

    // In Hires, and on a machine without the modes, the registers and the
    // mode kept in the document change no pixel of any view.
    void hiresPicturesAreUnchanged() {
        for (const char* name : {"c64-caps", "zx-spectrum"}) {
            AppState plain = RandomScreen(9, ScreenMode::Hires);
            LoadPreset(plain.doc, *FindPresetByName(name));
            AppState moded = plain;
            moded.doc.sharedColours = {1, 1, 1};
            if (std::string_view(name) != "c64-caps") moded.doc.mode = ScreenMode::Multicolour;
            QCOMPARE(Map(moded), Map(plain));
            QImage a(256, 256, QImage::Format_RGB32);
            QImage b(256, 256, QImage::Format_RGB32);
            DrawOverviewImage(plain, a);
            DrawOverviewImage(moded, b);
            QCOMPARE(b, a);
            DrawGlyphEditor(plain, a);
            DrawGlyphEditor(moded, b);
            QCOMPARE(b, a);
        }
    }

    // In Multicolour mode the overview and the glyph editor show each glyph
    // as a cell in the paint colour: pairs for 8..15, hires for 0..7.
    void glyphViewsShowThePaintColour_data() {
        QTest::addColumn<int>("ink");
        QTest::newRow("multicolour red") << 10;
        QTest::newRow("hires yellow") << 7;
        QTest::newRow("default, multicolour blue") << -1;
    }
    void glyphViewsShowThePaintColour() {
        QFETCH(int, ink);
        AppState s = RandomScreen(11, ScreenMode::Multicolour);
        if (ink >= 0) ChooseInk(s.paint, s.doc, ink);
        const int k = ink >= 0 ? ink : 14;
        s.cursor.code = 77;
        const auto pixel = [&](int code, int row, int column) {
            const int byte = s.doc.glyphs[std::size_t(code * 8 + row)];
            if (k < 8) return (byte >> (7 - column)) & 1 ? k : 0;
            const int pair = (byte >> (6 - 2 * (column / 2))) & 3;
            return pair == 3 ? k & 7 : std::array{0, 7, 10}[std::size_t(pair)];
        };
        QImage overview(256, 256, QImage::Format_RGB32);
        DrawOverviewImage(s, overview);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                QCOMPARE(overview.pixel(x, y), Px(pixel((y / 16) * 16 + x / 16, (y % 16) / 2, (x % 16) / 2)));
        QImage editor(128, 128, QImage::Format_RGB32);
        DrawGlyphEditor(s, editor);
        for (int y = 1; y < 128; ++y)
            for (int x = 1; x < 128; ++x)
                if (x % 16 != 0 && y % 16 != 0)
                    QCOMPARE(editor.pixel(x, y), x % 16 == 15 || y % 16 == 15 ? Px(0) : Px(pixel(77, y / 16, x / 16)));
    }
};

QTEST_GUILESS_MAIN(C64ModesTest)
#include "test_c64_modes.moc"
