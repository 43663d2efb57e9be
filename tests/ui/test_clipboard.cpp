#include <unistd.h>

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>

#include <QtEndian>

#include "clipboard.h"
#include "font_format.h"
#include "glyph_image.h"
#include "undo_fixture.h"

using namespace tilbex;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes PatternBytes(int glyphs) {
    Bytes bytes(std::size_t(glyphs) * 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 37 + i / 8);
    return bytes;
}

constexpr ViewColors kC64{{46, 44, 155}, {112, 109, 235}};

// A clipboard that holds only one of the three forms of a copy.
std::unique_ptr<QMimeData> OnlyForm(const QMimeData& full, const QString& form) {
    auto only = std::make_unique<QMimeData>();
    if (form == kGlyphsMimeType) only->setData(form, full.data(form));
    if (form == "image") only->setImageData(full.imageData());
    if (form == "png") {
        // What another program receives and hands back: PNG bytes.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        qvariant_cast<QImage>(full.imageData()).save(&buffer, "PNG");
        only->setImageData(QImage::fromData(png, "PNG"));
    }
    if (form == "text") only->setText(full.text());
    return only;
}

QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header says width x height, with the few pixels of an 8 x 8
// image behind it: only a reader that believes the header before decoding
// can say how large it is.
QByteArray PngClaiming(quint32 width, quint32 height) {
    QByteArray png = Encoded(Filled(8, 8, kWhite), "PNG");
    // The IHDR chunk: its type at 12, width and height at 16 and 20, and
    // the CRC of type and data at 29.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(Crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// What a call writes on standard error, libpng's own lines included, which
// go past Qt's messages straight to the file descriptor.
template <typename Call>
QByteArray StandardErrorDuring(Call call) {
    QTemporaryFile capture;
    if (!capture.open()) return "no temporary file";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    capture.seek(0);
    return capture.readAll();
}

// A file a user could open in a text editor and copy from: UTF-8 with no
// control characters but line breaks and tabs.
bool IsText(const std::vector<std::uint8_t>& file) {
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    const QString text = QString::fromUtf8(bytes);
    return !file.empty() && text.toUtf8() == bytes && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == '\n' || c == '\t' || c.category() != QChar::Other_Control;
    });
}

using Clip = std::function<QMimeData*()>;

}  // namespace

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(Clip)

class ClipboardTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<UndoFixture> f_;

    void SetClipboard(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }
    QPlainTextEdit& Field() { return *f_->mainWindow().rowValuesField; }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        const QString path = dir_.filePath("start.fnt");
        QVERIFY(WriteBytes(path, PatternedFont()));
        f_ = std::make_unique<UndoFixture>(path);
    }
    void cleanup() { f_.reset(); }

    // Each form alone carries the glyphs back exactly.
    void eachFormRoundTrips_data() {
        QTest::addColumn<int>("glyphs");
        QTest::addColumn<QString>("form");
        for (const int glyphs : {1, 3, 256})
            for (const QString& form : {kGlyphsMimeType, QString("image"), QString("png"), QString("text")})
                QTest::addRow("%d glyphs, %s", glyphs, qPrintable(form)) << glyphs << form;
    }
    void eachFormRoundTrips() {
        QFETCH(int, glyphs);
        QFETCH(QString, form);
        const Bytes bytes = PatternBytes(glyphs);
        const std::unique_ptr<QMimeData> full(GlyphsMimeData(bytes, kC64));
        QCOMPARE(GlyphsFromMimeData(*OnlyForm(*full, form), kC64, 256).bytes, bytes);
    }

    // The image shows the glyphs side by side in paper and ink; the text
    // has one line of row values per glyph.
    void copyOffersRawBytesImageAndText() {
        const Bytes bytes{0, 60, 66, 66, 126, 66, 66, 0, 255, 1, 2, 3, 4, 5, 6, 7};
        const std::unique_ptr<QMimeData> data(GlyphsMimeData(bytes, kC64));
        QCOMPARE(data->data(kGlyphsMimeType), QByteArray(reinterpret_cast<const char*>(bytes.data()), 16));
        QCOMPARE(data->text(), QStringLiteral("0,60,66,66,126,66,66,0\n255,1,2,3,4,5,6,7"));
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QCOMPARE(image.size(), QSize(16, 8));
        const QRgb paper = ToRgb(kC64.paper), ink = ToRgb(kC64.ink);
        QCOMPARE(image.pixel(0, 1), paper);
        QCOMPARE(image.pixel(2, 1), ink);
        QCOMPARE(image.pixel(8, 0), ink);
        QCOMPARE(image.pixel(15, 0), ink);
        QCOMPARE(image.pixel(14, 1), paper);
    }

    // Images from other programs, against the C64 colours.
    void foreignImages_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("maxGlyphs");
        QTest::addColumn<Bytes>("glyphs");
        {
            // 10 x 3 of ink: a glyph and a part, padded with paper.
            QTest::newRow("odd size") << Filled(10, 3, ToRgb(kC64.ink)) << 256
                                      << Bytes{255, 255, 255, 0, 0, 0, 0, 0, 192, 192, 192, 0, 0, 0, 0, 0};
        }
        {
            // Near ink counts as ink, near paper and nearer-paper grey as paper.
            QImage image = Filled(8, 8, qRgb(46, 44, 155));
            image.setPixel(0, 0, qRgb(100, 100, 240));
            image.setPixel(1, 0, qRgb(60, 60, 160));
            image.setPixel(2, 0, qRgb(255, 255, 255));
            image.setPixel(3, 0, qRgb(0, 0, 0));
            image.setPixel(7, 7, qRgba(112, 109, 235, 40));   // mostly see-through: paper shows
            image.setPixel(6, 7, qRgba(112, 109, 235, 200));  // mostly ink
            QTest::newRow("neither ink nor paper") << image << 256 << Bytes{0b10100000, 0, 0, 0, 0, 0, 0, 0b10};
        }
        QTest::newRow("empty") << QImage() << 256 << Bytes{};
        QTest::newRow("huge, cut at the room") << Filled(4096, 4096, ToRgb(kC64.ink)) << 3 << Bytes(24, 255);
    }
    void foreignImages() {
        QFETCH(QImage, image);
        QFETCH(int, maxGlyphs);
        QFETCH(Bytes, glyphs);
        QMimeData data;
        data.setImageData(image);
        QCOMPARE(GlyphsFromMimeData(data, kC64, std::size_t(maxGlyphs)).bytes, glyphs);
    }

    // The first form that holds glyphs wins: tilbex glyphs, then an image,
    // then text.
    void pasteTakesTheFirstFormWithGlyphs_data() {
        QTest::addColumn<Clip>("clip");
        QTest::addColumn<Bytes>("glyph");
        const auto raw = [](std::uint8_t b) { return QByteArray(8, char(b)); };
        QTest::newRow("glyphs before image and text") << Clip([raw] {
            auto* d = new QMimeData;
            d->setData(kGlyphsMimeType, raw(7));
            d->setImageData(Filled(8, 8, kWhite));
            d->setText("1,1,1,1,1,1,1,1");
            return d;
        }) << Bytes(8, 7);
        QTest::newRow("image before text") << Clip([] {
            auto* d = new QMimeData;
            d->setImageData(Filled(8, 8, kWhite));
            d->setText("1,1,1,1,1,1,1,1");
            return d;
        }) << Bytes(8, 255);
        QTest::newRow("short glyph data, then text") << Clip([] {
            auto* d = new QMimeData;
            d->setData(kGlyphsMimeType, QByteArray(5, 'x'));
            d->setText(".byte %11110000, $f0, 0xF0, 240, 240,240 ,240\n\t240 ; row 7");
            return d;
        }) << Bytes(8, 240);
        QTest::newRow("row values text") << Clip([] {
            auto* d = new QMimeData;
            d->setText("0,60,66,66,126,66,66,0");
            return d;
        }) << Bytes{0, 60, 66, 66, 126, 66, 66, 0};
    }
    void pasteTakesTheFirstFormWithGlyphs() {
        QFETCH(Clip, clip);
        QFETCH(Bytes, glyph);
        SetClipboard(clip());
        f_->key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f_->dialogs.messages.size(), 0);
        const GlyphRows rows = GlyphBytes(f_->state.doc.glyphs, 65);
        QCOMPARE(Bytes(rows.begin(), rows.end()), glyph);
        QCOMPARE(TableBytes(f_->state.doc.glyphs, 66 * 8, kTableBytes - 66 * 8), PatternedFont().mid(66 * 8));
        QVERIFY(f_->viewsShowTheState());
    }

    // Images from other programs arrive as encoded bytes; their header is
    // read before anything is decoded, and one larger than an image file
    // may be is refused with the same words, as is one this program holds.
    void pastedImagesAreCheckedBeforeDecoding_data() {
        QTest::addColumn<Clip>("clip");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<Bytes>("glyph");  // at code 65 when nothing was refused
        QTest::newRow("PNG whose header is too large") << Clip([] {
            auto* d = new QMimeData;
            d->setData("image/png", PngClaiming(65535, 60000));
            d->setText("1,1,1,1,1,1,1,1");
            return d;
        }) << "The image is 65535x60000 pixels, more than the 4096x4096 that are read."
                                                       << Bytes();
        QTest::newRow("image of this program, too large") << Clip([] {
            auto* d = new QMimeData;
            QImage image(4097, 4096, QImage::Format_Mono);
            image.fill(0);
            d->setImageData(image);
            return d;
        }) << "The image is 4097x4096 pixels, more than the 4096x4096 that are read."
                                                           << Bytes();
        QTest::newRow("BMP") << Clip([] {
            auto* d = new QMimeData;
            d->setData("image/bmp", Encoded(Filled(8, 8, kWhite), "BMP"));
            return d;
        }) << "" << Bytes(8, 255);
        QTest::newRow("PNG before BMP") << Clip([] {
            auto* d = new QMimeData;
            d->setData("image/bmp", Encoded(Filled(8, 8, kBlack), "BMP"));
            d->setData("image/png", Encoded(Filled(8, 8, kWhite), "PNG"));
            return d;
        }) << "" << Bytes(8, 255);
        QTest::newRow("damaged PNG, then text") << Clip([] {
            auto* d = new QMimeData;
            d->setData("image/png", Encoded(Filled(8, 8, kWhite), "PNG").left(40));
            d->setText("1,1,1,1,1,1,1,1");
            return d;
        }) << "" << Bytes(8, 1);
    }
    void pastedImagesAreCheckedBeforeDecoding() {
        QFETCH(Clip, clip);
        QFETCH(QString, refusal);
        QFETCH(Bytes, glyph);
        SetClipboard(clip());
        QCOMPARE(StandardErrorDuring([this] { f_->key(Qt::Key_V, Qt::ControlModifier); }), QByteArray());
        if (!refusal.isEmpty()) {
            QCOMPARE(f_->dialogs.messages.size(), 1);
            QCOMPARE(f_->dialogs.messages.first().title, QStringLiteral("Paste"));
            QCOMPARE(f_->dialogs.messages.first().text, refusal);
            QCOMPARE(TableBytes(f_->state.doc.glyphs), PatternedFont());
            QVERIFY(f_->state.history.steps.empty());
            return;
        }
        QCOMPARE(f_->dialogs.messages.size(), 0);
        const GlyphRows rows = GlyphBytes(f_->state.doc.glyphs, 65);
        QCOMPARE(Bytes(rows.begin(), rows.end()), glyph);
    }

    // Every text export, copied from the file as a user copies it from a
    // text editor, pastes back the glyphs it holds: its comments, labels,
    // array sizes and headers give no glyph bytes.
    void textExportsPasteBack_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("code");             // current for the paste
        QTest::addColumn<QByteArray>("expected");  // the table afterwards
        QRandomGenerator random(16);
        GlyphTable glyphs;
        FillRandom(glyphs, random);
        QByteArray run = PatternedFont();
        run.replace(65 * 8, 26 * 8, TableBytes(glyphs, 65 * 8, 26 * 8));
        QStringList textFormats;
        for (const FontFormat& format : FontFormats()) {
            if (!format.write) continue;
            const std::vector<std::uint8_t> all = format.write(glyphs, WriteOptions{});
            if (!IsText(all)) continue;
            const QString id = QString::fromUtf8(format.id.data(), qsizetype(format.id.size()));
            textFormats << id;
            const auto text = [](const std::vector<std::uint8_t>& file) {
                return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
            };
            QTest::addRow("%s, all glyphs at code 0", qPrintable(id)) << text(all) << 0 << TableBytes(glyphs);
            if (format.writesRun) {
                WriteOptions letters;
                letters.first = 65;
                letters.count = 26;
                QTest::addRow("%s, glyphs 65 to 90 at code 65", qPrintable(id))
                    << text(format.write(glyphs, letters)) << 65 << run;
            }
        }
        for (const char* id : {"bdf", "c", "ca65", "acme", "z80"}) QVERIFY2(textFormats.contains(id), id);
    }
    void textExportsPasteBack() {
        QFETCH(QByteArray, file);
        QFETCH(int, code);
        QFETCH(QByteArray, expected);
        auto* data = new QMimeData;
        data->setText(QString::fromUtf8(file));
        SetClipboard(data);
        Click(f_->charsetCanvas(), CellCentre(code % 16, code / 16));
        f_->key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f_->dialogs.messages.size(), 0);
        QCOMPARE(TableBytes(f_->state.doc.glyphs), expected);
        QCOMPARE(f_->state.history.steps.size(), std::size_t(1));
        QVERIFY(f_->viewsShowTheState());
    }

    // Copy a range, paste it near the end: what does not fit past glyph 255
    // is cut off, and the glyphs before the code are untouched.
    void pasteIsCutAtGlyph255() {
        f_->setRange(10, 29);
        f_->key(Qt::Key_C, Qt::ControlModifier);
        const QByteArray copied = PatternedFont().mid(80, 160);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(kGlyphsMimeType), copied);
        Click(f_->charsetCanvas(), CellCentre(10, 15));  // code 250
        f_->key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(TableBytes(f_->state.doc.glyphs, 250 * 8, 48), copied.left(48));
        QCOMPARE(TableBytes(f_->state.doc.glyphs, 0, 250 * 8), PatternedFont().left(250 * 8));
        QCOMPARE(f_->state.history.steps.size(), std::size_t(1));
    }

    // Cut is a copy and a clear of the same glyphs in one step.
    void cutCopiesAndClearsInOneStep() {
        f_->setRange(64, 66);
        f_->choose(CommandId::Cut);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(kGlyphsMimeType), PatternedFont().mid(64 * 8, 24));
        QCOMPARE(TableBytes(f_->state.doc.glyphs, 64 * 8, 24), QByteArray(24, '\0'));
        f_->undoKey();
        QCOMPARE(TableBytes(f_->state.doc.glyphs), PatternedFont());
        QMimeData* clip = GlyphsMimeData(std::span(f_->state.doc.glyphs).subspan(64 * 8, 24), f_->state.doc.colors);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(), clip->text());
        delete clip;
    }

    // Nothing usable: a message, no change, no step.
    void unusableContentSaysSo_data() {
        QTest::addColumn<Clip>("clip");
        QTest::newRow("empty clipboard") << Clip([] { return new QMimeData; });
        QTest::newRow("words") << Clip([] {
            auto* d = new QMimeData;
            d->setText("hello world, 65: a[8] 0x $ % 256 -1 1000");
            return d;
        });
        QTest::newRow("seven numbers") << Clip([] {
            auto* d = new QMimeData;
            d->setText("1 2 3 4 5 6 7");
            return d;
        });
        QTest::newRow("empty image") << Clip([] {
            auto* d = new QMimeData;
            d->setImageData(QImage());
            return d;
        });
        QTest::newRow("html only") << Clip([] {
            auto* d = new QMimeData;
            d->setHtml("<b>1,2,3,4,5,6,7,8</b>");
            return d;
        });
    }
    void unusableContentSaysSo() {
        QFETCH(Clip, clip);
        SetClipboard(clip());
        f_->choose(CommandId::Paste);
        QCOMPARE(f_->dialogs.messages.size(), 1);
        QCOMPARE(f_->dialogs.messages.first().title, QStringLiteral("Paste"));
        QCOMPARE(TableBytes(f_->state.doc.glyphs), PatternedFont());
        QVERIFY(f_->state.history.steps.empty());
    }

    // While the row values field has the focus, the three keys and the menu
    // items act on its text as in any text field; elsewhere on glyphs.
    void rowValuesFieldKeepsItsTextCommands() {
        QPlainTextEdit& field = Field();
        const QString values = field.toPlainText();
        SetClipboard(new QMimeData);
        field.setFocus();
        field.selectAll();
        f_->key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), values);
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(kGlyphsMimeType));
        field.moveCursor(QTextCursor::End);
        f_->key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.toPlainText(), values + values);
        field.selectAll();
        f_->key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(field.toPlainText(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), values + values);
        f_->choose(CommandId::Paste);
        QCOMPARE(field.toPlainText(), values + values);
        QCOMPARE(TableBytes(f_->state.doc.glyphs), PatternedFont());
        QVERIFY(f_->state.history.steps.empty());
        QVERIFY(f_->dialogs.messages.isEmpty());
        // The glyphs again once another control has the focus.
        f_->mainWindow().endSlider->setFocus();
        f_->key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(kGlyphsMimeType), PatternedFont().mid(65 * 8, 8));
    }

    // Shift+Insert and Shift+Delete are no paste and cut here: released
    // over the character set view they insert and delete a glyph.
    void shiftInsertAndDeleteStayGlyphKeys() {
        SetClipboard(GlyphsMimeData(Bytes(8, 0xff), f_->state.doc.colors));
        f_->charsetCanvas().setFocus();
        f_->key(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(GlyphBytes(f_->state.doc.glyphs, 65), GlyphRows{});
        QCOMPARE(TableBytes(f_->state.doc.glyphs, 66 * 8, 8), PatternedFont().mid(65 * 8, 8));
        QCOMPARE(f_->undoItem().text(), QStringLiteral("Undo Insert char\tCtrl+Z"));
        f_->key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(TableBytes(f_->state.doc.glyphs, 0, 255 * 8), PatternedFont().left(255 * 8));
        QCOMPARE(f_->undoItem().text(), QStringLiteral("Undo Delete char\tCtrl+Z"));
        QCOMPARE(f_->state.history.steps.size(), std::size_t(2));
    }
};

QTEST_MAIN(ClipboardTest)
#include "test_clipboard.moc"
