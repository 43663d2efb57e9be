// tilbex-convert as a build runs it: the real executable with no display,
// its output files decoded by the tools they are made for (assemblers, the
// C compiler, gzip) or by a direct look at their bytes, its exit status and
// its standard error compared line for line.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app_state.h"
#include "charset_presets.h"
#include "format_fixtures.h"
#include "gzip_data.h"
#include "project_format.h"
#include "tilbex_version.h"

using namespace tilbex;

namespace {

// Result of one child process. RunProgram hands back a default Run when the program times out,
// crashes or cannot be started, so the -1 matches none of the statuses 0, 1 and 2 that the tests
// expect, and both byte arrays are then empty.
struct Run {
    int status = -1;  // -1: crashed or hung
    QByteArray out;
    QByteArray err;
};

// How an output file is turned back into the glyph bytes it holds.
enum class Decode { Raw, Psf, PsfGz, Bdf, Png, ZxPng, C, Ca65, Acme, Z80 };

// One expected output of a run. converts() reads the file, looks for the contains text in its
// bytes as they stand, then passes it through Decoded() and compares the result with glyphBytes.
// The check thus covers the data a file carries and not its exact layout.
struct Output {
    // A plain name is relative to out/ and also joins the list of files that must be there. "-" is
    // left out of that list and makes converts() look at the captured standard output instead.
    QString file;  // "-": standard output
    Decode decode;
    QByteArray glyphBytes;
    // Searched as UTF-8 in the undecoded file; an empty text skips the search.
    QString contains = {};  // a text the file must hold
};

// One converter run in the test folder: its arguments, what it must answer
// and which files out/ must hold afterwards (and no others).
struct Case {
    // Relative names here resolve against the test folder, the child's working directory. Many
    // rows of converts_data() fill this struct by position, so a new field belongs at the end: put
    // in the middle it would shift the values of those rows.
    QStringList arguments;
    int status = 0;
    QString err = {};  // standard error, exactly
    std::vector<Output> outputs = {};
    QString needs = {};           // a file that must exist, else the case is skipped
    QString standardOutput = {};  // a file standard output goes to
    // A non-empty value makes converts() write out/keep.fnt before the run, add it to the expected
    // files and compare its bytes afterwards. That shows whether a failed run left an earlier
    // output alone.
    QByteArray existing = {};     // out/keep.fnt before the run, and after it
    QByteArray input = {};        // what standard input, or the FIFO, gives
    // Named relative to the test folder. converts() turns it into a full path, because the writing
    // end is opened by the test process, whose working directory is not the child's.
    QString fifo = {};            // a FIFO that input is written into, instead of standard input
    int fileSizeLimit = 0;        // bytes a written file may have; 0: no limit
};

}  // namespace

// QTest::addColumn and QFETCH carry a Case as a Qt meta type. The macro has to stand outside any
// namespace and after the complete type, which is why the unnamed namespace closes before it and
// opens again after it.
Q_DECLARE_METATYPE(Case)

