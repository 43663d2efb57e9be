/*
 * Runs the font formats' reading, writing, detection and naming code on byte arrays built in
 * memory, and on installed console fonts where there are some. The small helpers turn a format id
 * into a ReadResult or a QByteArray, and Placed then lays a result into a 2048-byte glyph table,
 * so a check can compare whole tables or single glyphs. Refused input is checked by its exact
 * error message, which also pins the line numbers and byte counts the readers report. Qt Test
 * calls a slot named X once per row that X_data added, and the slots share no state, so they can
 * run alone or in any order. Map exports don't pass through the Write helper: those tests call the
 * format's writeMap directly.
 */
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include "app_state.h"
#include "char_map_grid.h"
#include "charset_presets.h"
#include "format_fixtures.h"
#include "gzip_data.h"
#include "renderers.h"
#include "source_formats.h"

using namespace tilbex;

// Makes the enum usable as a column type in QTest::addColumn and QFETCH. The macro has to stand
// outside any namespace, hence its place between the using directive and the unnamed namespace.
Q_DECLARE_METATYPE(TextMapping)

namespace {

// Paper comes first, then ink: the PNG sheet test finds 46, 44, 155 around the letter and 112,
// 109, 235 inside it.
const ViewColors kC64{{46, 44, 155}, {112, 109, 235}};

// Failure comes back in the result's error text, so a caller checks ok() before using the glyphs.
// The colours matter where a PNG drawn in known paper and ink is read back; the other tests leave
// them at their default.
ReadResult Read(const char* id, const QByteArray& file, ViewColors colors = {}) {
    return ReadFont(Format(id), Span(file), ReadOptions{colors});
}

// With default options a format writes its glyphs from code 0 on, which lets tests compare the
// output with the whole table.
QByteArray Write(const char* id, const GlyphTable& glyphs, const WriteOptions& options = {}) {
    return ToBytes(WriteFont(Format(id), glyphs, options));
}

// The table is taken by value, so the caller's copy stays as it was and can serve as the "before"
// state. The start code counts only for results that bring no codes of their own: BDF and PCF
// glyphs land on their own codes even when 200 is passed here.
GlyphTable Placed(const ReadResult& result, CharCode at = 0, GlyphTable glyphs = {}) {
    PlaceImportedGlyphs(glyphs, at, result.glyphs);
    return glyphs;
}

// Naming the format keeps Qt from guessing it from the contents, so bytes that are not PNG give a
// null image.
QImage DecodePng(const QByteArray& bytes) { return QImage::fromData(bytes, "png"); }

// The buffer writes straight into the byte array, so the array holds the finished file once save
// returns.
QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A BDF font of the given bounding box around the given glyph blocks.
QByteArray Bdf(const QByteArray& fontBox, const QByteArray& glyphs, const QByteArray& end = "ENDFONT\n") {
    return "STARTFONT 2.1\nCOMMENT test\nFONT -test-x-medium-r-normal--8-80-75-75-c-80-iso8859-1\nSIZE 8 75 75\n"
           "FONTBOUNDINGBOX " +
           fontBox + "\nSTARTPROPERTIES 1\nCOMMENT inside\nENDPROPERTIES\nCHARS 1\n" + glyphs + end;
}

QByteArray BdfGlyph(int code, const QByteArray& box, const QByteArray& rows) {
    return "STARTCHAR g\nENCODING " + QByteArray::number(code) + "\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX " + box +
           "\nBITMAP\n" + rows + "ENDCHAR\n";
}

// Eight wide and eight high with its bottom one row below the baseline. The top edge is therefore
// 8 - 1 = 7 rows above the baseline, so cell rows 0 to 6 lie above it and row 7 below.
const QByteArray kBox88 = "8 8 0 -1";

using Rows = QList<int>;

// Copies the eight bytes from code * 8 on, top row first. The code must be 0 to 255, since nothing
// here checks it against the end of the table.
Rows GlyphOf(const GlyphTable& glyphs, int code) {
    Rows rows;
    for (int r = 0; r < 8; ++r) rows << glyphs[std::size_t(code * 8 + r)];
    return rows;
}

}  // namespace

