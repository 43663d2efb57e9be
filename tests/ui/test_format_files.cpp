/*
 * Drives the editor's window to bring font files in and to write them out again. The tests give
 * the scripted dialogs a file name and a filter, or send a drop, run a menu command and compare
 * the glyph table, the canvas, the messages or the written file with what they expect. An answer
 * has to be set before the command that asks for it. The tests share a fixture pointer and a
 * temporary directory; init() renews the one and empties the other, so no test builds on another's
 * files or state.
 */
#include <QCheckBox>
#include <QDir>
#include <QSlider>
#include <QTemporaryDir>

#include "editor_fixture.h"
#include "export_items.h"
#include "file_fixtures.h"
#include "format_file.h"
#include "gzip_data.h"
#include "last_directory.h"
#include "renderers.h"

using namespace tilbex;

Q_DECLARE_METATYPE(GlyphTable)

namespace {

// A view, not a copy: the array has to outlive the span. A temporary, as in Span(ReadBytes(path)),
// lasts until the end of the full expression, so it may be passed to a call but not kept in a
// variable.
std::span<const std::uint8_t> Span(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// Copies the bytes, so unlike Span() the result may outlive its argument, and passing a writer's
// temporary result is fine.
QByteArray ToBytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())};
}

// The id has to be one the format table knows, because the pointer found is dereferenced at once.
const FontFormat& Format(const char* id) { return *FindFontFormat(id); }

// The same seed gives the same table again. Data functions and test functions rely on this: both
// build the glyphs from the seed instead of passing the table through a column, so their seeds
// have to agree (11 for opening, 5 for dropping).
GlyphTable RandomGlyphs(quint32 seed) {
    QRandomGenerator random(seed);
    GlyphTable glyphs;
    FillRandom(glyphs, random);
    return glyphs;
}

// The table with bytes placed from glyph code on, cut at glyph 255.
GlyphTable PlacedAt(GlyphTable glyphs, int code, const QByteArray& bytes) {
    // The table is 256 glyphs of 8 bytes, 2048 in all. From code 16 there is room for 2048 - 128 =
    // 1920 bytes, so a full font loses its last 16 glyphs. A run of 100 bytes fits: it replaces
    // glyphs 16 to 27 and the first four rows of glyph 28.
    const int count = int(std::min<qsizetype>(bytes.size(), 2048 - 8 * code));
    std::copy_n(bytes.constData(), count, glyphs.begin() + 8 * code);
    return glyphs;
}

// The character set canvas as it must look for the state: the overview of
// its glyphs with the cursor marker.
QImage ExpectedOverview(const AppState& state) {
    QImage picture(256, 256, QImage::Format_RGB32);
    DrawOverviewImage(state, picture);
    // The marker goes on after the overview, which would otherwise paint over it.
    DrawCursorMarker(state.cursor, picture);
    return picture;
}

constexpr int kFirstFormatFilter = 2;  // after "Font" and "Character map"

// The index of a format's entry in the Open dialog's filter list. It is looked up by id in the
// order OpenFormats() gives, so the tests keep working when formats are added or reordered; the
// first format has index 2. An id that is not offered gives -1.
int OpenFilter(const char* id) {
    const std::vector<const FontFormat*> formats = OpenFormats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i]->id == id) return kFirstFormatFilter + int(i);
    return -1;
}

}  // namespace