namespace {

// TILBEX_CONVERT comes from the build and must expand to a string literal, as QStringLiteral works
// on literals.
const QString kProgram = QStringLiteral(TILBEX_CONVERT);

// Copies a run of glyphs out of a table, 8 bytes each: Bytes(kFont, 32, 96) takes 768 bytes from
// offset 256. The range is not checked, so firstGlyph + glyphCount must stay within 256.
QByteArray Bytes(const GlyphTable& glyphs, int firstGlyph = 0, int glyphCount = kGlyphCount) {
    return QByteArray(reinterpret_cast<const char*>(glyphs.data()) + kGlyphBytes * firstGlyph,
                      kGlyphBytes * glyphCount);
}

// Loads the set through the program's own library into a fresh state, so nothing of an earlier
// call shows in the result. The lookup's result is dereferenced at once; the name has to be one
// the program has.
GlyphTable Builtin(const char* name) {
    AppState fresh;
    LoadPreset(fresh.doc, *FindPresetByName(name));
    return fresh.doc.glyphs;
}

// The glyphs that go into a table at a code, the rest zero.
QByteArray Placed(int at, const QByteArray& bytes) {
    // Builds the table expected after a read that starts at some code. What does not fit is cut:
    // at code 200 there is room for 2048 - 1600 = 448 bytes, so a full font leaves its first 56
    // glyphs at codes 200 to 255.
    QByteArray table(kTableBytes, '\0');
    const qsizetype room = kTableBytes - kGlyphBytes * at;
    // The stretch taken out and the stretch put in have the same length, the smaller of the input
    // and the room. The table therefore stays 2048 bytes long whatever is placed in it.
    return table.replace(kGlyphBytes * at, std::min(bytes.size(), room), bytes.left(room));
}

// The fixture files in the test folder.
const GlyphTable kFont = RandomTable(1201);
// Half a table, 1024 bytes. Being shorter than a full font, it shows both the filling up with
// zeros and the placing with --at.
const QByteArray kHalf = Bytes(RandomTable(1202), 0, 128);
// Starts with the same four bytes as WrittenPsf2Header() and then ends: 8 bytes where that header
// takes 32. The length is given because the zero bytes would otherwise end the string.
const QByteArray kBadPsf = QByteArray("\x72\xb5\x4a\x86\0\0\0\0", 8);
// One byte per pixel row, top row first. The same eight bytes serve as the bitmap of the BDF
// fixtures, as the glyph of the PCF fixture and as the expected bytes in the table.
const QByteArray kBdfGlyphA = QByteArray::fromHex("183c667e66666600");
const QByteArray kBdfGlyphB = QByteArray::fromHex("7c66667c66667c00");
// Text with a tab, line ends and one letter outside ASCII, written as its two UTF-8 bytes. The
// converter must still take it for text, and must take the very same bytes as glyphs when told to.
const QByteArray kNotes = "Glyphs to draw:\n\tA, B, \xc3\xa9\n";

// A BDF font of one glyph per entry, each at the ENCODING given as text.
QByteArray Bdf(const std::vector<std::pair<QByteArray, QByteArray>>& glyphs, int height = 8) {
    // The font's properties stay fixed; the box height and the CHARS count follow the arguments,
    // so that the header agrees with the glyph entries that come after it.
    QByteArray bdf =
        "STARTFONT 2.1\nFONT -misc-test-medium-r-normal--8-80-75-75-c-80-iso8859-1\nSIZE 8 75 75\n"
        "FONTBOUNDINGBOX 8 " +
        QByteArray::number(height) +
        " 0 -1\nSTARTPROPERTIES 3\nFONT_ASCENT 7\nFONT_DESCENT 1\nAVERAGE_WIDTH 80\nENDPROPERTIES\nCHARS " +
        QByteArray::number(glyphs.size()) + "\n";
    // The code is text and not a number so that a font can carry an ENCODING too large for any
    // integer type, as kFarCodesBdf does.
    for (const auto& [code, rows] : glyphs) {
        bdf += "STARTCHAR one\nENCODING " + code + "\nSWIDTH 666 0\nDWIDTH 8 0\nBBX 8 " + QByteArray::number(height) +
               " 0 -1\nBITMAP\n";
        // One row becomes two upper-case hex digits. The index wraps around, so eight bytes at
        // height 16 give the same picture twice, one above the other. The rows must not be empty,
        // since the wrap divides by their count.
        for (int row = 0; row < height; ++row) bdf += rows.mid(row % rows.size(), 1).toHex().toUpper() + "\n";
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

// Shorthand for a font of one glyph at an ordinary code; it writes the number as text and calls
// the overload above.
QByteArray Bdf(int code, const QByteArray& rows, int height = 8) {
    return Bdf({{QByteArray::number(code), rows}}, height);
}

// Sixteen rows, twice what a glyph of the table holds, so the BDF reader has to refuse it.
const QByteArray kTallBdf = Bdf(65, kBdfGlyphA, 16);
// Codes far outside 0..255 around one glyph that is read.
const QByteArray kFarCodesBdf = Bdf({{"1099511627776", kBdfGlyphA},
                                     {"66", kBdfGlyphB},
                                     {"-1099511627776", kBdfGlyphA},
                                     {"123456789012345678901234567890", kBdfGlyphA}});

// A sheet as the converter writes it, and PNG files libpng complains
// about: an ancillary chunk with a wrong checksum (a warning; the image is
// still read), a wrong checksum in the header or the image data, a file cut
// short.
const QByteArray kPng = ToBytes(Format("png").write(RandomTable(1203), {}));
// Offset 33, where the header chunk ends: 8 bytes of signature, 8 of chunk length and type, 13 of
// header data, 4 of checksum. A further chunk can go in exactly here without cutting another one
// in two.
constexpr qsizetype kIhdrEnd = 8 + 8 + 13 + 4;
// Fourteen bytes make a complete chunk: a length of 2, the type tEXt, two bytes of data and a
// checksum of zeros. The length counts the data alone, so a reader that passes over this chunk
// finds the next one where it should be.
const QByteArray kPngWithBadText = kPng.left(kIhdrEnd) + QByteArray("\0\0\0\2tEXta\0\0\0\0\0", 14) + kPng.mid(kIhdrEnd);
const QByteArray kPngWithBadHeader = QByteArray(kPng).replace(kIhdrEnd - 4, 4, "\0\0\0\0");
// Overwrites four bytes that lie 16 bytes into the image data, past the four letters of the type.
// The length does not change, so the chunks stay in place and the fault is found in the data or
// its checksum.
const QByteArray kPngWithBadData = QByteArray(kPng).replace(kPng.indexOf("IDAT") + 20, 4, "\xff\xff\xff\xff");
// Half the file has lost the closing chunk and part of what comes before it.
const QByteArray kPngCutShort = kPng.left(kPng.size() / 2);

// Packs with the program's own Gzip. Compressed output is checked the other way round, by the gzip
// tool in Decoded(), so that the two directions do not rest on the same code alone.
QByteArray Gzipped(const QByteArray& bytes) { return ToBytes(Gzip(Span(bytes))); }

// The most an input may have, and the most its gzip data may unpack to.
constexpr qsizetype kSizeLimit = qsizetype{64} << 20;
// 16777216 bytes. bomb.gz unpacks to one byte more. Both limits repeat the sizes named in the
// expected error lines, so they have to move together with the program's own limits and with those
// texts.
constexpr qsizetype kUnpackLimit = qsizetype{16} << 20;

// Glyph A at code 65 of a PCF font.
QByteArray PcfOfGlyphA() {
    // The font's table from code to glyph index, where 0xFFFF means that the code has no glyph. It
    // ends at code 65, its one entry in use, which points to glyph 0.
    QList<quint16> codes(66, 0xFFFF);
    codes[65] = 0;
    return Pcf({{0, 8, 7, 1, kBdfGlyphA}}, codes);
}
// Written to three files: plain, compressed under a name that gives the format away, and
// compressed under a name that does not, so that the last must be recognised by its contents.
const QByteArray kPcfGlyphA = PcfOfGlyphA();

// Puts the four header bytes of PSF1 in front: the two-byte magic, mode 0 for 256 glyphs without a
// Unicode table, and 8 rows per glyph. Callers therefore pass a full table of 2048 bytes.
QByteArray Psf1Of(const QByteArray& glyphs) { return QByteArray("\x36\x04\x00\x08", 4) + glyphs; }

// The header the converter's PSF output must begin with, byte for byte; Decoded() compares it
// before it takes the glyphs.
QByteArray WrittenPsf2Header() {
    QByteArray header("\x72\xb5\x4a\x86", 4);
    // In PSF2's order: version, header size, flags, glyph count, bytes per glyph, height, width.
    // Flag 1 announces a Unicode table after the glyphs. Four magic bytes and seven fields of four
    // make the 32 that the header size states.
    for (const quint32 field : {0u, 32u, 1u, 256u, 8u, 8u, 8u}) AppendLittleEndian32(header, field);
    return header;
}

// The line a file the converter cannot read gets: the reader's title and
// error text, then the file.
QString ReaderErrorLine(const char* format, const QByteArray& file, const QString& path) {
    // Runs the same reader on the same bytes inside the test and takes its error text. A row built
    // on this checks that the converter passes the reader's message on, whatever its wording, and
    // it needs bytes which that reader refuses. The path must be spelled as in the arguments.
    const FontFormat& f = Format(format);
    return QStringLiteral("tilbex-convert: %1: %2 %3\n")
        .arg(QString::fromUtf8(f.name.data(), f.name.size()), QString::fromStdString(ReadFont(f, Span(file), {}).error),
             path);
}

// A project as the editor saves it: its own glyphs and colours, a 32 x 24
// map whose cells count up, hidden cells too, at 2x.
Project WorkProject() {
    Project project;
    project.document.glyphs = RandomTable(1203);
    // The first colour is the paper and the second the ink, as projectsInAndOut() finds them again
    // in the PNG files.
    project.document.colors = {{0x10, 0x20, 0x30}, {0xf0, 0xe0, 0xd0}};
    // Codes run from 0 to 250 and start again. Cell (1, 0) thus holds code 1 and cell (3, 0) code
    // 3, which the picture checks further down rely on.
    for (int i = 0; i < kMapColumns * kMapRows; ++i) SetCell(project.document.map, i % kMapColumns, i / kMapColumns, i % 251);
    SetVisibleSize(project.document.map, 32, 24);
    project.document.machine = FindPresetByName("zx-spectrum");
    // A setting of the editor's window. The exported map picture is still 256 x 192, one pixel for
    // each pixel of its 32 x 24 cells.
    project.zoom = 2;
    return project;
}

// Some tests compare a written project with these bytes directly, so the project writer must give
// the same bytes for the same project.
QByteArray ProjectFile(const Project& project) { return ToBytes(WriteProject(project)); }

// Valid JSON with the right format name, so that reading gets as far as the version and the error
// is about that.
const QByteArray kBadProject = R"({"format": "tilbex project", "version": 7})";

// The line end is part of the result because standard error is compared exactly.
QString Line(const QString& text) { return QStringLiteral("tilbex-convert: ") + text + QLatin1Char('\n'); }

// Follows the error line when a command line is refused with status 2. Runs that fail with status
// 1 do not print it. A change to the program's usage text has to be made here as well.
const QString kUsage = QStringLiteral(
    "Usage: tilbex-convert [options] INPUT OUTPUT\n"
    "       tilbex-convert [options] --to FORMAT -o DIR INPUT...\n"
    "       tilbex-convert --list\n"
    "Try 'tilbex-convert --help' for more information.\n");

// Creates or replaces the file and reports success if write() took the full length. The folder
// must exist already.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file gives the same empty array as an empty one, so a caller that
// expects content sees a plain mismatch.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes bytes into a FIFO once the program has opened it for reading;
// false when it never does.
bool FeedFifo(const QString& fifo, const QByteArray& bytes, const QProcess& process) {
    // The same minute that RunProgram grants a program to finish.
    QDeadlineTimer deadline(60000);
    int fd = -1;
    // Opened without blocking, a FIFO that nobody reads fails at once with ENXIO. A blocking open
    // would wait for a reader without end and hang the test if the program never opened the file.
    while ((fd = open(qPrintable(fifo), O_WRONLY | O_NONBLOCK)) < 0) {
        // ENXIO alone is worth another try. Any other error, a minute gone by or a program that
        // has already ended stops the waiting.
        if (errno != ENXIO || deadline.hasExpired() || process.state() == QProcess::NotRunning) return false;
        QThread::msleep(5);
    }
    // One write on a descriptor that is still non-blocking: the bytes have to fit into the pipe's
    // buffer, as the 1024 of kHalf do. A partial write counts as failure.
    const bool written = write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    // Closing the writing end is what gives the reader its end of file; until then it would wait
    // for more.
    close(fd);
    return written;
}

// What RunProgram gives a program besides its arguments. The defaults mean captured output, an
// empty standard input that ends at once, no FIFO and no limit. Callers fill it by position, with
// the output file first.
struct Feed {
    QString standardOutput = {};
    QByteArray input = {};
    QString fifo = {};
    int fileSizeLimit = 0;
};

// Starts a program in the folder, feeds it, waits up to a minute and collects its status and both
// output streams. The converter and the outside tools run through here, so both get the same
// environment and the same time limit.
Run RunProgram(const QString& folder, const QString& program, const QStringList& arguments, const Feed& feed = {}) {
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables a program that needs a display cannot find one, and a Qt platform
    // chosen for the test run is not passed on, where it could hide that need.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    process.setProcessEnvironment(environment);
    // Output sent to a file bypasses QProcess, so the Run's out stays empty in this case.
    if (!feed.standardOutput.isEmpty()) process.setStandardOutputFile(feed.standardOutput);
    if (feed.fileSizeLimit > 0) {
        // Runs in the child between fork and exec, so the test process keeps its own limits. An
        // ignored signal and a resource limit both survive exec and are in force once the
        // converter starts.
        process.setChildProcessModifier([limit = rlim_t(feed.fileSizeLimit)] {
            // A write past the limit then fails with EFBIG instead of killing the process.
            signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit alike, so the program cannot raise its limit again.
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
        });
    }
    process.start(program, arguments);
    // With a FIFO the input goes there, and standard input stays empty.
    if (feed.fifo.isEmpty()) process.write(feed.input);
    // Closes the channel once the buffered input is written. Without it a program reading standard
    // input would wait for more until the time limit.
    process.closeWriteChannel();
    // Has to come after the start, as FeedFifo waits for the running program to open the file. A
    // failure gives a warning, and the lines below still collect the program's result.
    if (!feed.fifo.isEmpty() && !FeedFifo(feed.fifo, feed.input, process)) qWarning("the FIFO was never opened");
    // A timeout and a crash both give the default Run with status -1. A program still running then
    // is killed when the QProcess is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Every file below folder, relative to it.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    // Hidden and special files count too, so a temporary file left behind with a leading dot is
    // noticed. Folders are not listed, which means that an empty one goes unseen.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order; the lists compared with this one are sorted or empty.
    files.sort();
    return files;
}

}  // namespace

// Qt Test calls initTestCase() once to write the fixtures and init() before each test function and
// each data row to empty out/. The slots then run the converter as a child process and look at
// what it left. They share the folder dir_, so a test must leave the fixtures of initTestCase() as
// they are; its own results go to out/, and decoding works in scratch/.
class ConvertTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Runs the converter inside the test folder, so that file names can be relative and show up in
    // error messages just as the arguments give them.
    Run Convert(const QStringList& arguments, const Feed& feed = {}) const {
        return RunProgram(dir_.path(), kProgram, arguments, feed);
    }

    // Runs one tool of a decoding step in the scratch folder; it must succeed.
    bool Tool(const QString& program, const QStringList& arguments) const {
        // A missing tool is a failure and not a reason to skip: the decoding then gives nothing
        // and the comparison in the caller fails, with this warning as the explanation.
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            qWarning("%s is not installed", qPrintable(program));
            return false;
        }
        // Inside scratch/ the tools can be given bare file names.
        const Run run = RunProgram(Path("scratch"), program, arguments);
        if (run.status != 0) qWarning("%s: %s%s", qPrintable(program), run.out.constData(), run.err.constData());
        return run.status == 0;
    }

