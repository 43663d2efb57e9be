#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QtTest>
#include <cstdint>
#include <span>
#include <vector>

#include "font_format.h"

using namespace tilbex;

// Bytes of files built in the tests, as the readers take them.
inline std::span<const std::uint8_t> Span(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

inline QByteArray ToBytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())};
}

inline GlyphTable RandomTable(quint32 seed) {
    QRandomGenerator random(seed);
    GlyphTable glyphs;
    for (auto& b : glyphs) b = std::uint8_t(random.bounded(256));
    return glyphs;
}

inline const FontFormat& Format(const char* id) {
    const FontFormat* format = FindFontFormat(id);
    if (!format) qFatal("no format %s", id);
    return *format;
}

inline void AppendLittleEndian32(QByteArray& bytes, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.append(char(value >> shift));
}

// A PSF1 file: header and glyphCount * height bytes of glyph rows, rows
// numbered so that each byte is its own index.
inline QByteArray Psf1(quint8 mode, quint8 height, qsizetype glyphBytes) {
    QByteArray file("\x36\x04", 2);
    file.append(char(mode)).append(char(height));
    for (qsizetype i = 0; i < glyphBytes; ++i) file.append(char(i));
    return file;
}

struct Psf2Header {
    quint32 version = 0;
    quint32 headerSize = 32;
    quint32 flags = 0;
    quint32 length = 256;
    quint32 charSize = 8;
    quint32 height = 8;
    quint32 width = 8;
};

inline QByteArray Psf2(const Psf2Header& header, qsizetype glyphBytes) {
    QByteArray file("\x72\xb5\x4a\x86", 4);
    for (const quint32 field :
         {header.version, header.headerSize, header.flags, header.length, header.charSize, header.height, header.width})
        AppendLittleEndian32(file, field);
    for (qsizetype i = 0; i < glyphBytes; ++i) file.append(char(i * 7));
    return file;
}

// ReadResult in one line for comparisons: the error, or the glyph bytes.
inline QString Describe(const ReadResult& result) {
    if (!result.ok()) return QString::fromStdString(result.error);
    return QStringLiteral("%1 bytes, %2 codes").arg(result.glyphs.bytes.size()).arg(result.glyphs.codes.size());
}