// Runs the tests against a new editor for each data row, while the temporary directory lives as
// long as the test object. The helpers use f_, so they may be called only between init() and
// cleanup().
class FormatFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;
    // Shared by all tests of the run and removed with the test object. init() deletes the plain
    // files in it.
    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Code 16 is current and the ZX Spectrum set loaded, so that every
    // glyph before and after an import is known.
    void StartAtCode16() {
        f_->choose(CharsetItem("zx-spectrum"));
        // Cells are addressed as column and row with 16 codes to a row, so column 0 of row 1 is
        // code 16. The click comes after the set is loaded, and the check below confirms where the
        // cursor ended up.
        Click(f_->charsetCanvas(), CellCentre(0, 1));
        QCOMPARE(int(f_->state.cursor.code), 16);
    }

    // Checks that an import can be taken back as a whole: the newest undo step bears the given
    // name, and undoing once restores the complete table and its picture. An import spread over
    // several steps would leave part of its glyphs behind. This changes the document, so call it
    // after the imported glyphs have been compared. A failed comparison in here returns from this
    // helper alone; the caller goes on.
    void CheckOneUndoStep(const char* name, const GlyphTable& before) {
        QCOMPARE(QString::fromUtf8(UndoName(f_->state.history).data()), QString::fromLatin1(name));
        f_->choose(CommandId::Undo);
        QCOMPARE(f_->state.doc.glyphs, before);
        QCOMPARE(f_->charsetCanvas().picture(), ExpectedOverview(f_->state));
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        // The export tests compare the directory's whole file list with one expected name, so a
        // file left by an earlier row would make them fail.
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) QVERIFY(QFile::remove(Path(name)));
        f_ = std::make_unique<EditorFixture>();
    }
    // Qt Test calls this after each data row, also after a failed one, so the old editor is gone
    // before init() creates the next.
    void cleanup() { f_.reset(); }

    // The format table gives each Export item its number, its text and the
    // formats it offers: one per format that writes glyphs (but the raw
    // font, which Save writes), named as the format is, and one per map
    // item.
    void exportItemsComeFromTheFormatTable() {
        QStringList items;
        for (const ExportItem& item : ExportItems()) {
            QStringList ids;
            // The id is passed with its length, so the conversion does not look for a terminating
            // zero.
            for (const FontFormat* format : item.formats) ids << QString::fromUtf8(format->id.data(), format->id.size());
            const QAction* action = FindMenuAction(*f_->mainWindow().menuBar(), item.command);
            QVERIFY(action);
            QCOMPARE(action->text(), item.text);
            // Packs an item into one line that is easy to compare. The first arg() fills %1 with
            // the number; the second fills %2 and %3 together, as in "129 map ca65 acme z80".
            items << QStringLiteral("%1 %2 %3").arg(int(item.command)).arg(item.map ? "map" : "glyphs", ids.join(' '));
        }
        // The list fixes the order of the items as well as their numbers. Item 129 is the one with
        // several formats, and its order ca65, acme, z80 is what the filter indexes 0, 1 and 2 in
        // exportWritesTheMap_data() refer to.
        QCOMPARE(items, (QStringList{"120 glyphs psf", "121 glyphs bdf", "122 glyphs png", "123 glyphs c",
                                     "124 glyphs ca65", "125 glyphs acme", "126 glyphs z80", "127 map png",
                                     "128 map c", "129 map ca65 acme z80", "160 glyphs 64c",
                                     "161 glyphs ttf", "162 glyphs otb"}));
    }

    // The filter chosen decides the format, whatever the name; PSF, PNG and
    // .64c go to the current code and on, BDF glyphs to their own codes.
    void openReadsByTheChosenFilter_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("placed");  // the bytes that go to code 16 on; empty: own codes
        // The seed has to match the one in openReadsByTheChosenFilter(), which rebuilds this table
        // for the rows whose placed column is empty.
        const GlyphTable glyphs = RandomGlyphs(11);
        const QByteArray table = TableBytes(glyphs);
        WriteOptions gzip;
        gzip.gzip = true;
        QTest::newRow("PSF") << "psf"
                             << "font.psf.gz" << ToBytes(WriteFont(Format("psf"), glyphs, gzip)) << table;
        // The name ends in .fnt, yet the BDF reader has to be used because its filter is chosen.
        // The placed column stays empty: all 256 glyphs name their own codes, so the result is the
        // whole table and not a part of it from code 16 on.
        QTest::newRow("BDF") << "bdf"
                             << "font.fnt" << ToBytes(Format("bdf").write(glyphs, {})) << QByteArray();
        QTest::newRow("BDF in gzip") << "bdf"
                                     << "font.bdf.gz" << ToBytes(Gzip(Format("bdf").write(glyphs, {}))) << QByteArray();
        WriteOptions colors;
        colors.colors = ViewColors{{203, 203, 203}, {0, 0, 0}};  // the ZX Spectrum's
        QTest::newRow("PNG") << "png"
                             << "sheet.png" << ToBytes(Format("png").write(glyphs, colors)) << table;
        // The first two bytes are the load address, $3800 with the low byte first, and must not
        // reach the glyphs: of the 102 bytes in the file 100 are placed. The explicit length 2 is
        // needed because a C string would end at the leading zero.
        QTest::newRow("64c") << "64c"
                             << "font.prg" << QByteArray("\x00\x38", 2) + table.left(100) << table.left(100);
    }
    void openReadsByTheChosenFilter() {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, placed);
        StartAtCode16();
        // Taken after StartAtCode16(), which loads a set itself. Taken earlier, it would hold
        // glyphs that undoing the import does not bring back.
        const GlyphTable before = f_->state.doc.glyphs;
        QVERIFY(WriteBytes(Path(name), file));
        f_->dialogs.AnswerWith(Path(name), OpenFilter(qPrintable(id)));
        f_->choose(CommandId::Open);
        QCOMPARE(f_->dialogs.messages, QList<ScriptedDialogs::Message>());
        // With bytes to place, the glyphs before code 16 and those after the run keep their old
        // values, so a reader that clears the rest of the table fails here.
        const GlyphTable expected = placed.isEmpty() ? RandomGlyphs(11) : PlacedAt(before, 16, placed);
        QCOMPARE(f_->state.doc.glyphs, expected);
        QCOMPARE(f_->charsetCanvas().picture(), ExpectedOverview(f_->state));
        // The directory is remembered with a trailing slash, which QTemporaryDir::path() does not
        // have.
        QCOMPARE(LastDirectory(f_->state), dir_.path() + QLatin1Char('/'));
        CheckOneUndoStep("Open font", before);
    }

    // The Open dialog's PSF filter on a real 8x8 console font of Debian.
    void openReadsAConsoleFont() {
        const QString path = QStringLiteral("/usr/share/consolefonts/Lat15-VGA8.psf.gz");
        if (!QFile::exists(path)) QSKIP("Lat15-VGA8.psf.gz is not installed (package console-setup-linux)");
        // StartAtCode16() is left out on purpose of the whole-table comparison below: the import
        // starts at code 0, so no glyph is cut off at the end.
        f_->dialogs.AnswerWith(path, OpenFilter("psf"));
        f_->choose(CommandId::Open);
        QVERIFY(f_->dialogs.messages.isEmpty());
        // The expected glyphs come from the same reader the editor uses, so this comparison covers
        // the way from the dialog to the table. The letter below, written out by hand, checks the
        // reading itself.
        const ReadResult font = ReadFont(Format("psf"), Span(ReadBytes(path)), {});
        QCOMPARE(TableBytes(f_->state.doc.glyphs), ToBytes(font.glyphs.bytes));
        // Lat15 has the letters at their ASCII codes.
        QCOMPARE(TableBytes(f_->state.doc.glyphs, 8 * 'A', 8), QByteArray("\x38\x6c\xc6\xfe\xc6\xc6\xc6\x00", 8));
        QCOMPARE(f_->charsetCanvas().picture(), ExpectedOverview(f_->state));
    }

    // X11's own 5x8 font, as Debian installs it: through the Open dialog's
    // PCF filter, and dropped under any name. Its glyphs go to their own
    // codes, in the top left of the cell.
    void openAndDropReadAnX11Font() {
        const QString path = QStringLiteral("/usr/share/fonts/X11/misc/5x8.pcf.gz");
        if (!QFile::exists(path)) QSKIP("5x8.pcf.gz is not installed (package xfonts-base)");
        // The rows of the letter, leftmost pixel in the highest bit: 0x60 is .##. and 0x90 is
        // #..#, with the rest of the cell empty. The length is given because the first byte is
        // zero.
        const QByteArray letterA("\x00\x60\x90\x90\xf0\x90\x90\x00", 8);
        // Code 16 is current, but the letter is looked for at code 65: a font that brings its own
        // codes must not be moved to the cursor.
        StartAtCode16();
        const GlyphTable before = f_->state.doc.glyphs;
        f_->dialogs.AnswerWith(path, OpenFilter("pcf"));
        f_->choose(CommandId::Open);
        QVERIFY(f_->dialogs.messages.isEmpty());
        QCOMPARE(TableBytes(f_->state.doc.glyphs, 8 * 'A', 8), letterA);
        // Kept before CheckOneUndoStep() takes the import back. The drop below then starts from
        // the same glyphs as the Open command did and has to arrive at this same table.
        const GlyphTable opened = f_->state.doc.glyphs;
        QCOMPARE(f_->charsetCanvas().picture(), ExpectedOverview(f_->state));
        CheckOneUndoStep("Open font", before);

        const QString copy = Path(QStringLiteral("x11.fnt"));
        QVERIFY(WriteBytes(copy, ReadBytes(path)));
        SendDrop(f_->charsetCanvas(), {QUrl::fromLocalFile(copy)});
        // QTRY_COMPARE runs the event loop until the values match or its time is up, so it does
        // not matter whether the drop is handled before or after SendDrop() returns.
        QTRY_COMPARE(f_->state.doc.glyphs, opened);
        QVERIFY(f_->dialogs.messages.isEmpty());
    }

    void openRefusesWhatTheFormatCannotRead_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("file");  // nothing written when empty
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // A PSF1 header: the two magic bytes, mode 0 for 256 glyphs, and 16 bytes to a glyph. The
        // 256 * 16 bytes after it make the file complete, so the height is the one thing to object
        // to.
        QByteArray tall("\x36\x04\x00\x10", 4);
        tall.append(QByteArray(256 * 16, '\x7e'));
        QTest::newRow("PSF 8x16") << "psf" << tall << "PC Screen Font"
                                  << "The glyphs are 8x16 pixels; only glyphs up to 8x8 can be read.";
        // Both faults are present here, too few bytes and too tall glyphs. The expected message is
        // the one about the size, so the height has to be judged before the length.
        QTest::newRow("PSF cut short") << "psf" << tall.left(1000) << "PC Screen Font"
                                       << "The glyphs are 8x16 pixels; only glyphs up to 8x8 can be read.";
        QTest::newRow("raw font as PSF") << "psf" << QByteArray(768, '\x18') << "PC Screen Font"
                                         << "Not a PC Screen Font: the file starts with neither the PSF1 magic 36 "
                                            "04 nor the PSF2 magic 72 B5 4A 86.";
        // BITMAP is the sixth line, which is the one the message names. The text stops there,
        // without rows or ENDCHAR, so the glyph has to be refused before its bitmap is read.
        QTest::newRow("BDF of 8x16") << "bdf"
                                     << QByteArray(
                                            "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTCHAR A\n"
                                            "ENCODING 65\nBBX 8 16 0 -4\nBITMAP\n")
                                     << "BDF font"
                                     << "Line 6: glyph 65 (BBX 8 16 0 -4) does not fit the 8x8 cell at the font's "
                                        "bounding box.";
        QTest::newRow("text as PNG") << "png" << QByteArray("hello") << "PNG sheet"
                                     << "Not a PNG image: the file does not start with the PNG signature.";
        QTest::newRow("64c of one byte") << "64c" << QByteArray(1, '\x01') << "C64 font with load address"
                                         << "The file is too short to hold a two-byte load address.";
        // The empty column means that no file is written. The path then leads nowhere, because
        // init() has emptied the directory.
        QTest::newRow("missing file") << "psf" << QByteArray() << "PC Screen Font"
                                      << "The file cannot be read.";
    }
    void openRefusesWhatTheFormatCannotRead() {
        QFETCH(QString, id);
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        QFETCH(QString, text);
        StartAtCode16();
        const GlyphTable before = f_->state.doc.glyphs;
        // Loading the set may have added steps of its own, so the count is compared with this one
        // and not with zero.
        const std::size_t steps = f_->state.history.steps.size();
        const QString path = Path(QStringLiteral("bad"));
        if (!file.isEmpty()) QVERIFY(WriteBytes(path, file));
        f_->dialogs.AnswerWith(path, OpenFilter(qPrintable(id)));
        f_->choose(CommandId::Open);
        // Comparing the whole list also shows that there was one message and no more. The path
        // follows the reason on a line of its own.
        QCOMPARE(f_->dialogs.messages, (QList<ScriptedDialogs::Message>{{title, text + QLatin1Char('\n') + path}}));
        QCOMPARE(f_->state.doc.glyphs, before);
        QCOMPARE(f_->state.history.steps.size(), steps);
    }

    // A file larger than any font is refused before it is read.
    void openRefusesHugeFiles() {
        QFile file(Path(QStringLiteral("huge.png")));
        // One byte over the limit: 64 * 1048576 + 1 = 67108865. resize() sets the length without
        // the test having to produce that much data.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize((qint64{64} << 20) + 1));
        file.close();
        f_->dialogs.AnswerWith(file.fileName(), OpenFilter("png"));
        f_->choose(CommandId::Open);
        QCOMPARE(f_->dialogs.messages,
                 (QList<ScriptedDialogs::Message>{
                     {QStringLiteral("PNG sheet"), QStringLiteral("The file is larger than 64 MiB, more than any font "
                                                                  "takes.\n") +
                                                       file.fileName()}}));
    }

    // What is dropped is read by its contents; a file that shows no format
    // loads as a raw font exactly as before.
    void dropReadsFormatsByTheirContents_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("placed");  // the bytes that go to code 16 on; empty: own codes
        const GlyphTable glyphs = RandomGlyphs(5);
        WriteOptions gzip;
        gzip.gzip = true;
        QTest::newRow("PSF in gzip") << ToBytes(WriteFont(Format("psf"), glyphs, gzip)) << TableBytes(glyphs);
        QTest::newRow("BDF") << ToBytes(Format("bdf").write(glyphs, {})) << QByteArray();
        WriteOptions colors;
        colors.colors = ViewColors{{203, 203, 203}, {0, 0, 0}};
        QTest::newRow("PNG") << ToBytes(Format("png").write(glyphs, colors)) << TableBytes(glyphs);
        // PSF's magic with a size its header does not give is a raw font.
        const QByteArray notPsf = QByteArray("\x36\x04\x00\x08", 4) + QByteArray(100, '\x42');
        // The header promises 256 glyphs of 8 bytes, 4 + 2048 = 2052 bytes with itself, but the
        // file has 104. Taken as a raw font, its magic bytes are pixels too: all 104 bytes are
        // placed, filling glyphs 16 to 28.
        QTest::newRow("PSF magic, wrong size") << notPsf << notPsf;
        QTest::newRow("raw font") << QByteArray(768, '\x81') << QByteArray(768, '\x81');
        QTest::newRow("BDF in gzip") << ToBytes(Gzip(Format("bdf").write(glyphs, {}))) << QByteArray();
        // Compression has to be undone before the contents are judged, and what comes out may
        // still be a raw font. Its 768 bytes fill 96 glyphs, codes 16 to 111.
        QTest::newRow("raw font in gzip") << ToBytes(Gzip(Span(QByteArray(768, '\x81')))) << QByteArray(768, '\x81');
    }
    void dropReadsFormatsByTheirContents() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, placed);
        StartAtCode16();
        const GlyphTable before = f_->state.doc.glyphs;
        // Seed 5 again, as in the data function, for the rows whose glyphs bring their own codes.
        const GlyphTable expected = placed.isEmpty() ? RandomGlyphs(5) : PlacedAt(before, 16, placed);
        // The name says raw font; the contents decide.
        const QString path = Path(QStringLiteral("dropped.fnt"));
        QVERIFY(WriteBytes(path, file));
        SendDrop(f_->charsetCanvas(), {QUrl::fromLocalFile(path)});
        // Waits for the drop to take effect. The checks after it look at the state once, so they
        // have to follow this line.
        QTRY_COMPARE(f_->state.doc.glyphs, expected);
        QVERIFY(f_->dialogs.messages.isEmpty());
        QCOMPARE(f_->charsetCanvas().picture(), ExpectedOverview(f_->state));
        CheckOneUndoStep("Drop font", before);
    }

    // A file that is recognised as PSF but cannot be used is reported under the format's name. It
    // must not fall back to being loaded as a raw font, which would fill the table with its 4100
    // bytes of header and tall glyphs.
    void dropOfAnUnreadablePsfSaysWhy() {
        QByteArray tall("\x36\x04\x00\x10", 4);
        tall.append(QByteArray(256 * 16, '\x7e'));
        const QString path = Path(QStringLiteral("tall.psf"));
        QVERIFY(WriteBytes(path, tall));
        const GlyphTable before = f_->state.doc.glyphs;
        SendDrop(f_->charsetCanvas(), {QUrl::fromLocalFile(path)});
        QTRY_COMPARE(f_->dialogs.messages,
                     (QList<ScriptedDialogs::Message>{
                         {QStringLiteral("PC Screen Font"),
                          QStringLiteral("The glyphs are 8x16 pixels; only glyphs up to 8x8 can be read.\n") + path}}));
        QCOMPARE(f_->state.doc.glyphs, before);
        // No set was loaded in this test, so the history of the new editor has to be still empty.
        QVERIFY(f_->state.history.steps.empty());
    }

    // Each item asks with its format's filter, adds the format's extension
    // to a name that has none of its patterns and writes the whole file.
    void exportWritesTheFormat_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("symbol");  // the name the writer gets
        QTest::addColumn<bool>("range");      // range box checked, 65 to 90
        QTest::newRow("PSF") << 120 << "font"
                             << "font.psf"
                             << "font" << false;
        // Both parts of ".psf.gz" count as the extension: nothing is added to the file name, and
        // the writer gets "font" and not "font.psf".
        QTest::newRow("PSF in gzip") << 120 << "font.psf.gz"
                                     << "font.psf.gz"
                                     << "font" << false;
        QTest::newRow("BDF") << 121 << "zx"
                             << "zx.bdf"
                             << "zx" << false;
        // Patterns match in either case, so ".PNG" is kept as typed and no second extension is
        // added.
        QTest::newRow("PNG") << 122 << "sheet.PNG"
                             << "sheet.PNG"
                             << "sheet" << false;
        QTest::newRow("PNG ignores the range") << 122 << "s"
                                               << "s.png"
                                               << "s" << true;
        QTest::newRow("C") << 123 << "zx font"
                           << "zx font.c"
                           << "zx font" << false;
        QTest::newRow("C header") << 123 << "zx.h"
                                  << "zx.h"
                                  << "zx" << false;
        QTest::newRow("C, the range") << 123 << "letters"
                                      << "letters.c"
                                      << "letters" << true;
        // ".inc" is none of the ca65 patterns, so ".s" is added after it. What stood before the
        // added extension, dot included, becomes the name.
        QTest::newRow("ca65") << 124 << "font.inc"
                              << "font.inc.s"
                              << "font.inc" << false;
        QTest::newRow("ca65, a Z80 name") << 124 << "font.asm"
                                          << "font.asm.s"
                                          << "font.asm" << false;
        QTest::newRow("ACME, the range") << 125 << "font"
                                         << "font.a"
                                         << "font" << true;
        QTest::newRow("Z80") << 126 << "font.ASM"
                             << "font.ASM"
                             << "font" << false;
        QTest::newRow("C64") << 160 << "chars"
                             << "chars.64c"
                             << "chars" << false;
        QTest::newRow("C64 .prg, the range") << 160 << "chars.prg"
                                             << "chars.prg"
                                             << "chars" << true;
        QTest::newRow("TrueType, the family from the name, the range ignored")
            << 161 << "ZX Screen" << "ZX Screen.ttf" << "ZX Screen" << true;
        QTest::newRow("bitmap OpenType") << 162 << "zx.otb" << "zx.otb" << "zx" << false;
    }
    void exportWritesTheFormat() {
        QFETCH(int, command);
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QFETCH(QString, symbol);
        QFETCH(bool, range);
        // The items tested here have one format each, so the first entry is the right one.
        const FontFormat& format = *FindExportItem(CommandId(command))->formats.front();
        f_->choose(CharsetItem("zx-spectrum"));
        WriteOptions options;
        options.colors = f_->state.doc.colors;
        options.mapping = TextMapping::ZxSpectrum;  // the Spectrum's characters name the codes
        options.name = symbol.toStdString();
        options.headerFile = written.endsWith(".h");
        options.gzip = written.endsWith(".gz");
        if (range) {
            f_->mainWindow().rangeCheckBox->setChecked(true);
            // The sliders are set the wrong way round, begin 90 and end 65, and the export still
            // has to cover 65 to 90, which is 90 - 65 + 1 = 26 glyphs.
            f_->mainWindow().beginSlider->setValue(90);
            f_->mainWindow().endSlider->setValue(65);
            // Formats that always write the whole table have this unset. For them the options keep
            // their default range even though the box is checked, which is how the "ignored" rows
            // are tested.
            if (format.writesRun) {
                options.first = 65;
                options.count = 26;
            }
        }
        f_->dialogs.AnswerWith(Path(answer));
        f_->choose(CommandId(command));
        QCOMPARE(f_->dialogs.requests.last().filters, FormatFilter(format));
        QCOMPARE(f_->dialogs.requests.last().title, QStringLiteral("Please choose file to save"));
        QVERIFY(f_->dialogs.messages.isEmpty());
        // One file with exactly this name: neither the name as typed nor a temporary file may be
        // left beside it.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{written});
        // The expected bytes come from the same writer, given options built by hand. This tests
        // which options the editor derives from the name, the range and the document, not the file
        // format itself.
        QCOMPARE(ReadBytes(Path(written)), ToBytes(WriteFont(format, f_->state.doc.glyphs, options)));
        QCOMPARE(LastDirectory(f_->state), dir_.path() + QLatin1Char('/'));
    }

    // The C64 file: the load address $3000 little-endian, then the glyphs.
    void exportOfC64GlyphsLoadsAt3000() {
        f_->choose(CharsetItem("c64-caps"));
        f_->dialogs.AnswerWith(Path(QStringLiteral("caps")));
        f_->choose(CommandId(160));
        // The bytes 00 30 are $3000 with the low byte first; the length is given because of the
        // zero.
        QCOMPARE(ReadBytes(Path(QStringLiteral("caps.64c"))), QByteArray("\x00\x30", 2) + TableBytes(f_->state.doc.glyphs));
    }

    void exportFiltersListThePatterns() {
        // No answer has been set for these two commands, so the dialogs are cancelled, but their
        // requests are still recorded and can be compared.
        f_->choose(CommandId(120));
        f_->choose(CommandId(129));
        QCOMPARE(f_->dialogs.requests.size(), 2);
        QCOMPARE(f_->dialogs.requests[0].filters,
                 QStringLiteral("PC Screen Font (*.psf *.psfu *.psf.gz *.psfu.gz)|*.psf;*.psfu;*.psf.gz;*.psfu.gz"));
        QCOMPARE(f_->dialogs.requests[1].filters,
                 QStringLiteral("ca65 assembler (*.s)|*.s|ACME assembler (*.a)|*.a|Z80 assembler (*.asm)|*.asm"));
        QVERIFY(QDir(dir_.path()).entryList(QDir::Files).isEmpty());  // both cancelled
    }

    // The map's visible cells, one byte each, or its picture; for
    // assembler a typed extension of one of the three flavours decides,
    // and otherwise the filter chosen, whose extension is added.
    void exportWritesTheMap_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("written");
        QTest::newRow("PNG") << 127 << "screen" << 0 << "png"
                             << "screen.png";
        QTest::newRow("C") << 128 << "screen" << 0 << "c"
                           << "screen.c";
        QTest::newRow("ca65") << 129 << "screen" << 0 << "ca65"
                              << "screen.s";
        QTest::newRow("ACME") << 129 << "screen" << 1 << "acme"
                              << "screen.a";
        QTest::newRow("Z80") << 129 << "screen" << 2 << "z80"
                             << "screen.asm";
        // The typed extension wins over the filter: index 0 stands for ca65, yet ".asm" selects
        // Z80 and the name is left alone.
        QTest::newRow("Z80 typed, ca65 chosen") << 129 << "screen.asm" << 0 << "z80"
                                                << "screen.asm";
        QTest::newRow("ca65 typed in capitals, Z80 chosen") << 129 << "SCREEN.S" << 2 << "ca65"
                                                            << "SCREEN.S";
        QTest::newRow("ACME typed, ACME chosen") << 129 << "screen.a" << 1 << "acme"
                                                 << "screen.a";
        // ".inc" belongs to none of the three flavours, so filter 1 decides and its ".a" is
        // appended to the full name.
        QTest::newRow("another extension, ACME chosen") << 129 << "screen.inc" << 1 << "acme"
                                                        << "screen.inc.a";
        QTest::newRow("a PNG name as C") << 128 << "screen.png" << 0 << "c"
                                         << "screen.png.c";
    }
    void exportWritesTheMap() {
        QFETCH(int, command);
        QFETCH(QString, answer);
        QFETCH(int, filter);
        QFETCH(QString, id);
        QFETCH(QString, written);
        f_->choose(CharsetItem("c64-caps"));
        f_->choose(CommandId::MapZx);
        f_->dialogs.AnswerWith(Path(answer), filter);
        f_->choose(CommandId(command));
        QVERIFY(f_->dialogs.messages.isEmpty());
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{written});
        const QByteArray file = ReadBytes(Path(written));
        if (id == "png") {
            // Exactly what the map window shows.
            QCOMPARE(QImage::fromData(file, "png").convertToFormat(QImage::Format_RGB32), f_->mapCanvas().picture());
            return;
        }
        WriteOptions options;
        // Sets the options from the final name, with its extension, as the export has to do; the
        // written name and not the typed one is the right input.
        ApplyFileName(options, Format(qPrintable(id)), Path(written).toStdString());
        const QByteArray cells = VisibleCells(f_->state.doc.map);
        // In the ZX layout the map shows 32 columns and 24 rows, 768 cells, and these are the
        // dimensions passed to writeMap() below.
        QCOMPARE(cells.size(), 32 * 24);
        QCOMPARE(file, ToBytes(Format(qPrintable(id)).writeMap({Span(cells), 32, 24}, f_->state.doc.glyphs, options)));
    }

    void exportIntoAMissingFolderFails() {
        // The folders do not exist, so the file cannot be created. The message shows the path with
        // ".bdf", so the extension has to be added before the attempt to write.
        const QString path = Path(QStringLiteral("no/such/folder/font"));
        f_->dialogs.AnswerWith(path);
        f_->choose(CommandId(121));
        QCOMPARE(f_->dialogs.messages,
                 (QList<ScriptedDialogs::Message>{
                     {QStringLiteral("Save file"), QStringLiteral("File Error:") + path + ".bdf"}}));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(FormatFilesTest)
#include "test_format_files.moc"