    // The glyph bytes a written file holds; a null array when it could not be
    // decoded.
    QByteArray Decoded(const QByteArray& file, Decode decode) const {
        const QString scratch = Path("scratch");
        // Emptied for each call, so that an f.bin left by an earlier decoding cannot pass for the
        // result of a tool that wrote nothing.
        QDir(scratch).removeRecursively();
        QDir().mkpath(scratch);
        const auto writeScratch = [&](const char* name) { return WriteFile(scratch + "/" + name, file); };
        // Lets the converter read its own output back into a raw font, which is plain glyph bytes.
        // The options come by value because the two file names are added to them. Their paths
        // start at scratch/ since Convert runs one level above it.
        const auto converted = [&](const char* name, QStringList options) {
            options << QStringLiteral("scratch/") + name << "scratch/back.fnt";
            const Run back = Convert(options);
            return back.status == 0 ? ReadFile(scratch + "/back.fnt") : QByteArray();
        };
        switch (decode) {
            case Decode::Raw:
                return file;
            case Decode::Psf:
                // The glyphs are the 2048 bytes after the 32 of the header. The Unicode table that
                // follows them is left out here; rows that care about it use the contains text.
                return file.startsWith(WrittenPsf2Header()) ? file.mid(32, kTableBytes) : QByteArray();
            case Decode::PsfGz: {
                // gzip -d puts f.psf in the place of f.psf.gz. The nested call below empties
                // scratch/, but its argument has been read into memory by then.
                if (!writeScratch("f.psf.gz") || !Tool("gzip", {"-d", "f.psf.gz"})) return {};
                return Decoded(ReadFile(scratch + "/f.psf"), Decode::Psf);
            }
            case Decode::Bdf:
                return writeScratch("f.bdf") ? converted("f.bdf", {}) : QByteArray();
            case Decode::Png:
                return writeScratch("f.png") ? converted("f.png", {}) : QByteArray();
            case Decode::ZxPng:
                // A built-in set is written in its own colours, so reading the sheet back names
                // the paper and the ink.
                return writeScratch("f.png") ? converted("f.png", {"--paper", "cbcbcb", "--ink", "000000"})
                                             : QByteArray();
            // Both compilations write f.o, so the bytes come from the second. objcopy then takes
            // the read-only data section alone, where the constant array lies, and leaves f.bin
            // for the common return below.
            case Decode::C:
                // Strict C99, and gcc's own default dialect with its extra
                // keywords and predefined macros.
                if (!writeScratch("f.c") || !Tool("gcc", {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-c", "f.c"}) ||
                    !Tool("gcc", {"-Wall", "-Wextra", "-c", "f.c"}) ||
                    !Tool("objcopy", {"-O", "binary", "-j", ".rodata", "f.o", "f.bin"}))
                    return {};
                break;
            case Decode::Ca65:
                // ca65 makes an object file, and ld65 with the target none links it into the bare
                // bytes without a header.
                if (!writeScratch("f.s") || !Tool("ca65", {"f.s", "-o", "f.o"}) ||
                    !Tool("ld65", {"-t", "none", "f.o", "-o", "f.bin"}))
                    return {};
                break;
            case Decode::Acme:
                // The source sets no address of its own, so the command line supplies one. The
                // plain format writes the bytes without a load address in front.
                if (!writeScratch("f.a") || !Tool("acme", {"-f", "plain", "--setpc", "0", "-o", "f.bin", "f.a"}))
                    return {};
                break;
            case Decode::Z80:
                if (!writeScratch("f.asm") || !Tool("pasmo", {"f.asm", "f.bin"})) return {};
                break;
        }
        // Reached by the cases that go through a compiler or an assembler, which all leave their
        // bytes in f.bin.
        return ReadFile(scratch + "/f.bin");
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Several files hold the same bytes under different names, such as psf1.psf and psf1.bin,
        // so that rows can tell a format found by its extension from one found by its contents.
        const std::pair<const char*, QByteArray> fixtures[] = {
            {"font.fnt", Bytes(kFont)},
            {"half.fnt", kHalf},
            {"half.64c", QByteArray("\x00\x30", 2) + kHalf},
            {"psf1.psf", Psf1Of(Bytes(kFont))},
            {"psf1.bin", Psf1Of(Bytes(kFont))},
            {"a.bdf", Bdf(65, kBdfGlyphA)},
            {"b.bdf", Bdf(66, kBdfGlyphB)},
            {"tall.bdf", kTallBdf},
            {"a.pcf", kPcfGlyphA},
            {"a.pcf.gz", ToBytes(Gzip(Span(kPcfGlyphA)))},
            {"a.pcf.data", ToBytes(Gzip(Span(kPcfGlyphA)))},
            {"bad.psf", kBadPsf},
            {"text.png", "not an image\n"},
            {"empty.fnt", {}},
            {"empty.psf", {}},
            {"locked.fnt", Bytes(kFont)},
            {"far.bdf", kFarCodesBdf},
            {"warn.png", kPngWithBadText},
            {"header.png", kPngWithBadHeader},
            {"data.png", kPngWithBadData},
            {"cut.png", kPngCutShort},
            {"a.bdf.gz", Gzipped(Bdf(65, kBdfGlyphA))},
            {"font.fnt.gz", Gzipped(Bytes(kFont))},
            {"psf1.psf.gz", Gzipped(Psf1Of(Bytes(kFont)))},
            {"sheet.png.gz", Gzipped(kPng)},
            {"packed", Gzipped(Bdf(66, kBdfGlyphB))},
            {"cut.bdf.gz", Gzipped(Bdf(65, kBdfGlyphA)).chopped(10)},
            {"bomb.gz", Gzipped(QByteArray(kUnpackLimit + 1, '\0'))},
            {"work.tilbex", ProjectFile(WorkProject())},
            {"work.json", ProjectFile(WorkProject())},
            {"bad.tilbex", kBadProject},
            {"notes.txt", kNotes},
            {"huge.fnt", Bytes(kFont)},
        };
        for (const auto& [name, bytes] : fixtures) QVERIFY(WriteFile(Path(name), bytes));
        // One byte past 64 MiB, with holes past the glyphs.
        QVERIFY(QFile(Path("huge.fnt")).resize(kSizeLimit + 1));
        // Three cells: the left half lit, blank, the left half lit.
        QImage two(24, 8, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the black has to be set before the lit ones.
        two.fill(Qt::black);
        for (int x : {0, 16})
            for (int y = 0; y < 8; ++y)
                for (int i = 0; i < 4; ++i) two.setPixel(x + i, y, qRgb(255, 255, 255));
        QVERIFY(two.save(Path("two.png")));
        // 20 x 20 cells, each showing its own number in its first pixels.
        QImage noise(160, 160, QImage::Format_RGB32);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                // Cells are numbered in reading order, 0 to 399, and the bit is the pixel's place
                // inside its cell, 0 to 63.
                const int cell = y / 8 * 20 + x / 8;
                const int bit = y % 8 * 8 + x % 8;
                // Nine bits are enough to tell 400 cells apart, as 2 to the 9th is 512. Cell 5,
                // binary 101, lights the first and third pixel of its top row; the ninth bit falls
                // on the first pixel of the second row. No two cells are alike, which puts the
                // picture past the 256 glyphs of a set.
                noise.setPixel(x, y, bit < 9 && (cell >> bit & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        QVERIFY(noise.save(Path("noise.png")));
        // One pixel wider than what is converted. It is refused for its size, so the pixel values
        // do not matter.
        QVERIFY(QImage(4097, 1, QImage::Format_RGB32).save(Path("wide.png")));
        QVERIFY(QDir().mkpath(Path("folder.fnt")));
        QVERIFY(QDir().mkpath(Path("readonly")));
        // Root may write here all the same; the row that uses the folder asks access() first.
        QCOMPARE(chmod(qPrintable(Path("readonly")), 0555), 0);
        QCOMPARE(mkfifo(qPrintable(Path("fifo.fnt")), 0600), 0);
        // Done after the file has been written, since mode 0 would also keep an ordinary user from
        // writing it.
        QCOMPARE(chmod(qPrintable(Path("locked.fnt")), 0), 0);
    }

    // Qt Test calls this before each data row as well. converts() and others compare the full list
    // of files in out/, so one row's results must not reach the next.
    void init() {
        QDir(Path("out")).removeRecursively();
        QVERIFY(QDir().mkpath(Path("out")));
    }

    void converts_data() {
        QTest::addColumn<Case>("c");
        // Gives each built-in set a row of its own, so a new set is covered without a change here.
        // The expected bytes come from the same library the program uses; what is tested is their
        // way through the command line.
        for (const CharsetPreset& preset : AllPresets()) {
            const QString name = QString::fromUtf8(preset.name.data(), preset.name.size());
            QTest::addRow("builtin:%s to raw", qPrintable(name))
                << Case{{"builtin:" + name, "out/set.fnt"},
                        0,
                        {},
                        {{"set.fnt", Decode::Raw, Bytes(Builtin(preset.name.data()))}}};
        }
        // The expected bytes are read from the character set file on disk and not from Builtin(),
        // which checks the built-in data against its source as well.
        QTest::newRow("builtin:c64-caps to ca65 assembles to the C64 set")
            << Case{{"builtin:c64-caps", "out/c64.s"},
                    0,
                    {},
                    {{"c64.s", Decode::Ca65, ReadFile(QStringLiteral(CHARSET_DIR "/c64_caps.fnt")), "c64:"}}};
        // The text holds the end of a glyph's row and its remark. In the C64's screen codes, A is
        // number 1.
        QTest::newRow("builtin:c64-caps to C names the C64's characters")
            << Case{{"builtin:c64-caps", "out/c64.c"},
                    0,
                    {},
                    {{"c64.c", Decode::C, Bytes(Builtin("c64-caps")), "0x66, 0x00, /* 1 'A' */\n"}}};
        // PSF2 lists the characters of one glyph as UTF-8, one right after the other. Finding the
        // arrow and the caret side by side shows that they share a glyph.
        QTest::newRow("builtin:zx-spectrum to PSF carries the Spectrum's characters")
            << Case{{"builtin:zx-spectrum", "out/zx.psf"},
                    0,
                    {},
                    {{"zx.psf", Decode::Psf, Bytes(Builtin("zx-spectrum")), "\u2191^"}}};
        // A raw font says nothing about its characters, so the remarks follow code page 437, in
        // which 179 is the vertical line.
        QTest::newRow("a file to C names code page 437's characters")
            << Case{{"font.fnt", "out/f.c"}, 0, {}, {{"f.c", Decode::C, Bytes(kFont), "/* 179 '\u2502' */"}}};
        QTest::newRow("raw to psf") << Case{{"font.fnt", "out/f.psf"}, 0, {}, {{"f.psf", Decode::Psf, Bytes(kFont)}}};
        QTest::newRow("raw to gzip-compressed psf")
            << Case{{"font.fnt", "out/f.psf.gz"}, 0, {}, {{"f.psf.gz", Decode::PsfGz, Bytes(kFont)}}};
        QTest::newRow("psf1 to bdf and back")
            << Case{{"psf1.psf", "out/f.bdf"}, 0, {}, {{"f.bdf", Decode::Bdf, Bytes(kFont)}}};
        QTest::newRow("bdf to png and back")
            << Case{{"a.bdf", "out/f.png"}, 0, {}, {{"f.png", Decode::Png, Placed(65, kBdfGlyphA)}}};
        QTest::newRow("builtin png in its own colours") << Case{
            {"builtin:zx-spectrum", "out/zx.png"}, 0, {}, {{"zx.png", Decode::ZxPng, Bytes(Builtin("zx-spectrum"))}}};
        // Two bytes of load address come off the front on reading. The 128 glyphs are filled up to
        // a whole table, hence 2048 in the declaration, and the array takes the output's name.
        QTest::newRow("64c to C") << Case{{"half.64c", "out/half.c"},
                                          0,
                                          {},
                                          {{"half.c", Decode::C, Placed(0, kHalf), "const unsigned char half[2048]"}}};
        // A C name cannot begin with a digit, so data_ goes in front and the space turns into an
        // underscore. In a header the array is static, which lets more than one source file
        // include it.
        QTest::newRow("C header with a given name")
            << Case{{"--name", "8x8 font", "builtin:zx80", "out/zx80.h"},
                    0,
                    {},
                    {{"zx80.h", Decode::C, Bytes(Builtin("zx80")), "static const unsigned char data_8x8_font[2048]"}}};
        // Each must compile in gcc's default dialect too, where asm and typeof
        // are keywords and linux a macro; "__" starts the compiler's own names.
        for (const auto& [name, symbol] : {std::pair{"asm", "asm_"},
                                           {"typeof", "typeof_"},
                                           {"__attribute__", "_attribute_"},
                                           {"_Float128", "_Float128_"},
                                           {"_Alignas", "_Alignas_"},
                                           {"bool", "bool_"},
                                           {"linux", "linux_"},
                                           {"a  b", "a_b"}})
            QTest::addRow("C name %s", name) << Case{{"--name", name, "builtin:zx80", "out/f.c"},
                                                     0,
                                                     {},
                                                     {{"f.c", Decode::C, Bytes(Builtin("zx80")),
                                                       QStringLiteral("const unsigned char %1[2048]").arg(symbol)}}};
        // No letter of this name can stay in a C name, and the array falls back to font. The file
        // itself keeps the name it was given.
        QTest::newRow("C name of only replaced characters")
            << Case{{"builtin:zx80", "out/шрифт.c"},
                    0,
                    {},
                    {{"шрифт.c", Decode::C, Bytes(Builtin("zx80")), "const unsigned char font[2048]"}}};
        QTest::newRow("contents decide without an extension: psf")
            << Case{{"psf1.bin", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Bytes(kFont)}}};
        // Read as raw, the four header bytes are glyph data like the rest. That makes 2052 bytes,
        // of which the first 2048 fit the table.
        QTest::newRow("--from overrides the extension")
            << Case{{"--from", "raw", "psf1.psf", "out/f.fnt"},
                    0,
                    {},
                    {{"f.fnt", Decode::Raw, Psf1Of(Bytes(kFont)).left(kTableBytes)}}};
        QTest::newRow("--at 128") << Case{
            {"--at", "128", "half.fnt", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(128, kHalf)}}};
        QTest::newRow("--at 0xC8 cuts at glyph 255")
            << Case{{"--at=0xC8", "psf1.psf", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(200, Bytes(kFont))}}};
        // --at moves fonts that are a bare run of glyphs. A BDF glyph states its own code, 66
        // here, and stays there.
        QTest::newRow("--at leaves BDF glyphs at their codes")
            << Case{{"--at", "3", "b.bdf", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(66, kBdfGlyphB)}}};
        QTest::newRow("--first 32 --count 96 to z80")
            << Case{{"--first", "32", "--count", "96", "font.fnt", "out/f.asm"},
                    0,
                    {},
                    {{"f.asm", Decode::Z80, Bytes(kFont, 32, 96)}}};
        QTest::newRow("--first 65 --count 26 to acme")
            << Case{{"--first", "65", "--count", "26", "--name", "letters", "builtin:c64-caps", "out/f.a"},
                    0,
                    {},
                    {{"f.a", Decode::Acme, Bytes(Builtin("c64-caps"), 65, 26), "letters"}}};
        // Without --count the run goes to the end of the table: 256 - 32 = 224 glyphs.
        QTest::newRow("--first 32 alone runs to glyph 255")
            << Case{{"--first", "32", "font.fnt", "out/f.asm"}, 0, {}, {{"f.asm", Decode::Z80, Bytes(kFont, 32, 224)}}};
        QTest::newRow("--first 255 alone is one glyph") << Case{
            {"--first", "0xFF", "font.fnt", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Bytes(kFont, 255, 1)}}};
        QTest::newRow("--count 128 to raw") << Case{{"--count", "128", "builtin:atari-xl", "out/atari.fnt"},
                                                    0,
                                                    {},
                                                    {{"atari.fnt", Decode::Raw, Bytes(Builtin("atari-xl"), 0, 128)}}};
        QTest::newRow("raw to .prg, loading at $3000")
            << Case{{"font.fnt", "out/f.prg"}, 0, {}, {{"f.prg", Decode::Raw, QByteArray("\x00\x30", 2) + Bytes(kFont)}}};
        // The address may be written with $ or 0x for hexadecimal, or in decimal, and is stored
        // low byte first: 53248 is $D000 and gives 00 d0. $ffff is the highest value accepted, in
        // lower case as well.
        for (const auto& [address, bytes] : {std::pair{"$C800", QByteArray("\x00\xc8", 2)},
                                             {"0x2000", QByteArray("\x00\x20", 2)},
                                             {"53248", QByteArray("\x00\xd0", 2)},
                                             {"$ffff", QByteArray("\xff\xff", 2)}})
            QTest::addRow("--load-address %s --count 128", address)
                << Case{{"--load-address", address, "--count", "128", "half.fnt", "out/h.64c"},
                        0,
                        {},
                        {{"h.64c", Decode::Raw, bytes + kHalf}}};
        QTest::newRow("pcf to raw") << Case{{"a.pcf", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(65, kBdfGlyphA)}}};
        QTest::newRow("pcf.gz to bdf")
            << Case{{"a.pcf.gz", "out/f.bdf"}, 0, {}, {{"f.bdf", Decode::Bdf, Placed(65, kBdfGlyphA)}}};
        QTest::newRow("pcf.gz told by its contents")
            << Case{{"a.pcf.data", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(65, kBdfGlyphA)}}};
        // Reading back gives no scale, so the PNG reader has to find out by itself that each pixel
        // is a 3 x 3 square.
        QTest::newRow("--scale 3") << Case{
            {"--scale", "3", "font.fnt", "out/f.png"}, 0, {}, {{"f.png", Decode::Png, Bytes(kFont)}}};
        // No output name exists to take the label from, so the set's name is used, its hyphen
        // turned into an underscore.
        QTest::newRow("ca65 to standard output named after the set")
            << Case{{"--to", "ca65", "builtin:c64-caps", "-"},
                    0,
                    {},
                    {{"-", Decode::Ca65, Bytes(Builtin("c64-caps")), "c64_caps:"}}};
        // No outputs are given because converts() works out the expected glyphs from the installed
        // font at run time. The last field makes the row skip where that font is missing.
        QTest::newRow("a Debian console font's printable glyphs")
            << Case{{"--first", "32", "--count", "96", "--name", "font", "/usr/share/consolefonts/Lat15-VGA8.psf.gz",
                     "out/font.asm"},
                    0,
                    {},
                    {},
                    "/usr/share/consolefonts/Lat15-VGA8.psf.gz"};

        // The bad file stands between good ones: the inputs after it are still converted, and the
        // one failure is enough to make the status 1.
        QTest::newRow("batch: one bad file among good ones")
            << Case{{"--to", "psf", "-o", "out", "font.fnt", "bad.psf", "builtin:zx80", "psf1.psf", "a.bdf"},
                    1,
                    ReaderErrorLine("psf", kBadPsf, "bad.psf"),
                    {{"font.psf", Decode::Psf, Bytes(kFont)},
                     {"zx80.psf", Decode::Psf, Bytes(Builtin("zx80"))},
                     {"psf1.psf", Decode::Psf, Bytes(kFont)},
                     {"a.psf", Decode::Psf, Placed(65, kBdfGlyphA)}}};
        QTest::newRow("batch: BDF fonts into a folder it makes")
            << Case{{"--to", "psf", "-o", "out/fonts/", "a.bdf", "b.bdf"},
                    0,
                    {},
                    {{"fonts/a.psf", Decode::Psf, Placed(65, kBdfGlyphA)},
                     {"fonts/b.psf", Decode::Psf, Placed(66, kBdfGlyphB)}}};
        // Neither the output file nor the label in it keeps the input's extension, for a name that
        // fits the contents as for one that does not.
        QTest::newRow("batch: named after the input without its format's extension")
            << Case{{"--to", "ca65", "-o", "out", "psf1.bin", "half.64c"},
                    0,
                    {},
                    {{"psf1.s", Decode::Ca65, Bytes(kFont), "psf1:"}, {"half.s", Decode::Ca65, Placed(0, kHalf)}}};

        QTest::newRow("- reads standard input, told apart by its contents")
            << Case{.arguments = {"-", "out/f.psf"},
                    .outputs = {{"f.psf", Decode::Psf, Bytes(kFont)}},
                    .input = Psf1Of(Bytes(kFont))};
        QTest::newRow("standard input to standard output is named font")
            << Case{.arguments = {"--to", "ca65", "-", "-"},
                    .outputs = {{"-", Decode::Ca65, Bytes(kFont), "font:"}},
                    .input = Bytes(kFont)};
        // A pipe has no size to ask for and cannot be read twice, so the converter has to take its
        // input in one pass.
        QTest::newRow("a pipe at a path") << Case{.arguments = {"/dev/stdin", "out/f.fnt"},
                                                  .outputs = {{"f.fnt", Decode::Raw, Placed(65, kBdfGlyphA)}},
                                                  .input = Bdf(65, kBdfGlyphA)};
        QTest::newRow("a FIFO as input") << Case{.arguments = {"fifo.fnt", "out/f.psf"},
                                                 .outputs = {{"f.psf", Decode::Psf, Placed(0, kHalf)}},
                                                 .input = kHalf,
                                                 .fifo = "fifo.fnt"};
        QTest::newRow("standard input in the batch form is named font") << Case{
            .arguments = {"--to", "psf", "-o", "out", "-", "a.bdf"},
            .outputs = {{"font.psf", Decode::Psf, Bytes(kFont)}, {"a.psf", Decode::Psf, Placed(65, kBdfGlyphA)}},
            .input = Bytes(kFont)};
        QTest::newRow("empty standard input")
            << Case{.arguments = {"-", "out/f.psf"}, .status = 1, .err = ReaderErrorLine("raw", {}, "-")};
        // Larger than any font of the other formats, a raw font of any
        // length gives the glyphs it holds from the anchor on.
        QTest::newRow("standard input past 64 MiB")
            << Case{.arguments = {"-", "out/f.psf"},
                    .outputs = {{"f.psf", Decode::Psf, QByteArray(kTableBytes, '\xAA')}},
                    .input = QByteArray(kSizeLimit + 1, '\xAA')};
        // The file is longer than the limit, yet the start of it is used: --at 128 leaves room for
        // 1024 bytes, the first half of the font.
        QTest::newRow("a raw font past 64 MiB")
            << Case{{"--at", "128", "huge.fnt", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(128, Bytes(kFont))}}};
        // The file has no PSF header either. That the error speaks of the size shows that the size
        // is looked at before the contents.
        QTest::newRow("a PSF font past 64 MiB")
            << Case{{"--from", "psf", "huge.fnt", "out/f.fnt"},
                    1,
                    Line("PC Screen Font: The file is larger than 64 MiB, more than any font takes. huge.fnt")};
        QTest::newRow("text of no known extension")
            << Case{{"notes.txt", "out/f.fnt"},
                    1,
                    Line("Raw font: The file is text, not a font; --from raw reads it as a raw font. notes.txt")};
        // The text is 26 bytes long, three whole glyphs and two rows of a fourth. The missing rows
        // are zero.
        QTest::newRow("text read as a raw font with --from raw")
            << Case{{"--from", "raw", "notes.txt", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(0, kNotes)}}};
        QTest::newRow("a set by its short name")
            << Case{{"builtin:c64", "out/c64.fnt"}, 0, {}, {{"c64.fnt", Decode::Raw, Bytes(Builtin("c64-caps"))}}};

        // 1099511627776 is 2 to the 40th: cut down to 32 bits it would become 0 and put glyph A at
        // code 0. The last code does not fit into 64 bits either. The expected table has glyph B
        // at 66 and nothing else.
        QTest::newRow("BDF codes however far outside 0 to 255 are skipped")
            << Case{{"far.bdf", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(66, kBdfGlyphB)}}};

        // The err field is empty, so the row also asks that libpng's complaint does not reach
        // standard error.
        QTest::newRow("a PNG with a chunk libpng warns about")
            << Case{{"warn.png", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Bytes(RandomTable(1203))}}};
        for (const auto& [name, file] :
             {std::pair{"header.png", kPngWithBadHeader}, {"data.png", kPngWithBadData}, {"cut.png", kPngCutShort}})
            QTest::addRow("a damaged PNG, %s, gives one line", name)
                << Case{{name, "out/f.fnt"}, 1, ReaderErrorLine("png", file, name)};

        QTest::newRow("gzip: a BDF font")
            << Case{{"a.bdf.gz", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Placed(65, kBdfGlyphA)}}};
        QTest::newRow("gzip: a raw font")
            << Case{{"font.fnt.gz", "out/f.psf"}, 0, {}, {{"f.psf", Decode::Psf, Bytes(kFont)}}};
        QTest::newRow("gzip: a PNG sheet")
            << Case{{"sheet.png.gz", "out/f.fnt"}, 0, {}, {{"f.fnt", Decode::Raw, Bytes(RandomTable(1203))}}};
        // The .gz comes off first and then the extension below it, so a.bdf.gz gives a.psf. A name
        // without any extension is kept whole.
        QTest::newRow("gzip: named after what it holds in the batch form")
            << Case{{"--to", "psf", "-o", "out", "a.bdf.gz", "psf1.psf.gz", "packed"},
                    0,
                    {},
                    {{"a.psf", Decode::Psf, Placed(65, kBdfGlyphA)},
                     {"psf1.psf", Decode::Psf, Bytes(kFont)},
                     {"packed.psf", Decode::Psf, Placed(66, kBdfGlyphB)}}};
        QTest::newRow("gzip: from standard input") << Case{.arguments = {"-", "out/f.fnt"},
                                                           .outputs = {{"f.fnt", Decode::Raw, Placed(66, kBdfGlyphB)}},
                                                           .input = Gzipped(Bdf(66, kBdfGlyphB))};
        // Ten bytes are missing: the 8 of gzip's trailer and 2 of the compressed data. The title
        // says BDF font because the name under the .gz tells the format before anything is
        // unpacked.
        QTest::newRow("gzip: cut short") << Case{
            {"cut.bdf.gz", "out/f.fnt"}, 1, Line("BDF font: The gzip data is cut short. cut.bdf.gz")};
        // Zeros pack into a small file, so the limit on an input's size does not stop it; the
        // unpacked size needs a limit of its own.
        QTest::newRow("gzip: unpacking past 16 MiB")
            << Case{{"bomb.gz", "out/f.fnt"},
                    1,
                    Line("Raw font: The gzip data unpacks to more than 16 MiB, far more than any font takes. bomb.gz")};

        // The raw format's message has no title and names the fault first, unlike the PSF reader's
        // in the next row.
        QTest::newRow("missing input") << Case{{"nothing.fnt", "out/f.psf"}, 1, Line("No file: nothing.fnt")};
        QTest::newRow("missing psf input")
            << Case{{"nothing.psf", "out/f.fnt"}, 1, Line("PC Screen Font: The file cannot be read. nothing.psf")};
        QTest::newRow("empty input") << Case{{"empty.fnt", "out/f.psf"}, 1, ReaderErrorLine("raw", {}, "empty.fnt")};
        QTest::newRow("empty psf input") << Case{
            {"empty.psf", "out/f.fnt"}, 1, Line("PC Screen Font: The file is empty. empty.psf")};
        QTest::newRow("a folder as input") << Case{{"folder.fnt", "out/f.psf"}, 1, Line("No file: folder.fnt")};
        // Only a user without the right to override file modes is refused.
        if (access(qPrintable(Path("locked.fnt")), R_OK) != 0)
            QTest::newRow("unreadable input") << Case{{"locked.fnt", "out/f.psf"}, 1, Line("Read error: locked.fnt")};
        QTest::newRow("malformed psf") << Case{{"bad.psf", "out/f.fnt"}, 1, ReaderErrorLine("psf", kBadPsf, "bad.psf")};
        QTest::newRow("BDF glyphs taller than 8")
            << Case{{"tall.bdf", "out/f.fnt"}, 1, ReaderErrorLine("bdf", kTallBdf, "tall.bdf")};
        QTest::newRow("a PNG that is no image")
            << Case{{"text.png", "out/f.fnt"}, 1, ReaderErrorLine("png", "not an image\n", "text.png")};
        QTest::newRow("output in a missing folder") << Case{
            {"builtin:zx80", "out/missing/f.psf"},
            1,
            Line("out/missing/f.psf: cannot write: No such file or directory")};
        QTest::newRow("output onto a folder")
            << Case{{"--to", "psf", "builtin:zx80", "out"},
                    1,
                    Line("out: cannot write: Filename refers to a directory")};
        if (access(qPrintable(Path("readonly")), W_OK) != 0)
            QTest::newRow("output in a read-only folder")
                << Case{{"builtin:zx80", "readonly/f.psf"},
                        1,
                        Line("readonly/f.psf: cannot write: Permission denied")};
        // The glyphs alone take 2048 bytes, so writing fails at a limit of 1000. With no outputs
        // listed, the row also asks that no partly written file stays behind.
        QTest::newRow("output past the file-size limit")
            << Case{.arguments = {"builtin:zx80", "out/f.psf"},
                    .status = 1,
                    .err = Line("out/f.psf: cannot write: File too large"),
                    .fileSizeLimit = 1000};
        // The run must not touch the output file before the input has been converted, or the old
        // contents would be gone.
        QTest::newRow("a failed conversion keeps the old output")
            << Case{{"bad.psf", "out/keep.fnt"}, 1, ReaderErrorLine("psf", kBadPsf, "bad.psf"), {}, {}, {}, "old"};
        // /dev/full takes no data and answers with "no space left". The converter has to notice
        // that on standard output and not just for files it opens itself.
        QTest::newRow("a full standard output")
            << Case{{"--to", "c", "builtin:zx80", "-"},
                    1,
                    Line("-: cannot write: No space left on device"),
                    {},
                    {},
                    "/dev/full"};
    }

    void converts() {
        QFETCH(Case, c);
        if (!c.needs.isEmpty() && !QFile::exists(c.needs)) QSKIP(qPrintable(c.needs + " is not installed"));
        std::vector<Output> outputs = c.outputs;
        // Completes the row about the console font. gzip, and not the converter, unpacks it here,
        // so the expected bytes do not depend on the code under test.
        if (c.needs.endsWith(".psf.gz")) {
            // The glyphs of the console font (a PSF1 file with a 4-byte
            // header), as gzip unpacks it.
            const Run unpack = RunProgram(dir_.path(), "gzip", {"-dc", c.needs});
            QCOMPARE(unpack.status, 0);
            // Glyph 32 begins at 4 + 32 * 8 = 260, and 96 glyphs take 768 bytes.
            outputs.push_back({"font.asm", Decode::Z80, unpack.out.mid(4 + 32 * 8, 96 * 8), "font:"});
        }
        if (!c.existing.isEmpty()) QVERIFY(WriteFile(Path("out/keep.fnt"), c.existing));

        const Run run = Convert(c.arguments,
                                {c.standardOutput, c.input, c.fifo.isEmpty() ? c.fifo : Path(c.fifo), c.fileSizeLimit});
        // Compared before the status, so that a failing row shows the program's message and not
        // just a number.
        QCOMPARE(QString::fromUtf8(run.err), c.err);
        QCOMPARE(run.status, c.status);

        QStringList expectedFiles;
        for (const Output& output : outputs)
            if (output.file != "-") expectedFiles << output.file;
        if (!c.existing.isEmpty()) expectedFiles << "keep.fnt";
        expectedFiles.sort();
        // Compares the whole list, so a file too many fails the row as much as one that is
        // missing.
        QCOMPARE(FilesBelow(Path("out")), expectedFiles);
        if (!c.existing.isEmpty()) QCOMPARE(ReadFile(Path("out/keep.fnt")), c.existing);

        for (const Output& output : outputs) {
            const QByteArray file = output.file == "-" ? run.out : ReadFile(Path("out/" + output.file));
            if (!output.contains.isEmpty()) QVERIFY2(file.contains(output.contains.toUtf8()), qPrintable(output.file));
            // Compared as hex so that a mismatch can be read. A file that could not be decoded
            // gives an empty text, which does not match the glyphs expected.
            QCOMPARE(Decoded(file, output.decode).toHex(), output.glyphBytes.toHex());
        }
    }

    // The sheet has 16 glyphs in a row and 16 rows; 16 * 8 pixels at scale 3 make 384 each way.
    // The row on --scale in converts_data() checks the glyphs; the size is checked here.
    void scaledPngIsLarger() {
        QCOMPARE(Convert({"--scale", "3", "builtin:c64-caps", "out/c64.png"}).status, 0);
        const QImage image(Path("out/c64.png"));
        QCOMPARE(image.size(), QSize(384, 384));
        QCOMPARE(image.pixelColor(0, 0), QColor(46, 44, 155));  // the C64's paper
    }

    // With --colours the map's cells go out as the machine keeps their
    // colours: Spectrum attributes as ca65 assembles them, 0x38 (paper 7,
    // ink 0) where no colour was painted; the map picture shows the colours.
    void mapColoursAsTheMachineKeepsThem() {
        Project work = WorkProject();
        work.document.colourMachine = work.document.machine;
        // Ink 2, paper 6, bright, not flashing. As a Spectrum attribute that is 0x40 for bright +
        // 6 * 8 for the paper + 2 for the ink = 0x72, the byte expected at index 3, as the cell is
        // the fourth of the top row.
        SetCellColour(work.document.map, 3, 0, {2, 6, true, false});
        QVERIFY(WriteFile(Path("colours.tilbex"), ProjectFile(work)));
        QCOMPARE(Convert({"--map", "--colours", "colours.tilbex", "out/attrs.s"}).status, 0);
        QProcess ca65;
        ca65.setWorkingDirectory(Path("out"));
        ca65.start(QStringLiteral("ca65"), {QStringLiteral("attrs.s"), QStringLiteral("-o"), QStringLiteral("attrs.o")});
        QVERIFY(ca65.waitForFinished() && ca65.exitCode() == 0);
        QProcess ld65;
        ld65.setWorkingDirectory(Path("out"));
        ld65.start(QStringLiteral("ld65"), {QStringLiteral("-t"), QStringLiteral("none"), QStringLiteral("attrs.o"),
                                            QStringLiteral("-o"), QStringLiteral("attrs.bin")});
        QVERIFY(ld65.waitForFinished() && ld65.exitCode() == 0);
        QByteArray expected(32 * 24, '\x38');
        expected[3] = '\x72';  // bright, paper 6, ink 2
        QCOMPARE(ReadFile(Path("out/attrs.bin")).toHex(), expected.toHex());
        QCOMPARE(Convert({"--map", "colours.tilbex", "out/screen.png"}).status, 0);
        // The last pixel of cell (3, 0). It shows paper because glyph 3 of WorkProject() leaves
        // that pixel clear; with other random glyphs it might show the ink, and the check would
        // need another pixel.
        QCOMPARE(QImage(Path("out/screen.png")).pixelColor(3 * 8 + 7, 7), QColor(255, 255, 0));  // bright yellow paper
        // A machine without colours has none to write.
        work.document.machine = FindPresetByName("zx80");
        // The machine and the machine whose colours the map holds are separate fields, so both are
        // changed.
        work.document.colourMachine = nullptr;
        QVERIFY(WriteFile(Path("plain.tilbex"), ProjectFile(work)));
        QCOMPARE(Convert({"--map", "--colours", "plain.tilbex", "out/none.s"}).status, 1);
    }

    // A project's font goes wherever a font goes, its map with --map to the
    // map exports, and any font becomes a project with an empty map.
    void projectsInAndOut() {
        const Project work = WorkProject();
        const QByteArray glyphs = Bytes(work.document.glyphs);
        // The same bytes under two names: the project is read the same way with .json as with its
        // own extension.
        for (const char* input : {"work.tilbex", "work.json"}) {
            QCOMPARE(Convert({input, "out/work.s"}).status, 0);
            QCOMPARE(Decoded(ReadFile(Path("out/work.s")), Decode::Ca65).toHex(), glyphs.toHex());
        }
        // PNG output in the project's own colours.
        QCOMPARE(Convert({"work.tilbex", "out/font.png"}).status, 0);
        const QColor paper(0x10, 0x20, 0x30);
        const QColor ink(0xf0, 0xe0, 0xd0);
        // The top-left pixel of the sheet is the highest bit of glyph 0's first byte, so that bit
        // decides which of the two colours is expected.
        QCOMPARE(QImage(Path("out/font.png")).pixelColor(0, 0), (work.document.glyphs[0] & 0x80) ? ink : paper);

        QCOMPARE(Convert({"--map", "work.tilbex", "out/screen.s"}).status, 0);
        // One byte per visible cell, 32 * 24 = 768. The cells outside the visible part hold codes
        // too but must not be written.
        const std::vector<std::uint8_t> cells = VisibleCellBytes(work.document.map);
        QCOMPARE(Decoded(ReadFile(Path("out/screen.s")), Decode::Ca65).toHex(), ToBytes(cells).toHex());
        const Run png = Convert({"--map", "work.tilbex", "out/screen.png"});
        QCOMPARE(png.status, 0);
        QCOMPARE(png.err, QByteArray());
        const QImage screen(Path("out/screen.png"));
        QCOMPARE(screen.size(), QSize(256, 192));
        // Cell (1, 0) holds code 1: its first row's pixels in ink and paper.
        const std::uint8_t row = work.document.glyphs[8];
        // Column 1 starts at pixel 8, and the highest bit of a row byte is its leftmost pixel, so
        // x = 0 tests 0x80 and x = 7 tests 0x01.
        for (int x = 0; x < 8; ++x)
            QCOMPARE(screen.pixelColor(8 + x, 0), (row & (0x80 >> x)) ? ink : paper);

        // A project converted to a project is the same project; a font
        // becomes one with its glyphs, its machine and an empty 40 x 24 map.
        QCOMPARE(Convert({"work.tilbex", "out/copy.tilbex"}).status, 0);
        // Byte for byte, so no field of the project may be lost or changed between reading and
        // writing.
        QCOMPARE(ReadFile(Path("out/copy.tilbex")), ProjectFile(work));
        QCOMPARE(Convert({"builtin:c64-caps", "out/c64.tilbex"}).status, 0);
        Project c64;
        LoadPreset(c64.document, *FindPresetByName("c64-caps"));
        SetVisibleSize(c64.document.map, 40, 24);
        QCOMPARE(ReadFile(Path("out/c64.tilbex")), ProjectFile(c64));
        QCOMPARE(Convert({"--to", "tilbex", "-o", "out/batch", "font.fnt"}).status, 0);
        // Span gives a view of the temporary byte array, which lives until this statement ends, so
        // the view is used here and not kept.
        const ProjectReadResult batch = ReadProject(Span(ReadFile(Path("out/batch/font.tilbex"))));
        QVERIFY2(batch.ok(), batch.error.c_str());
        QCOMPARE(Bytes(batch.project.document.glyphs), Bytes(kFont));
    }

    // --compact packs a project's glyphs before anything is written: the
    // project keeps its picture, and its map's PNG is the same file.
    void compactPacksAProject() {
        Project work = WorkProject();
        // WorkProject() filled the hidden cells as well. The zeros checked further down at codes 3
        // to 31 show that their codes do not keep glyphs in the packed set.
        SetVisibleSize(work.document.map, 4, 2);
        const std::array<int, 8> screen{200, 17, 200, 99, 17, 5, 99, 200};
        for (int i = 0; i < 8; ++i) SetCell(work.document.map, i % 4, i / 4, screen[std::size_t(i)]);
        // Makes two codes with the same picture, so that packing has to merge equal glyphs and not
        // just renumber those in use.
        std::copy_n(work.document.glyphs.begin() + 8 * 17, 8, work.document.glyphs.begin() + 8 * 5);  // 5 copies 17
        QVERIFY(WriteFile(Path("scattered.tilbex"), ProjectFile(work)));

        QCOMPARE(Convert({"--compact", "scattered.tilbex", "out/packed.tilbex"}).status, 0);
        const ProjectReadResult packed = ReadProject(Span(ReadFile(Path("out/packed.tilbex"))));
        QVERIFY2(packed.ok(), packed.error.c_str());
        const Document& doc = packed.project.document;
        // 200, 17 (and its copy 5), 99 at 0, 1, 2; the Spectrum's space at 32.
        const std::array<int, 8> codes{0, 1, 0, 2, 1, 1, 2, 0};
        // Codes are given out in the order in which the pictures first appear, row by row: 200
        // becomes 0, 17 becomes 1, 99 becomes 2, and 5, equal to 17, becomes 1 too.
        for (int i = 0; i < 8; ++i) QCOMPARE(CellAt(doc.map, i % 4, i / 4), codes[std::size_t(i)]);
        // The old and new place of each glyph that is kept. Code 32 stays where it is although no
        // visible cell uses it.
        for (const auto& [from, to] : {std::pair{200, 0}, {17, 1}, {99, 2}, {32, 32}})
            QCOMPARE(Bytes(doc.glyphs).mid(8 * to, 8), Bytes(work.document.glyphs).mid(8 * from, 8));
        // Codes 3 to 31, 29 glyphs, lie between the packed ones and the space and must be cleared.
        QCOMPARE(Bytes(doc.glyphs).mid(8 * 3, 8 * 29), QByteArray(8 * 29, '\0'));

        QCOMPARE(Convert({"--map", "scattered.tilbex", "out/before.png"}).status, 0);
        QCOMPARE(Convert({"--map", "--compact", "scattered.tilbex", "out/after.png"}).status, 0);
        // The map's codes and the glyphs both changed, so equal pictures show that they changed
        // together.
        QCOMPARE(ReadFile(Path("out/after.png")), ReadFile(Path("out/before.png")));
        QCOMPARE(Convert({"--compact", "scattered.tilbex", "out/packed.fnt"}).status, 0);
        QCOMPARE(ReadFile(Path("out/packed.fnt")), Bytes(doc.glyphs));
    }

    void projectFaultsAreReported() {
        const Run bad = Convert({"bad.tilbex", "out/f.psf"});
        QCOMPARE(bad.status, 1);
        QCOMPARE(QString::fromUtf8(bad.err),
                 Line("tilbex project: The project is of version 7; this program reads version 3 and older. "
                      "bad.tilbex"));
        // Status 1 and no usage text: that font.fnt is not a project shows when it is read. For a
        // built-in set the command line alone tells it, and that is refused with status 2.
        const Run font = Convert({"--map", "font.fnt", "out/f.png"});
        QCOMPARE(font.status, 1);
        QCOMPARE(QString::fromUtf8(font.err),
                 Line("tilbex project: Only a project holds a character map for --map. font.fnt"));
        const Run compact = Convert({"--compact", "font.fnt", "out/f.fnt"});
        QCOMPARE(compact.status, 1);
        QCOMPARE(QString::fromUtf8(compact.err),
                 Line("tilbex project: Only a project holds a character map for --compact. font.fnt"));
        QCOMPARE(FilesBelow(Path("out")), QStringList());
    }

    // Rows for refusesUnusableCommandLines() further down, which expects status 2, the error line,
    // the usage text and an empty out/. Many limits are tested with the first value past them.
    void refusesUnusableCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        const auto row = [](const char* name, const QStringList& arguments, const QString& error) {
            QTest::newRow(name) << arguments << error;
        };
        row("no arguments", {}, "give an input and an output");
        row("only an input", {"font.fnt"}, "give an input and an output");
        row("two inputs without -o", {"font.fnt", "half.fnt", "out/f.psf"}, "more than one input needs --to and -o");
        // This text and the next, with their capital letter and full stop, are those of Qt's
        // command line parser; the other messages are the converter's own.
        row("unknown option", {"--frobnicate", "font.fnt", "out/f.psf"}, "Unknown option 'frobnicate'.");
        row("option without its value", {"font.fnt", "out/f.psf", "--to"}, "Missing value after '--to'.");
        row("unknown format", {"--to", "woff", "font.fnt", "out/f.psf"},
            "unknown format 'woff' (formats: psf, bdf, png, c, ca65, acme, z80, raw, 64c, pcf, ttf, otb, c64-program, tilbex)");
        row("a format that is not read", {"--from", "c", "font.fnt", "out/f.psf"}, "c files are not read: font.fnt");
        // out/x.s does not exist. The refusal goes by the extension and comes before any attempt
        // to open the file.
        row("an input that is not read", {"out/x.s", "out/f.psf"}, "ca65 files are not read: out/x.s");
        row("an output of no format", {"font.fnt", "out/f.xyz"},
            "no format has the extension of 'out/f.xyz'; name one with --to");
        row("a format that is not written", {"font.fnt", "out/f.pcf"}, "pcf files are not written");
        row("standard output without --to", {"font.fnt", "-"}, "writing to standard output needs --to");
        row("binary to standard output", {"--to", "psf", "font.fnt", "-"},
            "psf is not text and does not go to standard output");
        row("--first past 255", {"--first", "256", "font.fnt", "out/f.s"},
            "--first takes a number from 0 to 255, not '256'");
        row("--count 0", {"--count", "0", "font.fnt", "out/f.s"}, "--count takes a number from 1 to 256, not '0'");
        row("--at not a number", {"--at", "A", "font.fnt", "out/f.fnt"}, "--at takes a number from 0 to 255, not 'A'");
        // Each number is allowed by itself; their sum is not. From 200 on there are 56 glyphs
        // left, and 100 are asked for.
        row("a run past glyph 255", {"--first", "200", "--count", "100", "font.fnt", "out/f.s"},
            "--first 200 --count 100 goes past glyph 255");
        row("--count for psf", {"--count", "10", "font.fnt", "out/f.psf"},
            "--first and --count apply to c, ca65, acme, z80, raw, 64c output, not psf");
        // $10000 is 65536, the first address that two bytes cannot hold.
        row("--load-address past 64 KiB", {"--load-address", "$10000", "font.fnt", "out/f.prg"},
            "--load-address takes an address from 0 to 65535 ($0000 to $FFFF), not '$10000'");
        row("--load-address negative", {"--load-address=-1", "font.fnt", "out/f.prg"},
            "--load-address takes an address from 0 to 65535 ($0000 to $FFFF), not '-1'");
        row("--load-address of letters", {"--load-address", "0xC8G0", "font.fnt", "out/f.prg"},
            "--load-address takes an address from 0 to 65535 ($0000 to $FFFF), not '0xC8G0'");
        row("--load-address for raw", {"--load-address", "$3000", "font.fnt", "out/f.fnt"},
            "--load-address applies to 64c output, not raw");
        // A desktop font holds all the glyphs, at the size of their height.
        row("--first for ttf", {"--first", "32", "font.fnt", "out/f.ttf"},
            "--first and --count apply to c, ca65, acme, z80, raw, 64c output, not ttf");
        row("--count for otb", {"--count", "96", "font.fnt", "out/f.otb"},
            "--first and --count apply to c, ca65, acme, z80, raw, 64c output, not otb");
        row("--scale for ttf", {"--scale", "2", "font.fnt", "out/f.ttf"}, "--scale applies to png output, not ttf");
        row("--load-address for otb", {"--load-address", "$3000", "font.fnt", "out/f.otb"},
            "--load-address applies to 64c output, not otb");
        row("--scale 0", {"--scale", "0", "font.fnt", "out/f.png"}, "--scale takes a number from 1 to 32, not '0'");
        row("--scale for bdf", {"--scale", "2", "font.fnt", "out/f.bdf"}, "--scale applies to png output, not bdf");
        row("--ink not a colour", {"--ink", "blue", "font.fnt", "out/f.png"},
            "--ink takes a colour as RRGGBB hex, not 'blue'");
        row("-o without --to", {"-o", "out", "font.fnt"}, "-o needs --to");
        row("-o without inputs", {"--to", "psf", "-o", "out"}, "give the inputs to convert");
        row("unknown built-in set", {"builtin:vic-20", "out/f.psf"}, "no built-in set 'vic-20' (see --list)");
        // These folders do not exist, so the clash must be found from the names alone, before any
        // input is read.
        row("two inputs of one name in two folders", {"--to", "psf", "-o", "out", "a/font.fnt", "b/font.fnt"},
            "a/font.fnt and b/font.fnt would both be written to out/font.psf");
        // font.fnt could be converted and comes first, yet nothing may be written: the output
        // names of the whole batch are compared before the first conversion.
        row("two inputs of one name in two formats", {"--to", "c", "-o", "out", "font.fnt", "x.psf", "x.bdf"},
            "x.psf and x.bdf would both be written to out/x.c");
        // The set's name and the file's name without .psf.gz are the same, so both would end in
        // one output.
        row("a built-in set and a file of its name", {"--to", "raw", "-o", "out", "builtin:zx80", "zx80.psf.gz"},
            "builtin:zx80 and zx80.psf.gz would both be written to out/zx80.fnt");
        row("a file and its gzip copy", {"--to", "raw", "-o", "out", "a.bdf", "a.bdf.gz"},
            "a.bdf and a.bdf.gz would both be written to out/a.fnt");
        row("--map of a built-in set", {"--map", "builtin:zx80", "out/f.png"},
            "--map takes the map of a project, and builtin:zx80 has none");
        row("--compact of a built-in set", {"--compact", "builtin:zx80", "out/f.fnt"},
            "--compact takes the map of a project, and builtin:zx80 has none");
        row("--map into a font format", {"--map", "work.tilbex", "out/f.psf"},
            "--map writes png, c, ca65, acme, z80, raw, c64-program, not psf");
        row("--map with --count", {"--map", "--count", "4", "work.tilbex", "out/f.s"},
            "--first and --count choose glyphs, not the cells --map writes");
        row("--colours without --map", {"--colours", "work.tilbex", "out/f.s"},
            "--colours writes the colours of the map that --map writes");
        // A picture shows the map's colours anyway; the option is about the colour bytes
        // themselves.
        row("--colours into a picture", {"--map", "--colours", "work.tilbex", "out/f.png"},
            "--colours writes the colour bytes as c, ca65, acme, z80 source or raw bytes, not png");
        row("two ways of a picture", {"--picture", "--exact", "--budget", "4", "--map", "out/m.map", "two.png"},
            "give one of --exact, --budget and --onto");
        row("a budget past 256", {"--picture", "--budget", "257", "--map", "out/m.map", "two.png"},
            "--budget takes a number from 1 to 256, not '257'");
        row("an unknown set to draw onto", {"--picture", "--onto", "vic-20", "--map", "out/m.map", "two.png"},
            "--onto: no built-in set 'vic-20' (see --list)");
        row("an unknown machine", {"--picture", "--machine", "vic-20", "--map", "out/m.map", "two.png"},
            "--machine: no built-in set 'vic-20' (see --list)");
        row("a picture written nowhere", {"--picture", "two.png"},
            "--picture writes a project OUTPUT.tilbex, or --font FILE and --map FILE");
        row("a picture written as a font", {"--picture", "two.png", "out/two.psf"},
            "a picture is written as a project (OUTPUT.tilbex), not as 'out/two.psf'");
        row("a picture's option without --picture", {"--budget", "4", "font.fnt", "out/f.psf"},
            "--budget needs --picture");
        row("a font option with --picture", {"--picture", "--to", "psf", "--map", "out/m.map", "two.png"},
            "--to does not go with --picture");
    }

    // A picture into a raw font and a map: the line on standard error, and
    // nothing written when it is refused.
    void convertsPictures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("map");
        // The map has a default because the test stops before comparing it when a conversion is
        // refused.
        const auto row = [](const char* name, const QStringList& arguments, int status, const QString& message,
                            const QByteArray& map = {}) { QTest::newRow(name) << arguments << status << message << map; };
        // The left-half cell is met first and gets glyph 0, the blank one glyph 1, and the third
        // cell uses glyph 0 again. The length is given because the map begins with a zero byte.
        row("exact", {"--picture", "two.png"}, 0, "two.png: 0 wrong pixels, 2 glyphs", QByteArray("\0\1\0", 3));
        // With one glyph the left-half cell serves for all three. In the blank cell its 4 x 8 lit
        // pixels are wrong, 32 in all; the blank glyph would be wrong in two cells and cost 64.
        row("a budget of one", {"--picture", "--budget", "1", "two.png"}, 0, "two.png: 32 wrong pixels, 1 glyphs",
            QByteArray(3, '\0'));
        // One less than the 32 wrong pixels of the row above, so the run is refused right at the
        // limit.
        row("more wrong pixels than allowed", {"--picture", "--budget", "1", "--max-error", "31", "two.png"}, 1,
            "two.png: 32 wrong pixels, 1 glyphs, more than --max-error 31; nothing written");
        // The ZX80 draws black ink on white paper: the blank cell is the
        // inverse space, the white half the inverse of the left-half block.
        row("onto a set", {"--picture", "--onto", "zx80", "two.png"}, 0, "two.png: 0 wrong pixels, 2 glyphs",
            QByteArray("\x42\x40\x42", 3));
        // A 160 x 160 picture has 20 * 20 = 400 cells, and initTestCase() made them all different.
        row("more than 256 patterns", {"--picture", "--exact", "noise.png"}, 1,
            "noise.png: The picture has 400 different character cells; a character set holds 256. "
            "Convert it with a budget of glyphs or onto a built-in set.");
        row("too large", {"--picture", "wide.png"}, 1,
            "wide.png: The picture is 4097 x 1 pixels; at most 4096 x 4096 are converted.");
        // The last words come from Qt's image reader.
        row("not a picture", {"--picture", "text.png"}, 1,
            "text.png: Cannot read the picture: Unsupported image format.");
    }
    void convertsPictures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QByteArray, map);
        // The rows hold what differs between the runs; the two output files are the same for each
        // and are added here.
        const Run run = Convert(arguments + QStringList{"--font", "out/f.fnt", "--map", "out/m.map"});
        QCOMPARE(QString::fromUtf8(run.err), Line(message));
        QCOMPARE(run.status, status);
        if (status != 0) {
            // Neither of the two files may be there, so a refusal has to come before the first is
            // written.
            QCOMPARE(FilesBelow(Path("out")), QStringList());
            return;
        }
        QCOMPARE(ReadFile(Path("out/m.map")), map);
        const QByteArray font = ReadFile(Path("out/f.fnt"));
        // A raw font is written as a whole table even when the picture needs one or two glyphs.
        // The check that follows picks out the exact row by its two arguments.
        QCOMPARE(font.size(), 2048);
        // Exact: glyph 0 is the cell of the left half lit, glyph 1 the blank one.
        if (arguments.size() == 2) QCOMPARE(font.left(16), QByteArray(8, '\xF0') + QByteArray(8, '\0'));
    }

    // The same picture as a project holds what the font and the map hold,
    // and jq reads it as the format says.
    void convertsPictureToProject() {
        // Shared by both runs, so that the project can be compared with the font and the map made
        // in the same way.
        const QStringList way{"--picture", "--budget", "1"};
        QCOMPARE(Convert(way + QStringList{"--font", "out/f.fnt", "--map", "out/m.map", "two.png"}).status, 0);
        const Run run = Convert(way + QStringList{"two.png", "out/two.tilbex"});
        QCOMPARE(QString::fromUtf8(run.err), Line("two.png: 32 wrong pixels, 1 glyphs"));
        QCOMPARE(run.status, 0);
        const QByteArray file = ReadFile(Path("out/two.tilbex"));
        const ProjectReadResult read =
            ReadProject(std::span(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size())));
        QVERIFY2(read.ok(), read.error.c_str());
        const Document& document = read.project.document;
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(document.glyphs.data()), kTableBytes),
                 ReadFile(Path("out/f.fnt")));
        const std::vector<std::uint8_t> cells = VisibleCellBytes(document.map);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(cells.data()), qsizetype(cells.size())),
                 ReadFile(Path("out/m.map")));
        // A second reader that knows nothing of the program's code. The picture of 24 x 8 pixels
        // makes a map of 3 columns and 1 row.
        const Run jq = RunProgram(dir_.path(), "jq", {"-r", ".format + \" \" + (.map.columns|tostring) + \"x\" + "
                                                      "(.map.rows|tostring)", "out/two.tilbex"});
        QCOMPARE(jq.out, QByteArray("tilbex project 3x1\n"));
    }
    // A console font's own Unicode table goes with its glyphs into a PSF,
    // a project and back, and names the glyphs of a BDF font; a built-in
    // set's table replaces it only when the set is the input.
    void consoleFontKeepsItsTable() {
        const QString font = QStringLiteral("/usr/share/consolefonts/Lat15-VGA8.psf.gz");
        if (!QFile::exists(font) || QStandardPaths::findExecutable("psfgettable").isEmpty())
            QSKIP("kbd's psfgettable and Lat15-VGA8.psf.gz are needed");
        QCOMPARE(Convert({font, "out/lat15.psf"}).status, 0);
        QCOMPARE(Convert({font, "out/lat15.tilbex"}).status, 0);
        QCOMPARE(Convert({"out/lat15.tilbex", "out/again.psf"}).status, 0);
        QCOMPARE(Convert({font, "out/lat15.bdf"}).status, 0);
        QCOMPARE(Convert({"out/lat15.bdf", "out/named.psf"}).status, 0);
        // The braces make a Feed whose first field is the file that receives gzip's standard
        // output, here the unpacked original.
        QCOMPARE(RunProgram(dir_.path(), "gzip", {"-dc", font}, {Path("out/original.psf")}).status, 0);
        const auto table = [this](const QString& name) {
            return RunProgram(dir_.path(), "psfgettable", {Path("out/" + name), "-"}).out;
        };
        const QByteArray original = table("original.psf");
        // Makes sure that the tool printed a real table. Without this, empty output for both files
        // would pass the comparisons that follow.
        QVERIFY(original.contains("0x000\tU+00a9\n0x001\tU+00ae\n0x002\tU+00af U+02c9\n"));
        QCOMPARE(table("lat15.psf"), original);
        // This file went from the font through a project and back, so the project must have kept
        // the table too, including codes with more than one character.
        QCOMPARE(table("again.psf"), original);
        const QByteArray bdf = ReadFile(Path("out/lat15.bdf"));
        // BDF has no Unicode table; the character is carried in the glyph's name, four hex digits
        // after uni.
        QVERIFY(bdf.contains("STARTCHAR uni00A9\nENCODING 0\n"));
        QVERIFY(bdf.contains("STARTCHAR uni00AF\nENCODING 2\n"));
        // A BDF glyph has one name, so the first character of each code
        // comes back.
        QVERIFY(table("named.psf").contains("0x000\tU+00a9\n0x001\tU+00ae\n0x002\tU+00af\n"));

        // X11's fonts of ISO 10646 codes, PCF or BDF, show the characters of
        // their numbers; a built-in set as input brings its own table.
        const QString x11 = QStringLiteral("/usr/share/fonts/X11/misc/5x8.pcf.gz");
        if (QFile::exists(x11)) {
            QCOMPARE(Convert({x11, "out/5x8.psf"}).status, 0);
            QVERIFY(table("5x8.psf").contains("0x041\tU+0041\n"));
            QVERIFY(table("5x8.psf").contains("0x0c4\tU+00c4\n"));
        }
        QCOMPARE(Convert({"a.bdf", "out/a.psf"}).status, 0);
        // a.bdf holds a glyph at 65 alone, yet code 66 is listed as well: the table follows the
        // font's character set and not the glyphs that are present.
        QVERIFY(table("a.psf").contains("0x041\tU+0041\n0x042\tU+0042"));
        QCOMPARE(Convert({"builtin:zx", "out/zx.psf"}).status, 0);
        QVERIFY(table("zx.psf").contains("0x060\tU+00a3\n"));
    }

    // The summary says what was written, so it comes only once the files
    // are; the decoder's own warnings never reach standard error.
    void pictureMessagesFollowTheSave() {
        // The sheet has 256 cells with 256 different patterns, exactly what a set can hold. One
        // line on standard error shows that the faulty chunk was passed over in silence.
        const Run warned = Convert({"--picture", "warn.png", "out/warn.tilbex"});
        QCOMPARE(QString::fromUtf8(warned.err), Line("warn.png: 0 wrong pixels, 256 glyphs"));
        QCOMPARE(warned.status, 0);
        // The conversion itself works and the saving fails. The line about wrong pixels must then
        // be missing, since nothing was written.
        const Run unsaved = Convert({"--picture", "two.png", "out/missing/two.tilbex"});
        QCOMPARE(QString::fromUtf8(unsaved.err),
                 Line("out/missing/two.tilbex: cannot write: No such file or directory"));
        QCOMPARE(unsaved.status, 1);
        QCOMPARE(Convert({"--picture", "--machine", "c64", "two.png", "out/short.tilbex"}).status, 0);
        QCOMPARE(Convert({"--picture", "--machine", "c64-caps", "two.png", "out/long.tilbex"}).status, 0);
        QVERIFY(ReadFile(Path("out/short.tilbex")).contains("\"c64-caps\""));
        // The short name of a machine is turned into its full name before it is saved, so both
        // spellings give the same file.
        QCOMPARE(ReadFile(Path("out/short.tilbex")), ReadFile(Path("out/long.tilbex")));
    }

    // A desktop font's family is the output's name, in the batch form the
    // input's, or --name as given.
    void namesTheFamilyOfADesktopFont_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("family");
        // Unlike a name in C source, the family keeps its space.
        QTest::newRow("the output's name")
            << QStringList{"builtin:c64-caps", "out/Retro Screen.ttf"} << "Retro Screen.ttf" << "Retro Screen";
        QTest::newRow("the input's in the batch form")
            << QStringList{"--to", "otb", "-o", "out", "half.fnt"} << "half.otb" << "half";
        QTest::newRow("--name") << QStringList{"--name", "C64 Bildschirm", "builtin:c64-caps", "out/c64.ttf"}
                                << "c64.ttf" << "C64 Bildschirm";
    }
    void namesTheFamilyOfADesktopFont() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QString, family);
        const Run run = Convert(arguments);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QByteArray font = ReadFile(Path("out/" + output));
        // The version number at the start of a font with TrueType tables. The .otb row has to
        // begin with it too.
        QCOMPARE(font.left(4), QByteArray("\x00\x01\x00\x00", 4));
        // The Windows platform's names are UTF-16, most significant byte first.
        QByteArray utf16;
        // High byte, then low byte, so R, U+0052, becomes 00 52.
        for (const QChar c : family) utf16 += QByteArray(1, char(c.unicode() >> 8)) + char(c.unicode());
        // Looks for the name anywhere in the file, which spares the test from reading the font's
        // table of names.
        QVERIFY(font.contains(utf16));
    }

    void refusesUnusableCommandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Run run = Convert(arguments);
        // The reason comes first and the usage after it, and nothing else may be on standard
        // error.
        QCOMPARE(QString::fromUtf8(run.err), Line(error) + kUsage);
        // Status 2 stands for a command line that cannot be used; status 1 for inputs or outputs
        // that failed.
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(FilesBelow(Path("out")), QStringList());
    }

    void answersHelpVersionAndList() {
        for (const char* option : {"--help", "-h"}) {
            const Run help = Convert({option});
            QCOMPARE(help.status, 0);
            QVERIFY(help.out.contains("--first <code>"));
            QCOMPARE(help.err, QByteArray());
        }
        for (const char* option : {"--version", "-v"})
            QCOMPARE(Convert({option}).out, QByteArray("tilbex-convert ") + kTilbexVersion + "\n");
        const Run list = Convert({"--list"});
        QCOMPARE(list.status, 0);
        for (const CharsetPreset& preset : AllPresets())
            QVERIFY(list.out.contains("  " + QByteArray(preset.name.data(), preset.name.size())));
        // The short name stands in brackets after the full one, and a set without a short name has
        // no brackets.
        QVERIFY(list.out.contains("  c64-caps (c64)\n"));
        QVERIFY(list.out.contains("  zx80\n"));
        QVERIFY(list.out.contains("  psf   read write PC Screen Font"));
        // The gap is the empty column for reading, as C source is written and not read; the spaces
        // have to match the program's column widths.
        QVERIFY(list.out.contains("  c          write C source"));
        QVERIFY(list.out.contains("  64c   read write C64 font"));
        QVERIFY(list.out.contains("  pcf   read       PCF font (*.pcf *.pcf.gz)"));
        QVERIFY(list.out.contains("  ttf        write TrueType font (*.ttf)"));
        QVERIFY(list.out.contains("  otb        write Bitmap OpenType font (*.otb)"));
        QVERIFY(list.out.contains("  tilbex read write tilbex project (*.tilbex)"));
    }
};

// Creates the application object for the test process and runs the slots. The display variables
// are removed just for the programs it starts, not for the test itself.
QTEST_MAIN(ConvertTest)
#include "test_convert.moc"