// Qt Test finds the private slots through the meta-object, so Q_OBJECT and the .moc include at the
// end are both needed. Slots ending in _data only fill the table of rows for the slot of the same
// name and are not run as tests themselves. Row names appear in failure messages and can be given
// on the command line to run one row.
class FormatsTest : public QObject {
    Q_OBJECT

private slots:
    // An empty id stands for "no format". Names are matched without regard to case.
    void fileNamesChooseFormats_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("psf") << "lat.psf"
                             << "psf";
        QTest::newRow("psfu in capitals") << "LAT.PSFU"
                                          << "psf";
        // The .gz ending is looked through to the extension before it, and that one must belong to
        // a format that may be packed.
        QTest::newRow("psf.gz") << "Lat15-VGA8.psf.gz"
                                << "psf";
        QTest::newRow("bdf") << "a.bdf"
                             << "bdf";
        QTest::newRow("png") << "sheet.Png"
                             << "png";
        QTest::newRow("c") << "font.c"
                           << "c";
        QTest::newRow("h") << "font.h"
                           << "c";
        QTest::newRow("s") << "font.s"
                           << "ca65";
        QTest::newRow("a") << "font.a"
                           << "acme";
        // Of the three assembler extensions, .s means ca65, .a means ACME and .asm means Z80, so
        // the extension alone settles the dialect.
        QTest::newRow("asm") << "font.asm"
                             << "z80";
        QTest::newRow("fnt") << "font.fnt"
                             << "raw";
        QTest::newRow("64c") << "font.64c"
                             << "64c";
        // The c64-program format also has .prg as its default extension, but it only writes maps.
        // For a font file the name has to lead to 64c instead.
        QTest::newRow("prg") << "font.prg"
                             << "64c";
        // After .gz is taken off no extension is left to go by, so the name must not fall back to
        // PSF or PCF.
        QTest::newRow("plain gz is nothing") << "font.gz"
                                             << "";
        QTest::newRow("no extension") << "font"
                                      << "";
    }
    void fileNamesChooseFormats() {
        QFETCH(QString, name);
        QFETCH(QString, id);
        const FontFormat* format = FormatForFileName(name.toStdString());
        // A null format pointer becomes a null QString, which compares equal to the empty string
        // in the table.
        QCOMPARE(format ? QString::fromLatin1(format->id.data(), format->id.size()) : QString(), id);
    }

    // The file name supplies the symbol or font name, the choice between C source and C header,
    // and whether to pack. The folder and the extension must not end up in the name.
    void fileNamesGiveTheWriteOptions_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("gzip");
        QTest::newRow("C file") << "c"
                                << "/home/u/my font.c"
                                << "my font" << false << false;
        // The capital H still makes a header, and the name loses its extension all the same.
        QTest::newRow("C header") << "c"
                                  << "/home/u/font.H"
                                  << "font" << true << false;
        // Both endings are taken off: "Lat15-VGA8.psf.gz" gives "Lat15-VGA8" and turns gzip on.
        QTest::newRow("packed PSF") << "psf"
                                    << "/x/Lat15-VGA8.psf.gz"
                                    << "Lat15-VGA8" << false << true;
        // An extension that belongs to no format is still cut off, as the format was chosen
        // separately.
        QTest::newRow("foreign extension") << "ca65"
                                           << "/x/font.inc"
                                           << "font" << false << false;
        // Only the last dot starts the extension, so "v1.2.asm" keeps its inner dot and becomes
        // "v1.2".
        QTest::newRow("dots inside") << "z80"
                                     << "/x/v1.2.asm"
                                     << "v1.2" << false << false;
        // A dot at the very start begins the name and not an extension; cutting there would leave
        // an empty name.
        QTest::newRow("no folder, no extension") << "acme"
                                                 << ".font"
                                                 << ".font" << false << false;
        // Backslashes count as folder separators on whatever system the test runs, not just on
        // Windows.
        QTest::newRow("Windows folder") << "bdf"
                                        << "C:\\fonts\\ibm.bdf"
                                        << "ibm" << false << false;
    }
    void fileNamesGiveTheWriteOptions() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, header);
        QFETCH(bool, gzip);
        WriteOptions options;
        // The options start out fresh, so the expected false values also check that a plain name
        // switches nothing on.
        ApplyFileName(options, Format(qPrintable(id)), path.toStdString());
        QCOMPARE(QString::fromStdString(options.name), name);
        QCOMPARE(options.headerFile, header);
        QCOMPARE(options.gzip, gzip);
    }

    // What each format can do: who reads, who writes, who writes a chosen
    // run of glyphs rather than all 256, a load address or a scale, who is
    // told by its contents, who may be packed with gzip, who is text, and
    // which is the project, read and written whole.
    void formatsReadAndWriteWhatTheyShould() {
        // Builds one line per format. After the id come r, w and m for font reading, font writing
        // and map writing, with a dash where the function pointer is null; then run or all, the
        // extras, the default extension, how it is recognised and its kind of content. A format
        // that gains or loses an ability changes its line.
        QStringList lines;
        for (const FontFormat& format : FontFormats())
            lines << QStringLiteral("%1 %2%3%4 %5%6%7 %8 %9%10 %11%12")
                         .arg(QLatin1String(format.id.data(), format.id.size()))
                         .arg(format.read ? "r" : "-")
                         .arg(format.write ? "w" : "-")
                         .arg(format.writeMap ? "m" : "-")
                         .arg(format.writesRun ? "run" : "all")
                         .arg(format.writesLoadAddress ? "+address" : "")
                         .arg(format.writesScale ? "+scale" : "")
                         .arg(QLatin1String(DefaultExtension(format).data(), DefaultExtension(format).size()))
                         .arg(format.detect ? "detected" : "named")
                         .arg(format.gzip ? ", gzip" : "")
                         .arg(format.content == Content::Text ? "text" : "binary")
                         .arg(format.project ? " project" : "");
        // The lists are compared in order, so this pins the order of FontFormats() as well. The
        // project format has none of the three functions: it is marked by its project flag alone.
        QCOMPARE(lines, (QStringList{"psf rw- all .psf detected, gzip binary", "bdf rw- all .bdf detected text",
                                     "png rwm all+scale .png detected binary", "c -wm run .c named text",
                                     "ca65 -wm run .s named text", "acme -wm run .a named text",
                                     "z80 -wm run .asm named text", "raw rwm run .fnt named binary",
                                     "64c rw- run+address .64c named binary", "pcf r-- all .pcf detected, gzip binary",
                                     "ttf -w- all .ttf named binary", "otb -w- all .otb named binary",
                                     "c64-program --m all .prg named binary",
                                     "tilbex --- all .tilbex named text project"}));
    }

    // Covers the five formats that can both read and write fonts. Scale matters only to PNG and
    // gzip only to PSF, so the other rows keep 1 and false.
    void writtenFilesReadBack_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("gzip");
        QTest::newRow("PSF2") << "psf" << 1 << false;
        QTest::newRow("PSF2, gzip") << "psf" << 1 << true;
        QTest::newRow("BDF") << "bdf" << 1 << false;
        QTest::newRow("PNG") << "png" << 1 << false;
        QTest::newRow("PNG at scale 3") << "png" << 3 << false;
        QTest::newRow("raw") << "raw" << 1 << false;
        QTest::newRow("C64 with load address") << "64c" << 1 << false;
    }
    void writtenFilesReadBack() {
        QFETCH(QString, id);
        QFETCH(int, scale);
        QFETCH(bool, gzip);
        const GlyphTable glyphs = RandomTable(20240607);
        WriteOptions options;
        // The same colours go into writing and into reading below, so that the reader can tell ink
        // from paper exactly as the PNG was drawn.
        options.colors = kC64;
        options.pngScale = scale;
        options.gzip = gzip;
        const QByteArray file = Write(qPrintable(id), glyphs, options);
        // Checks the packing itself first: a writer that ignored the gzip option would otherwise
        // still pass the round trip.
        QCOMPARE(IsGzip(Span(file)), gzip);
        const ReadResult result = Read(qPrintable(id), file, kC64);
        QVERIFY2(result.ok(), result.error.c_str());
        QCOMPARE(Placed(result), glyphs);
        // Raw and 64c files have nothing to be recognised by, so for them detection must return
        // null. That also catches another format claiming their bytes by mistake.
        QCOMPARE(DetectFontFormat(Span(file)), Format(qPrintable(id)).detect ? &Format(qPrintable(id)) : nullptr);
    }

    // The address little-endian, then the run of glyphs.
    void c64FileStartsWithItsLoadAddress() {
        const GlyphTable glyphs = RandomTable(64);
        WriteOptions options;
        // The default address 0x3000 is written low byte first as 00 30. The explicit length 2 is
        // needed because the first byte is zero and would otherwise end the string at once.
        QCOMPARE(Write("64c", glyphs, options), QByteArray("\x00\x30", 2) + Write("raw", glyphs, options));
        options.loadAddress = 0xC800;
        options.first = 32;
        options.count = 96;
        // Glyphs 32 to 127 start at byte 32 * 8 = 256 and take 96 * 8 = 768 bytes. 0xC800 becomes
        // 00 C8.
        QCOMPARE(Write("64c", glyphs, options),
                 QByteArray("\x00\xc8", 2) + QByteArray(reinterpret_cast<const char*>(glyphs.data()) + 256, 768));
    }

    // The header announces the Unicode table after the glyphs: per glyph
    // the UTF-8 of its characters, then 0xFF.
    void psf2HasTheFixedHeaderAndAUnicodeTable() {
        const GlyphTable glyphs = RandomTable(1);
        WriteOptions options;
        options.mapping = TextMapping::C64ScreenCodes;
        const QByteArray file = Write("psf", glyphs, options);
        Psf2Header header;
        // Flag 1 is the PSF2 bit for a Unicode table. The other fields keep the helper's defaults,
        // so the header comparison checks those too.
        header.flags = 1;
        QCOMPARE(file.left(32), Psf2(header, 0));
        QCOMPARE(file.mid(32, 2048), QByteArray(reinterpret_cast<const char*>(glyphs.data()), 2048));
        // The byte 0xFF does not occur in UTF-8, so splitting at it cannot cut a character. The
        // 256 terminators give 257 pieces, and the last must be empty, which shows that nothing
        // follows the table.
        const QList<QByteArray> entries = file.mid(32 + 2048).split('\xFF');
        QCOMPARE(entries.size(), 256 + 1);
        QCOMPARE(entries.last(), QByteArray());
        QCOMPARE(entries[0], QByteArray("@"));
        // The screen code shows one letter shape that serves both cases, so glyph 1 lists "A" and
        // "a". In the same way glyph 30 stands for the arrow and for the caret.
        QCOMPARE(entries[1], QByteArray("Aa"));
        QCOMPARE(entries[28], QByteArray("£"));
        QCOMPARE(entries[30], QByteArray("↑^"));
        QCOMPARE(entries[65], QByteArray("♠"));
        QCOMPARE(entries[68], QByteArray());  // a line off the middle, no character of its own
    }

    void pngSheetIsDrawnInPaperAndInk() {
        AppState state;
        LoadPreset(state.doc, *FindPresetByName("c64-caps"));  // C64: "A" is 0x18,0x3C,0x66,0x7E,0x66,0x66,0x66,0x00
        WriteOptions options;
        options.colors = state.doc.colors;
        options.pngScale = 2;
        const QImage image = DecodePng(Write("png", state.doc.glyphs, options));
        // 16 glyphs to a side, 8 pixels each, at scale 2: 16 * 8 * 2 = 256.
        QCOMPARE(image.size(), QSize(256, 256));
        const int left = 2 * 8 * 1;  // code 1 is the C64 "A"
        // Row 0 of the letter is 0x18, binary 00011000, so glyph pixels 3 and 4 are ink and pixel
        // 0 is paper.
        QCOMPARE(image.pixel(left + 0, 0), qRgb(46, 44, 155));
        QCOMPARE(image.pixel(left + 2 * 3, 0), qRgb(112, 109, 235));
        // The other corner of the same glyph pixel: at scale 2 glyph pixel 3 covers x offsets 6
        // and 7 and y 0 and 1, so the whole block has to be filled.
        QCOMPARE(image.pixel(left + 2 * 3 + 1, 1), qRgb(112, 109, 235));
        // Glyph pixel 2 is the paper just left of the ink, which catches a drawing shifted by one
        // pixel.
        QCOMPARE(image.pixel(left + 2 * 2, 0), qRgb(46, 44, 155));
    }

    // Only a square of 128 k pixels is a sheet; everything else is cells of
    // 8 x 8 pixels in reading order, the partial ones filled with paper.
    void pngImagesAreCutIntoCells_data() {
        // The scale column is what the reader must work out from the image size alone; the test
        // uses it only to draw the picture and to compute what is expected.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("glyphs");
        QTest::addColumn<int>("scale");
        QTest::newRow("sheet") << QSize(128, 128) << 256 << 1;
        // 256 is 128 * 2, so this is a sheet at scale 2 with 256 glyphs. Cut into plain cells it
        // would give 32 * 32 pieces.
        QTest::newRow("sheet at scale 2") << QSize(256, 256) << 256 << 2;
        QTest::newRow("strip of three") << QSize(24, 8) << 3 << 1;
        // 20 pixels need 3 columns and 10 pixels need 2 rows, which makes 6 cells, five of them
        // cut off by the edge.
        QTest::newRow("partial cells") << QSize(20, 10) << 6 << 1;
        // A square whose side is no multiple of 128 is cut at scale 1: 8 * 8 = 64 cells.
        QTest::newRow("square but not 128 k") << QSize(64, 64) << 64 << 1;
        // 32 columns by 16 rows hold 512 cells. Reading stops after 256, as a glyph table has no
        // room for more.
        QTest::newRow("wide, first 256 cells") << QSize(256, 128) << 256 << 1;
    }
    void pngImagesAreCutIntoCells() {
        QFETCH(QSize, size);
        QFETCH(int, glyphs);
        QFETCH(int, scale);
        // Ink at the top-left pixel of every glyph pixel (x, y) with x == y,
        // in foreign colours: near white is ink, near black paper.
        QImage image(size, QImage::Format_RGB32);
        // No colours are passed to the reader below, so it has to sort these two by itself.
        image.fill(qRgb(20, 10, 0));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if ((x / scale) % 8 == (y / scale) % 8) image.setPixel(x, y, qRgb(230, 240, 250));
        const ReadResult result = Read("png", EncodePng(image));
        QVERIFY2(result.ok(), result.error.c_str());
        // The byte count shows how many cells were read, and checking it first keeps the loop
        // below within the vector.
        QCOMPARE(int(result.glyphs.bytes.size()), 8 * glyphs);
        // An image names no codes, so its glyphs are placed from the current code on, like those
        // of raw files.
        QVERIFY(result.glyphs.codes.empty());
        // Rounds up so that a cut-off cell at the right edge counts: 20 pixels give (20 + 7) / 8 =
        // 3 columns.
        const int columns = (size.width() / scale + 7) / 8;
        for (int g = 0; g < glyphs; ++g)
            for (int row = 0; row < 8; ++row) {
                // Row r of a cell has its one ink pixel in column r, so the byte is 128 >> r while
                // that pixel lies in the image. In the 20 x 10 image glyph 2 starts at x = 16: its
                // row 3 is at x = 19 and inside, its row 4 at x = 20 is paper. Glyph 3 starts at y
                // = 8 and keeps only rows 0 and 1.
                const bool inside =
                    (g / columns * 8 + row) * scale < size.height() && ((g % columns) * 8 + row) * scale < size.width();
                QCOMPARE(int(result.glyphs.bytes[std::size_t(g * 8 + row)]), inside ? 128 >> row : 0);
            }
    }

    void psfGlyphsSitAtTheTopLeft() {
        // 6 x 5 glyphs: each row a byte whose two padding bits are set.
        Psf2Header header;
        // Six pixels still take one byte a row, so five rows make a charSize of 5. A header whose
        // charSize disagrees with its width and height is refused.
        header.width = 6;
        header.height = 5;
        header.charSize = 5;
        header.length = 300;
        QByteArray file = Psf2(header, 0);
        for (int i = 0; i < 300 * 5; ++i) file.append(char(0xFF));
        const ReadResult result = Read("psf", file);
        QVERIFY2(result.ok(), result.error.c_str());
        // Of the 300 glyphs only the first 256 are kept, each widened to eight bytes: 256 * 8 =
        // 2048.
        QCOMPARE(result.glyphs.bytes.size(), std::size_t(2048));
        const GlyphTable glyphs = Placed(result);
        // The two low bits of 0xFF lie outside the six columns and must be cleared, giving 0xFC.
        // Rows 5 to 7, which the file does not have, are blank.
        QCOMPARE(GlyphOf(glyphs, 255), (Rows{0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0, 0, 0}));
    }

    // A console font's table gives each glyph read its characters, a
    // sequence and all: PSF1's 16-bit values and PSF2's UTF-8 alike; a
    // table cut short before the entries of the glyphs read gives none, and
    // the glyphs still read.
    void psfTablesGiveTheGlyphsCharacters() {
        QByteArray psf1 = Psf1(0x07, 8, 512 * 8);  // 512 glyphs, a table with sequences
        // Appends the values low byte first, as PSF1 stores them. The array is captured by
        // reference, so the calls extend the file itself.
        const auto put16 = [&psf1](std::initializer_list<int> values) {
            for (const int value : values) psf1.append(char(value & 255)).append(char(value >> 8));
        };
        put16({0xA9, 0xFFFF, 'x', 0xFFFE, 'e', 0x301, 0xFFFF});
        // The remaining 510 glyphs get an entry without characters, so the table is complete for
        // the 512 announced.
        for (int glyph = 2; glyph < 512; ++glyph) put16({0xFFFF});
        const ReadResult read1 = Read("psf", psf1);
        QVERIFY2(read1.ok(), read1.error.c_str());
        QCOMPARE(read1.glyphs.characters.size(), std::size_t(256));
        QCOMPARE(read1.glyphs.characters[0], GlyphCharacters{U"©"});
        QCOMPARE(read1.glyphs.characters[1], (GlyphCharacters{U"x", U"e\u0301"}));
        QVERIFY(read1.glyphs.characters[2].empty());

        FontCharacters table;
        // Uses the characters just read as the mapping for a PSF2 file. Reading that file back
        // must give the same lists, which checks the writer's sequences and the reader's UTF-8
        // against each other.
        for (std::size_t code = 0; code < 256; ++code) table.codes[code] = read1.glyphs.characters[code];
        WriteOptions options;
        options.mapping = CharacterMapping(table);
        const ReadResult read2 = Read("psf", Write("psf", RandomTable(2), options));
        QVERIFY2(read2.ok(), read2.error.c_str());
        QVERIFY(std::equal(table.codes.begin(), table.codes.end(), read2.glyphs.characters.begin(),
                           read2.glyphs.characters.end()));

        // Ending after glyph 0's entry, the table misses the other 255 read.
        const ReadResult cut = Read("psf", psf1.left(4 + 512 * 8 + 4));
        QVERIFY2(cut.ok(), cut.error.c_str());
        // The table counts as a whole or not at all: even the complete entry of glyph 0 is
        // dropped, and no error is reported.
        QVERIFY(cut.glyphs.characters.empty());
        QCOMPARE(ToBytes(cut.glyphs.bytes), psf1.mid(4, 2048));
    }

    void psf1TakesTheFirst256AndSkipsTheTable() {
        QByteArray file = Psf1(0x03, 8, 512 * 8);  // 512 glyphs and a Unicode table
        // Bytes of 0xFF read as terminators only, so the table is there but gives no characters.
        file.append(QByteArray(512 * 4, '\xff'));
        const ReadResult result = Read("psf", file);
        QVERIFY2(result.ok(), result.error.c_str());
        // The first 2048 bytes after the 4-byte header are glyphs 0 to 255; the second half of the
        // 512 must not leak in.
        QCOMPARE(ToBytes(result.glyphs.bytes), file.mid(4, 2048));
        QCOMPARE(DetectFontFormat(Span(file)), &Format("psf"));
    }

    void bdfGlyphsGoToTheirOwnCodes() {
        // Glyph 300 is 16 x 16 and could not fit the cell, and -1 marks a glyph without a code.
        // Both lie outside 0 to 255 and are passed over without an error, even the oversized one.
        // Code 1 comes after 65 here on purpose, since the result has to list its codes in rising
        // order.
        const QByteArray file =
            Bdf(kBox88, BdfGlyph(65, kBox88, "18\n3C\n66\n7E\n66\n66\n66\n00\n") +
                            BdfGlyph(300, "16 16 0 -2", QByteArray("FFFF\n").repeated(16)) +
                            BdfGlyph(-1, kBox88, QByteArray("FF\n").repeated(8)) + BdfGlyph(1, "3 2 2 3", "E0\nA0\n"));
        const ReadResult result = Read("bdf", file);
        QVERIFY2(result.ok(), result.error.c_str());
        QCOMPARE(result.glyphs.codes, (std::vector<CharCode>{1, 65}));
        GlyphTable before;
        before.fill(0x55);
        // The 0x55 background shows which glyphs were written: code 2 must keep it, while in codes
        // 1 and 65 blank rows replace it. The start code 200 must have no effect.
        const GlyphTable glyphs = Placed(result, 200, before);
        QCOMPARE(GlyphOf(glyphs, 65), (Rows{0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00}));
        // 3 x 2 at x offset 2, its bottom 3 rows above the baseline: rows 2 and 3.
        QCOMPARE(GlyphOf(glyphs, 1), (Rows{0, 0, 0x38, 0x28, 0, 0, 0, 0}));
        QCOMPARE(GlyphOf(glyphs, 2), (Rows{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));
        QCOMPARE(DetectFontFormat(Span(file)), &Format("bdf"));
    }

    // Codes name their glyphs through the encoding table; the cell's top
    // left is that of the box all glyphs cover, as with BDF.
    void pcfGlyphsGoToTheirOwnCodes() {
        // The table covers codes 0 to 65, and 0xFFFF means that a code has no glyph. Code 65 gets
        // glyph 0 and code 1 gets glyph 1, so glyph order and code order differ.
        QList<quint16> codes(66, 0xFFFF);
        codes[65] = 0;
        codes[1] = 1;
        const QByteArray letter("\x18\x3c\x66\x7e\x66\x66\x66\x00", 8);
        // 3 x 2 at x offset 2, its bottom 3 rows above the baseline.
        const QList<PcfGlyph> glyphs{{0, 8, 7, 1, letter}, {2, 5, 5, -3, QByteArray("\xe0\xa0", 2)}, {}};
        // A glyph's four numbers are its left and right edge, its ascent and its descent. Glyph 1
        // is 5 - 2 = 3 wide and 5 - 3 = 2 high, the negative descent putting its bottom above the
        // baseline. The third glyph is in the font but no code leads to it.
        const QByteArray file = Pcf(glyphs, codes);
        const ReadResult result = Read("pcf", file);
        QVERIFY2(result.ok(), result.error.c_str());
        QCOMPARE(result.glyphs.codes, (std::vector<CharCode>{1, 65}));
        GlyphTable before;
        before.fill(0x55);
        const GlyphTable placed = Placed(result, 200, before);
        QCOMPARE(GlyphOf(placed, 65), (Rows{0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00}));
        QCOMPARE(GlyphOf(placed, 1), (Rows{0, 0, 0x38, 0x28, 0, 0, 0, 0}));
        QCOMPARE(GlyphOf(placed, 2), (Rows{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));
        QCOMPARE(DetectFontFormat(Span(file)), &Format("pcf"));
        // Detection looks inside gzip data, so a packed font is recognised as its own format and
        // not as an archive.
        QCOMPARE(DetectFontFormat(Span(ToBytes(Gzip(Span(file))))), &Format("pcf"));
        // Two-byte codes: only those of the first byte 0 are 0 to 255.
        QCOMPARE(Describe(Read("pcf", Pcf(PcfMetrics(glyphs), PcfBitmaps(glyphs), PcfEncodings({0, 1}, 65, 1)))),
                 QStringLiteral("No glyph has a code from 0 to 255."));
    }

    // The cell's top left is the font box's: a glyph box is placed by its
    // offsets against the font's.
    void bdfBoxesArePlacedAgainstTheFontBox_data() {
        // The first bitmap line goes to cell row (font height + font y-offset) - (box height + box
        // y-offset), and the column is the difference of the two x offsets. The rows below try
        // both, and the masking of what lies outside the box.
        QTest::addColumn<QByteArray>("fontBox");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<Rows>("glyph");
        QTest::newRow("full cell") << kBox88 << kBox88 << QByteArray("80\n40\n20\n10\n08\n04\n02\n01\n")
                                   << Rows{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
        // The font's top edge is 8 - 1 = 7 and the glyph's is 1 + 0 = 1, so its line goes to cell
        // row 7 - 1 = 6.
        QTest::newRow("one row on the baseline")
            << kBox88 << QByteArray("8 1 0 0") << QByteArray("FF\n") << Rows{0, 0, 0, 0, 0, 0, 0xFF, 0};
        // The top edge is 2 - 1 = 1, again row 6. The bits move right by the x offset 6: C0
        // becomes 03 and 40 becomes 01.
        QTest::newRow("a descender") << kBox88 << QByteArray("2 2 6 -1") << QByteArray("C0\n40\n")
                                     << Rows{0, 0, 0, 0, 0, 0, 0x03, 0x01};
        // The font's own top edge, 7 - 1 = 6, is the reference here, so a smaller font is not
        // pushed down to where an 8 x 8 one has its baseline.
        QTest::newRow("a 5x7 font sits at the top left")
            << QByteArray("5 7 0 -1") << QByteArray("5 7 0 -1") << QByteArray("F8\n88\n88\nF8\n88\n88\n88\n")
            << Rows{0xF8, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88, 0};
        // The box is four wide, so only the high four bits of FF are pixels and F0 remains.
        QTest::newRow("padding bits are no pixels")
            << kBox88 << QByteArray("4 1 0 6") << QByteArray("FF\n") << Rows{0xF0, 0, 0, 0, 0, 0, 0, 0};
        // A box without width or height has no bitmap lines, as a space may; it is a blank glyph
        // and no error.
        QTest::newRow("an empty box") << kBox88 << QByteArray("0 0 0 0") << QByteArray()
                                      << Rows{0, 0, 0, 0, 0, 0, 0, 0};
        // The box asks for two hex digits and the line has four; the surplus is ignored, while too
        // few digits are an error.
        QTest::newRow("longer rows keep their first byte")
            << kBox88 << QByteArray("8 1 0 6") << QByteArray("A5FF\n") << Rows{0xA5, 0, 0, 0, 0, 0, 0, 0};
    }
    void bdfBoxesArePlacedAgainstTheFontBox() {
        QFETCH(QByteArray, fontBox);
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, rows);
        QFETCH(Rows, glyph);
        const ReadResult result = Read("bdf", Bdf(fontBox, BdfGlyph(7, box, rows)));
        QVERIFY2(result.ok(), result.error.c_str());
        QCOMPARE(GlyphOf(Placed(result), 7), glyph);
    }

    // The expected text is compared in full, so where a file could fail several checks the message
    // also shows which one comes first. When adding a row, spoil a single thing and leave the rest
    // valid, or an earlier check may answer instead.
    void malformedFilesAreRefused_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        const QString notPsf =
            "Not a PC Screen Font: the file starts with neither the PSF1 magic 36 04 nor the "
            "PSF2 magic 72 B5 4A 86.";
        QTest::newRow("psf: empty") << "psf" << QByteArray() << notPsf;
        QTest::newRow("psf: a raw font") << "psf" << QByteArray(2048, '\x18') << notPsf;
        // The length 3 is given because the third byte is zero, which would not count in a plain
        // string.
        QTest::newRow("psf1: header cut")
            << "psf" << QByteArray("\x36\x04\x00", 3) << "The file ends inside the 4-byte PSF1 header.";
        QTest::newRow("psf1: height 0") << "psf" << Psf1(0, 0, 0)
                                        << "The PSF1 header gives glyphs 0 pixels high, which cannot be.";
        QTest::newRow("psf1: 8x16") << "psf" << Psf1(0, 16, 256 * 16)
                                    << "The glyphs are 8x16 pixels; only glyphs up to 8x8 can be read.";
        QTest::newRow("psf1: 8x14, 512") << "psf" << Psf1(1, 14, 512 * 14)
                                         << "The glyphs are 8x14 pixels; only glyphs up to 8x8 can be read.";
        // The announced size is 4 + 256 * 8 = 2052 bytes and the real one 4 + 100 = 104.
        QTest::newRow("psf1: cut short")
            << "psf" << Psf1(0, 8, 100)
            << "The file is cut short: its header announces 256 glyphs of 8 bytes, 2052 bytes with the header, but "
               "there are only 104.";
        // All 512 announced glyphs must be there, although only the first 256 would be used: 4 +
        // 512 * 8 = 4100.
        QTest::newRow("psf1: 512 glyphs, 256 there")
            << "psf" << Psf1(1, 8, 2048)
            << "The file is cut short: its header announces 512 glyphs of 8 bytes, 4100 bytes with the header, but "
               "there are only 2052.";
        QTest::newRow("psf2: header cut")
            << "psf" << Psf2({}, 0).left(31) << "The file ends inside the 32-byte PSF2 header.";
        // The header is reused for the rows that follow and set back to its defaults before each
        // change, so no wrong field carries over from the row before.
        Psf2Header header;
        header.version = 1;
        QTest::newRow("psf2: version 1") << "psf" << Psf2(header, 2048)
                                         << "The file is PSF2 version 1; only version 0 is known.";
        header = {};
        header.headerSize = 16;
        QTest::newRow("psf2: header size 16")
            << "psf" << Psf2(header, 2048)
            << "The PSF2 header gives a header size of 16 bytes, less than the 32 it takes.";
        header = {};
        header.width = 0;
        QTest::newRow("psf2: width 0") << "psf" << Psf2(header, 2048)
                                       << "The PSF2 header gives glyphs of 0x8 pixels, which cannot be.";
        header = {};
        header.charSize = 9;
        QTest::newRow("psf2: 9 bytes a glyph")
            << "psf" << Psf2(header, 2048)
            << "The PSF2 header gives 9 bytes per glyph, but glyphs of 8x8 pixels take 8.";
        header = {};
        header.length = 0;
        QTest::newRow("psf2: no glyphs") << "psf" << Psf2(header, 0) << "The PSF2 header announces no glyphs.";
        header = {};
        // Width and charSize are changed together. With charSize left at 8 the consistency check
        // would refuse the file and the size limit would not be reached.
        header.width = 16;
        header.charSize = 16;
        QTest::newRow("psf2: 16 wide") << "psf" << Psf2(header, 4096)
                                       << "The glyphs are 16x8 pixels; only glyphs up to 8x8 can be read.";
        header = {};
        // 4294967295 * 8 + 32 = 34359738392 needs 64-bit arithmetic. In 32 bits the sum would wrap
        // to 24, less than the 2080 bytes present, and the file would seem complete.
        header.length = 0xFFFFFFFF;
        QTest::newRow("psf2: four billion glyphs")
            << "psf" << Psf2(header, 2048)
            << "The file is cut short: its header announces 4294967295 glyphs of 8 bytes, 34359738392 bytes with the "
               "header, but there are only 2080.";
        header = {};
        // The glyphs would start at 4294967280, so the end is at 4294969328. Wrapped to 32 bits
        // that is 2032, which would fit in the 2080 bytes there are; the check has to be made in
        // 64 bits.
        header.headerSize = 0xFFFFFFF0;
        QTest::newRow("psf2: glyphs past 4 GiB")
            << "psf" << Psf2(header, 2048)
            << "The file is cut short: its header announces 256 glyphs of 8 bytes, 4294969328 bytes with the header, "
               "but there are only 2080.";
        const QByteArray packed = ToBytes(Gzip(Span(Psf1(0, 8, 2048))));
        QByteArray damaged = packed;
        // Byte 12 lies past the fixed 10-byte gzip header, so the file is still recognised as gzip
        // and the fault shows only while unpacking.
        damaged[12] = char(damaged[12] ^ 0x55);
        QTest::newRow("psf.gz: damaged") << "psf" << damaged << "The gzip data is damaged.";
        QTest::newRow("psf.gz: cut short") << "psf" << packed.left(packed.size() / 2) << "The gzip data is cut short.";
        // 17 MiB of zeros pack into very little, so the packed size says nothing about the
        // unpacked one. The limit has to hold on what comes out.
        QTest::newRow("psf.gz: unpacks to 17 MiB")
            << "psf" << ToBytes(Gzip(Span(QByteArray(17 << 20, '\0'))))
            << "The gzip data unpacks to more than 16 MiB, far more than any font takes.";

        QTest::newRow("bdf: not BDF") << "bdf" << QByteArray("FONT x\n")
                                      << "Not a BDF font: the file does not start with STARTFONT.";
        // The empty third argument leaves out the closing line, with the glyph itself complete.
        QTest::newRow("bdf: no ENDFONT") << "bdf"
                                         << Bdf(kBox88, BdfGlyph(65, kBox88, QByteArray("00\n").repeated(8)), "")
                                         << "The file ends before ENDFONT.";
        // Written out by hand because the Bdf helper puts a font box into each of its files.
        // Without that box there is nothing to place a glyph against.
        QTest::newRow("bdf: no font box")
            << "bdf" << QByteArray("STARTFONT 2.1\nSTARTCHAR A\nENCODING 65\nENDCHAR\nENDFONT\n")
            << "Line 2: STARTCHAR comes before FONTBOUNDINGBOX.";
        QTest::newRow("bdf: font box of three numbers")
            << "bdf" << Bdf("8 8 0", "")
            << "Line 5: FONTBOUNDINGBOX needs a width and height of 0 or more and two offsets.";
        QTest::newRow("bdf: negative BBX") << "bdf" << Bdf(kBox88, BdfGlyph(65, "8 -8 0 0", ""))
                                           << "Line 14: BBX needs a width and height of 0 or more and two offsets.";
        // A number too large for an integer is refused like a missing one and not cut down to some
        // other value.
        QTest::newRow("bdf: number too large") << "bdf" << Bdf(kBox88, BdfGlyph(65, "8 8 0 99999999999", ""))
                                               << "Line 14: BBX needs a width and height of 0 or more and two offsets.";
        QTest::newRow("bdf: no ENCODING")
            << "bdf"
            << Bdf(kBox88, "STARTCHAR A\nBBX 8 8 0 -1\nBITMAP\n" + QByteArray("00\n").repeated(8) + "ENDCHAR\n")
            << "Line 12: the glyph from line 10 has no ENCODING.";
        QTest::newRow("bdf: no BITMAP") << "bdf" << Bdf(kBox88, "STARTCHAR A\nENCODING 65\nBBX 8 8 0 -1\nENDCHAR\n")
                                        << "Line 13: the glyph from line 10 has no BITMAP.";
        QTest::newRow("bdf: 8x16 font")
            << "bdf" << Bdf("8 16 0 -4", BdfGlyph(65, "8 16 0 -4", QByteArray("00\n").repeated(16)))
            << "Line 15: glyph 65 (BBX 8 16 0 -4) does not fit the 8x8 cell at the font's bounding box.";
        // With x offset 1 the eight columns would be 1 to 8, one past the cell.
        QTest::newRow("bdf: a glyph right of the cell")
            << "bdf" << Bdf(kBox88, BdfGlyph(65, "8 8 1 -1", QByteArray("00\n").repeated(8)))
            << "Line 15: glyph 65 (BBX 8 8 1 -1) does not fit the 8x8 cell at the font's bounding box.";
        // The top edge is 2 + 6 = 8 against the font's 7, so the first line would fall on row -1.
        QTest::newRow("bdf: a glyph above the cell")
            << "bdf" << Bdf(kBox88, BdfGlyph(65, "8 2 0 6", "00\n00\n"))
            << "Line 15: glyph 65 (BBX 8 2 0 6) does not fit the 8x8 cell at the font's bounding box.";
        QTest::newRow("bdf: rows missing") << "bdf" << Bdf(kBox88, BdfGlyph(65, kBox88, "00\n00\n"))
                                           << "Line 18: glyph 65 has 2 bitmap rows where its BBX gives 8.";
        QTest::newRow("bdf: a row that is no hex")
            << "bdf" << Bdf(kBox88, BdfGlyph(65, kBox88, "00\n0G\n" + QByteArray("00\n").repeated(6)))
            << "Line 17: a bitmap row of glyph 65 needs 2 hex digits.";
        QTest::newRow("bdf: a row of one digit")
            << "bdf" << Bdf(kBox88, BdfGlyph(65, kBox88, "0\n" + QByteArray("00\n").repeated(7)))
            << "Line 16: a bitmap row of glyph 65 needs 2 hex digits.";
        QTest::newRow("bdf: too many rows")
            << "bdf" << Bdf(kBox88, BdfGlyph(65, kBox88, QByteArray("00\n").repeated(9)))
            << "Line 24: ENDCHAR expected after the 8 rows of glyph 65.";
        // Code 300 is skipped, but its end is still looked for. The ENDFONT that follows does not
        // end the glyph, so the search runs to the end of the file and the message can only name
        // the line where the glyph began.
        QTest::newRow("bdf: a skipped glyph without ENDCHAR")
            << "bdf" << Bdf(kBox88, "STARTCHAR A\nENCODING 300\nBBX 8 8 0 -1\nBITMAP\n")
            << "The glyph from line 10 has no ENDCHAR.";
        QTest::newRow("bdf: the file ends in a glyph")
            << "bdf" << Bdf(kBox88, "STARTCHAR A\nENCODING 65\n", "") << "The file ends inside the glyph from line 10.";
        QTest::newRow("bdf: properties never end")
            << "bdf" << QByteArray("STARTFONT 2.1\nSTARTPROPERTIES 1\nFONT_ASCENT 7\n")
            << "The properties from line 2 have no ENDPROPERTIES.";
        // 256 is the first code beyond the table. A font with nothing to place is refused rather
        // than read as an empty result.
        QTest::newRow("bdf: nothing from 0 to 255")
            << "bdf" << Bdf(kBox88, BdfGlyph(256, kBox88, QByteArray("00\n").repeated(8)))
            << "No glyph has a code from 0 to 255.";

        const QList<PcfGlyph> one{{}};
        // Three tables that fit each other for a font of one glyph. The rows below replace or
        // shorten one of them, so the error can only come from that one.
        const QByteArray metrics = PcfMetrics(one), bitmaps = PcfBitmaps(one), encodings = PcfEncodings({0});
        QTest::newRow("pcf: a BDF font") << "pcf" << Bdf(kBox88, "")
                                         << "Not a PCF font: the file does not start with the PCF magic 01 66 63 70.";
        // The contents take 8 bytes and 16 more for each of the three tables, 56 in all, so 40
        // bytes end inside the third entry.
        QTest::newRow("pcf: table of contents cut")
            << "pcf" << Pcf(metrics, bitmaps, encodings).left(40) << "The file ends inside the PCF table of contents.";
        QTest::newRow("pcf: no bitmaps") << "pcf" << Pcf(metrics, {}, encodings)
                                         << "The PCF font has no bitmap table.";
        QByteArray moved = Pcf(metrics, bitmaps, encodings);
        // The contents start with 8 bytes, and the offset is at byte 12 of an entry, low byte
        // first. 0xF0 makes it 240, past the 128 bytes of the file.
        moved[8 + 12] = char(0xF0);  // the metrics' offset beyond the file
        QTest::newRow("pcf: a table beyond the file")
            << "pcf" << moved << "The PCF metrics table at 240 does not lie inside the file of 128 bytes.";
        QTest::newRow("pcf: unknown metrics format")
            << "pcf" << Pcf(PcfMetrics(one, kPcfMsb | 0x200), bitmaps, encodings)
            << "The PCF metrics table has the format 0x0000020C, which is not known.";
        QTest::newRow("pcf: metrics cut short") << "pcf" << Pcf(metrics.left(19), bitmaps, encodings)
                                                << "The PCF metrics table ends before its 1 glyphs.";
        // The right edge 2 lies left of the left edge 5, which gives a width of -3.
        QTest::newRow("pcf: negative width")
            << "pcf" << Pcf({{5, 2, 7, 1}}, {0}) << "The PCF metrics of glyph 0 give it a negative width or height.";
        QTest::newRow("pcf: bitmaps for another count")
            << "pcf" << Pcf(metrics, PcfBitmaps({{}, {}}), encodings)
            << "The PCF bitmap table holds 2 glyphs where the metrics give 1.";
        QTest::newRow("pcf: bitmap data cut") << "pcf" << Pcf(metrics, bitmaps.left(bitmaps.size() - 3), encodings)
                                              << "The PCF bitmap table ends inside its 8 bytes of bitmap data.";
        // Glyph 1 claims 8 x 8 pixels but brings no bytes, and glyph 0 has used up the eight there
        // are. The tables themselves are complete; only the glyph's own range is wrong.
        QTest::newRow("pcf: a glyph past the data")
            << "pcf" << Pcf({{0, 8, 7, 1, QByteArray(8, '\0')}, {0, 8, 7, 1, {}}}, {0xFFFF, 1})
            << "The PCF bitmap of glyph 1 runs past the end of the bitmap data.";
        QTest::newRow("pcf: codes that are no bytes")
            << "pcf" << Pcf(metrics, bitmaps, PcfEncodings({0}, 300))
            << "The PCF encoding table gives the byte ranges 0 to 0 and 300 to 300, which are not ranges of bytes.";
        // Format, byte ranges and default character take 14 bytes, so 15 bytes end inside the
        // first of the two codes.
        QTest::newRow("pcf: encodings cut short") << "pcf" << Pcf(metrics, bitmaps, PcfEncodings({0, 0}).left(15))
                                                  << "The PCF encoding table ends before its 2 codes.";
        QTest::newRow("pcf: a glyph that is not there")
            << "pcf" << Pcf(metrics, bitmaps, PcfEncodings({0, 7}))
            << "The PCF encoding table gives glyph 7 to a code, but the font has 1 glyphs.";
        // Ascent 12 and descent 4 make 16 rows. The message uses BDF's way of writing a box, with
        // the descent as the negative y offset.
        QTest::newRow("pcf: 8x16") << "pcf" << Pcf({{0, 8, 12, 4, QByteArray(16, '\x18')}}, {0xFFFF, 0})
                                   << "Glyph 1 (BBX 8 16 0 -4) does not fit the 8x8 cell at the font's bounding box.";
        QTest::newRow("pcf: nothing from 0 to 255")
            << "pcf" << Pcf(metrics, bitmaps, PcfEncodings({0}, 0, 1)) << "No glyph has a code from 0 to 255.";

        QTest::newRow("png: not PNG") << "png" << QByteArray("GIF89a") + QByteArray(100, '\0')
                                      << "Not a PNG image: the file does not start with the PNG signature.";
        const QByteArray png = EncodePng(QImage(16, 16, QImage::Format_RGB32));
        // The first 8 bytes are the signature alone, so the file is recognised as PNG but has no
        // header chunk to take a size from.
        QTest::newRow("png: cut after the signature") << "png" << png.left(8) << "The PNG image has no readable size.";
        QByteArray damagedPng = png;
        // The closing IEND chunk takes the last 12 bytes, so the byte 16 from the end is the first
        // of the checksum of the chunk before it. The size can still be read, and the fault
        // appears only in decoding.
        damagedPng[damagedPng.size() - 16] = char(damagedPng[damagedPng.size() - 16] ^ 0xFF);  // in the last IDAT
        QTest::newRow("png: damaged data") << "png" << damagedPng << "The PNG image is damaged and cannot be decoded.";
        // One pixel over the limit in both directions. One bit per pixel keeps it near 2 MiB,
        // where 32-bit pixels would take about 64.
        QImage huge(4097, 4097, QImage::Format_Mono);
        huge.fill(0);
        QTest::newRow("png: too large") << "png" << EncodePng(huge)
                                        << "The image is 4097x4097 pixels, more than the 4096x4096 that are read.";

        // Raw data has no structure to check, so being empty is the only thing a raw file is
        // refused for here.
        QTest::newRow("raw: empty") << "raw" << QByteArray() << "The file is empty.";
        QTest::newRow("64c: one byte") << "64c" << QByteArray(1, '\0')
                                       << "The file is too short to hold a two-byte load address.";
        QTest::newRow("64c: only the address")
            << "64c" << QByteArray("\x00\x30", 2) << "The file holds a load address and no glyph bytes.";
    }
    void malformedFilesAreRefused() {
        QFETCH(QString, id);
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QCOMPARE(Describe(Read(qPrintable(id), file)), error);
    }

    void rawFilesLoadFromTheCurrentCode() {
        // Two address bytes and 12 glyph bytes, one glyph and a half. The address is dropped in
        // reading and does not decide where the glyphs go.
        const QByteArray file = QByteArray("\x00\x38", 2) + QByteArray(12, '\x42');
        const ReadResult loaded = Read("64c", file);
        QCOMPARE(ToBytes(loaded.glyphs.bytes), QByteArray(12, '\x42'));
        const GlyphTable glyphs = Placed(loaded, 254);
        QCOMPARE(GlyphOf(glyphs, 254), (Rows{0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42}));
        // The 12 bytes end after row 3 of glyph 255; the rest of that glyph keeps what the table
        // held, here zeros.
        QCOMPARE(GlyphOf(glyphs, 255), (Rows{0x42, 0x42, 0x42, 0x42, 0, 0, 0, 0}));
        QCOMPARE(GlyphOf(glyphs, 253), (Rows{0, 0, 0, 0, 0, 0, 0, 0}));
        // Only what a table can take is kept.
        QCOMPARE(Read("raw", QByteArray(5000, '\x01')).glyphs.bytes.size(), std::size_t(2048));
    }

    // Detection asks for more than the magic bytes: the size must agree with the header, so that
    // raw data which happens to start like a PSF file is not taken for one. An empty id means that
    // nothing was recognised.
    void contentsShowTheFormat_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("id");
        QTest::newRow("PSF1") << Psf1(0, 8, 2048) << "psf";
        // Recognised although it cannot be read, so that the user is told about the glyph size and
        // not that the format is unknown.
        QTest::newRow("PSF1 8x16 is still PSF") << Psf1(0, 16, 4096) << "psf";
        QTest::newRow("PSF1 with a table") << Psf1(2, 8, 2048) + QByteArray(4, '\xff') << "psf";
        // The header promises a table, so a file that stops right after the glyphs contradicts it.
        QTest::newRow("PSF1 table announced, none there") << Psf1(2, 8, 2048) << "";
        // One byte too many without a table announced is enough to refuse, as one too few is in
        // the next row.
        QTest::newRow("PSF1 with bytes after the glyphs") << Psf1(0, 8, 2049) << "";
        QTest::newRow("PSF1 cut short") << Psf1(0, 8, 2047) << "";
        QTest::newRow("PSF2") << Psf2({}, 2048) << "psf";
        // The fields are version, header size, flags, glyph count, charSize, height and width. The
        // data has the length that 9 bytes a glyph would need, so only the mismatch between 9 and
        // 8 x 8 pixels is left to object to.
        QTest::newRow("PSF2 with bad charsize") << Psf2({0, 32, 0, 256, 9, 8, 8}, 256 * 9) << "";
        QTest::newRow("PSF1 in gzip") << ToBytes(Gzip(Span(Psf1(0, 8, 2048)))) << "psf";
        QTest::newRow("other data in gzip") << ToBytes(Gzip(Span(QByteArray(2048, 'x')))) << "";
        QTest::newRow("BDF") << QByteArray("STARTFONT 2.1\n") << "bdf";
        // The keyword has to end after STARTFONT; a mere prefix does not count.
        QTest::newRow("STARTFONTS is not BDF") << QByteArray("STARTFONTS\n") << "";
        QTest::newRow("PNG") << EncodePng(QImage(8, 8, QImage::Format_RGB32)) << "png";
        QTest::newRow("a raw font") << QByteArray(768, '\x3c') << "";
        // Only the first of the two PSF1 magic bytes. The detectors must check the length before
        // they look at the second.
        QTest::newRow("one byte") << QByteArray(1, '\x36') << "";
        QTest::newRow("nothing") << QByteArray() << "";
    }
    void contentsShowTheFormat() {
        QFETCH(QByteArray, file);
        QFETCH(QString, id);
        const FontFormat* format = DetectFontFormat(Span(file));
        QCOMPARE(format ? QString::fromLatin1(format->id.data(), format->id.size()) : QString(), id);
    }

    // Debian's console fonts: the 8x8 ones read, all 256 glyphs of them;
    // every taller or wider one is refused with its size.
    void consoleFontsOfDebianRead() {
        const QDir folder(QStringLiteral("/usr/share/consolefonts"));
        const QStringList names = folder.entryList({QStringLiteral("*.psf*")}, QDir::Files);
        // The fonts come from system packages, so on a machine without them the test is skipped
        // and does not fail.
        if (names.isEmpty()) QSKIP("no console fonts in /usr/share/consolefonts (packages kbd, console-setup-linux)");
        const QRegularExpression sizeRefused(
            QStringLiteral("^The glyphs are (\\d+)x(\\d+) pixels; only glyphs up to 8x8 can be read\\.$"));
        int read = 0;
        for (const QString& name : names) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QCOMPARE(DetectFontFormat(Span(bytes)), &Format("psf"));
            const ReadResult result = Read("psf", bytes);
            // The dot after the 8 matters: it picks names whose size ends there and leaves out
            // those that go on, such as a size of the form 8x16.
            if (name.contains(QStringLiteral("VGA8."))) {
                QVERIFY2(result.ok(), qPrintable(name + ": " + QString::fromStdString(result.error)));
                QCOMPARE(result.glyphs.bytes.size(), std::size_t(2048));
                // At least one row must have ink, as blank glyphs would also have the right byte
                // count.
                QVERIFY(std::any_of(result.glyphs.bytes.begin(), result.glyphs.bytes.end(), [](auto b) { return b; }));
                ++read;
                continue;
            }
            const QRegularExpressionMatch match = sizeRefused.match(QString::fromStdString(result.error));
            QVERIFY2(match.hasMatch(), qPrintable(name + ": " + Describe(result)));
            // The size in the message must really exceed 8 one way or the other, which catches an
            // 8 x 8 font refused by mistake.
            QVERIFY(match.captured(1).toInt() > 8 || match.captured(2).toInt() > 8);
        }
        // Guards against a pass without substance: if the names no longer matched, no font would
        // be read and the loop alone would not notice.
        QVERIFY(read >= 10);
    }

    void symbolsAreValidNames_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        // The languages travel through the table as int, because the enum is not declared as a
        // metatype here; the test slot casts them back.
        const int c = int(SourceLanguage::C), ca65 = int(SourceLanguage::Ca65), acme = int(SourceLanguage::Acme),
                  z80 = int(SourceLanguage::Z80);
        QTest::newRow("plain") << c << "font"
                               << "font";
        QTest::newRow("spaces and dashes") << c << "my font-2"
                                           << "my_font_2";
        // The letter takes two bytes in UTF-8 but becomes one underscore. That joins the
        // underscores around it, and the whole run shrinks to one.
        QTest::newRow("one UTF-8 character, one _, and a run of _ one")
            << c << QString::fromUtf8("schrift_ä__x") << "schrift_x";
        // Nothing of the name survives, so the result is the same "font" as for an empty name and
        // not a lone underscore.
        QTest::newRow("only replaced characters") << c << QString::fromUtf8("шрифт") << "font";
        // A symbol cannot start with a digit, so a prefix is put before it and the name itself
        // stays readable.
        QTest::newRow("leading digit") << ca65 << "8x8"
                                       << "data_8x8";
        QTest::newRow("empty") << z80 << ""
                               << "font";
        // A reserved word gets an underscore at its end, which keeps it recognisable and makes it
        // a valid name.
        QTest::newRow("C keyword") << c << "int"
                                   << "int_";
        QTest::newRow("C main") << c << "main"
                                << "main_";
        QTest::newRow("C keywords are case-sensitive") << c << "Int"
                                                       << "Int";
        // The assemblers' reserved words are matched in any case, unlike those of C: "A", "Tax"
        // and "END" all get the underscore, while "Int" in C does not.
        QTest::newRow("6502 register") << ca65 << "A"
                                       << "A_";
        QTest::newRow("6502 mnemonic") << acme << "Tax"
                                       << "Tax_";
        QTest::newRow("Z80 register") << z80 << "hl"
                                      << "hl_";
        QTest::newRow("Z80 directive") << z80 << "END"
                                       << "END_";
        // The reserved words belong to one language each: ld is an instruction for the Z80 but a
        // free name in 6502 source.
        QTest::newRow("a Z80 word in 6502") << ca65 << "ld"
                                            << "ld";
    }
    void symbolsAreValidNames() {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QCOMPARE(QString::fromStdString(SourceSymbol(SourceLanguage(language), name.toStdString())), symbol);
    }

    // The whole text of a short run, in each language.
    void sourceFilesReadAsExpected_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QByteArray>("text");
        // The heading is the same in all five outputs and only the comment signs differ, so a
        // change of wording has to be made here once.
        const QByteArray description =
            "tilbex font: glyphs 64 to 65 of 8x8 pixels, 8 bytes each, row 0 first, bit 7 the leftmost pixel";
        QTest::newRow("C") << "c" << false
                           << "/* " + description +
                                  " */\n"
                                  "const unsigned char my_font[16] = {\n"
                                  "    0x3C, 0x66, 0x6E, 0x6E, 0x60, 0x62, 0x3C, 0x00, /* 64 '@' */\n"
                                  "    0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00, /* 65 'A' */\n"
                                  "};\n";
        // The header's array is static, so several sources can include it without defining the
        // same symbol twice.
        QTest::newRow("C header") << "c" << true
                                  << "/* " + description +
                                         " */\n"
                                         "static const unsigned char my_font[16] = {\n"
                                         "    0x3C, 0x66, 0x6E, 0x6E, 0x60, 0x62, 0x3C, 0x00, /* 64 '@' */\n"
                                         "    0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00, /* 65 'A' */\n"
                                         "};\n";
        // The ca65 output exports its symbol for the linker and writes hex digits in capitals;
        // ACME's has no export line and uses small letters.
        QTest::newRow("ca65") << "ca65" << false
                              << "; " + description +
                                     "\n"
                                     "        .export my_font\n"
                                     "my_font:\n"
                                     "        .byte $3C,$66,$6E,$6E,$60,$62,$3C,$00 ; 64 '@'\n"
                                     "        .byte $18,$3C,$66,$7E,$66,$66,$66,$00 ; 65 'A'\n";
        QTest::newRow("ACME") << "acme" << false
                              << "; " + description +
                                     "\n"
                                     "my_font\n"
                                     "        !byte $3c,$66,$6e,$6e,$60,$62,$3c,$00 ; 64 '@'\n"
                                     "        !byte $18,$3c,$66,$7e,$66,$66,$66,$00 ; 65 'A'\n";
        QTest::newRow("Z80") << "z80" << false
                             << "; " + description +
                                    "\n"
                                    "my_font:\n"
                                    "        DEFB 3CH,66H,6EH,6EH,60H,62H,3CH,00H ; 64 '@'\n"
                                    "        DEFB 18H,3CH,66H,7EH,66H,66H,66H,00H ; 65 'A'\n";
    }
    void sourceFilesReadAsExpected() {
        QFETCH(QString, id);
        QFETCH(bool, header);
        QFETCH(QByteArray, text);
        AppState state;
        LoadPreset(state.doc, *FindPresetByName("c64-caps"));
        // The C64 "@" and "A" moved to the codes 64 and 65 of their characters.
        std::copy_n(state.doc.glyphs.begin(), 16, state.doc.glyphs.begin() + 64 * 8);
        WriteOptions options;
        options.name = "my font";
        options.first = 64;
        options.count = 2;
        options.headerFile = header;
        // Compares the whole file byte for byte, so spacing and the final line end are part of
        // what is checked. The name "my font" must come out as the symbol my_font.
        QCOMPARE(Write(qPrintable(id), state.doc.glyphs, options), text);
    }

    // Comments name a code by the character the machine shows for it, as
    // typing in the map takes it, and codes that show none by number only.
    void sourceCommentsNameTheMachinesCharacters_data() {
        QTest::addColumn<TextMapping>("mapping");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("comment");
        using enum TextMapping;
        // Code 0 shows no character under this mapping, so the comment holds the number and no
        // empty quotes.
        QTest::newRow("437 0") << Cp437 << 0 << "/* 0 */";
        QTest::newRow("437 smile") << Cp437 << 1 << "/* 1 '☺' */";
        // A space counts as a character and is quoted, unlike a code that shows nothing.
        QTest::newRow("437 space") << Cp437 << 32 << "/* 32 ' ' */";
        QTest::newRow("437 A") << Cp437 << 65 << "/* 65 'A' */";
        QTest::newRow("437 house") << Cp437 << 127 << "/* 127 '⌂' */";
        QTest::newRow("437 box") << Cp437 << 179 << "/* 179 '│' */";
        QTest::newRow("C64 @") << C64ScreenCodes << 0 << "/* 0 '@' */";
        QTest::newRow("C64 A") << C64ScreenCodes << 1 << "/* 1 'A' */";
        QTest::newRow("C64 up arrow") << C64ScreenCodes << 30 << "/* 30 '↑' */";
        QTest::newRow("C64 spade") << C64ScreenCodes << 65 << "/* 65 '♠' */";
        // The machine does show a graphic here, but no character was assigned to it; the PSF table
        // leaves the same code empty.
        QTest::newRow("C64 graphics without a character") << C64ScreenCodes << 68 << "/* 68 */";
        QTest::newRow("Spectrum pound") << ZxSpectrum << 96 << "/* 96 '£' */";
        QTest::newRow("Spectrum copyright") << ZxSpectrum << 127 << "/* 127 '©' */";
        QTest::newRow("Spectrum quadrants") << ZxSpectrum << 129 << "/* 129 '▝' */";
        QTest::newRow("866 Я") << Ibm866 << 159 << "/* 159 'Я' */";
    }
    void sourceCommentsNameTheMachinesCharacters() {
        QFETCH(TextMapping, mapping);
        QFETCH(int, code);
        QFETCH(QString, comment);
        WriteOptions options;
        options.mapping = mapping;
        const QStringList lines = QString::fromUtf8(Write("c", GlyphTable{}, options)).split('\n');
        // Two lines stand before the values, the heading and the array's opening; after the 256
        // come the closing brace and the empty piece behind the last line end. The line for a code
        // is therefore at index 2 + code.
        QCOMPARE(lines.size(), 2 + 256 + 2);
        QVERIFY2(lines[2 + code].endsWith(comment), qPrintable(lines[2 + code]));
    }

    // A run is cut at glyph 255, the last line named as the others.
    void sourceRunsEndAtGlyph255() {
        WriteOptions options;
        options.first = 250;
        options.count = 100;
        const QString text = QString::fromUtf8(Write("ca65", GlyphTable{}, options));
        QVERIFY(text.contains(QStringLiteral("glyphs 250 to 255 ")));
        // 100 glyphs were asked for from 250 on, but only 250 to 255 exist, so six lines are
        // written.
        QCOMPARE(text.count(QStringLiteral(".byte")), 6);
        // Under the default mapping code 255 is a no-break space. It is written as U+00A0 and not
        // as a plain space, which would be confused with code 32.
        QVERIFY(text.endsWith(QStringLiteral("; 255 '\u00A0'\n")));
    }

    void mapSourceHasALinePerRow() {
        const std::vector<std::uint8_t> codes{1, 2, 3, 0xA0, 0xFF, 0};
        WriteOptions options;
        options.name = "screen";
        const MapScreen map{codes, 3, 2};
        // Source formats list the codes and draw nothing, so an empty glyph table will do. A Z80
        // hex number must start with a digit, or it would read as a symbol: 0xA0 becomes 0A0H and
        // 0xFF becomes 0FFH, while 01H needs no extra zero.
        QCOMPARE(ToBytes(Format("z80").writeMap(map, GlyphTable{}, options)),
                 QByteArray("; tilbex character map: 3x2 cells, one character code each, row by row\n"
                            "screen:\n"
                            "        DEFB 01H,02H,03H ; row 0\n"
                            "        DEFB 0A0H,0FFH,00H ; row 1\n"));
        QCOMPARE(ToBytes(Format("c").writeMap(map, GlyphTable{}, options)),
                 QByteArray("/* tilbex character map: 3x2 cells, one character code each, row by row */\n"
                            "const unsigned char screen[6] = {\n"
                            "    0x01, 0x02, 0x03, /* row 0 */\n"
                            "    0xA0, 0xFF, 0x00, /* row 1 */\n"
                            "};\n"));
    }

    // Wider rows go on in lines of 16 values, which every assembler reads.
    void mapRowsWiderThan16GoOnOnMoreLines() {
        std::vector<std::uint8_t> codes(40 * 2);
        // Each cell holds its own index, so a value in the output tells which cell it came from:
        // row 1 starts with 40, which is $28.
        for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = std::uint8_t(i);
        WriteOptions options;
        options.name = "screen";
        const QList<QByteArray> lines =
            ToBytes(Format("acme").writeMap({codes, 40, 2}, GlyphTable{}, options)).split('\n');
        // A row of 40 takes three lines of 16, 16 and 8 values, so two rows make 6. Before them
        // come the heading and the label, and after them the empty piece behind the last line end.
        QCOMPARE(lines.size(), 2 + 6 + 1);
        QCOMPARE(lines[2], QByteArray("        !byte $00,$01,$02,$03,$04,$05,$06,$07,$08,$09,$0a,$0b,$0c,$0d,$0e,$0f"
                                      " ; row 0, columns 0-15"));
        QCOMPARE(lines[4], QByteArray("        !byte $20,$21,$22,$23,$24,$25,$26,$27 ; row 0, columns 32-39"));
        // Row 1 begins on a new line although the line before held only 8 values; a line does not
        // run on from one map row into the next.
        QCOMPARE(lines[5], QByteArray("        !byte $28,$29,$2a,$2b,$2c,$2d,$2e,$2f,$30,$31,$32,$33,$34,$35,$36,$37"
                                      " ; row 1, columns 0-15"));
        for (const char* id : {"c", "ca65", "acme", "z80"}) {
            const QString text = QString::fromUtf8(ToBytes(Format(id).writeMap({codes, 40, 2}, GlyphTable{}, options)));
            // Counts the column ranges and not the lines, since the number of lines around the
            // data differs between the languages.
            QCOMPARE(text.count(QRegularExpression(QStringLiteral("columns \\d+-\\d+"))), 6);
        }
    }

    void mapPngIsTheScreenTheMapWindowDraws() {
        AppState state;
        LoadPreset(state.doc, *FindPresetByName("c64-caps"));
        SetVisibleSize(state.doc.map, 40, 24);
        InitMapPattern(state.doc.map);
        std::vector<std::uint8_t> codes;
        // Collects the cells row by row, x running fastest, which is the order writeMap expects.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) codes.push_back(std::uint8_t(CellAt(state.doc.map, x, y)));
        WriteOptions options;
        options.colors = state.doc.colors;
        const QImage written = DecodePng(ToBytes(Format("png").writeMap({codes, 40, 24}, state.doc.glyphs, options)));
        // 40 * 8 = 320 by 24 * 8 = 192 pixels, the size of the exported image at its default
        // scale.
        QImage drawn(320, 192, QImage::Format_RGB32);
        DrawCharMap(state, drawn);
        // Two images compare equal only in the same pixel format, and a decoded PNG may come back
        // in another, so it is converted first.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), drawn);
    }
};

// Supplies main(), which creates the application object and runs the slots. The .moc include after
// it is needed because the class with Q_OBJECT is defined in a source file; without it the
// meta-object code would be missing at link time.
QTEST_MAIN(FormatsTest)
#include "test_formats.moc"
