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

// PCF files put together from their tables, numbers most significant byte
// first (format 0x0C: byte and bit order MSB first, rows padded to 1 byte,
// the default table layouts).
constexpr quint32 kPcfMsb = 0x0C;

inline void AppendBigEndian(QByteArray& bytes, quint32 value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) bytes.append(char(value >> shift));
}

struct PcfGlyph {
    int left = 0, right = 8, ascent = 7, descent = 1;  // an 8x8 box from one row below the baseline
    QByteArray rows = QByteArray(8, '\x5a');           // one byte a row
};

inline QByteArray PcfMetrics(const QList<PcfGlyph>& glyphs, quint32 format = kPcfMsb) {
    QByteArray table;
    AppendLittleEndian32(table, format);
    AppendBigEndian(table, quint32(glyphs.size()), 4);
    for (const PcfGlyph& g : glyphs)
        for (const int value : {g.left, g.right, g.right - g.left, g.ascent, g.descent, 0})
            AppendBigEndian(table, quint32(value), 2);
    return table;
}

inline QByteArray PcfBitmaps(const QList<PcfGlyph>& glyphs) {
    QByteArray table, data;
    AppendLittleEndian32(table, kPcfMsb);
    AppendBigEndian(table, quint32(glyphs.size()), 4);
    for (const PcfGlyph& g : glyphs) {
        AppendBigEndian(table, quint32(data.size()), 4);
        data += g.rows;
    }
    for (int pad = 0; pad < 4; ++pad) AppendBigEndian(table, quint32(data.size() << pad), 4);
    return table + data;
}

// Glyph indexes for the one-byte codes firstCode to firstCode + size - 1.
inline QByteArray PcfEncodings(const QList<quint16>& indexes, int firstCode = 0, int byte1 = 0) {
    QByteArray table;
    AppendLittleEndian32(table, kPcfMsb);
    for (const int value : {firstCode, firstCode + int(indexes.size()) - 1, byte1, byte1, 0})
        AppendBigEndian(table, quint32(value), 2);
    for (const quint16 index : indexes) AppendBigEndian(table, index, 2);
    return table;
}

// The magic, the table of contents and the tables: metrics (type 4),
// bitmaps (8) and encodings (0x20), leaving out empty ones.
inline QByteArray Pcf(const QByteArray& metrics, const QByteArray& bitmaps, const QByteArray& encodings) {
    QList<std::pair<quint32, QByteArray>> tables;
    for (const auto& [type, table] : {std::pair{4u, metrics}, {8u, bitmaps}, {0x20u, encodings}})
        if (!table.isEmpty()) tables.append({type, table});
    QByteArray file("\x01" "fcp", 4);
    AppendLittleEndian32(file, quint32(tables.size()));
    quint32 offset = quint32(8 + 16 * tables.size());
    for (const auto& [type, table] : tables) {
        AppendLittleEndian32(file, type);
        AppendLittleEndian32(file, quint32(table.at(0)));
        AppendLittleEndian32(file, quint32(table.size()));
        AppendLittleEndian32(file, offset);
        offset += quint32(table.size());
    }
    for (const auto& table : tables) file += table.second;
    return file;
}

inline QByteArray Pcf(const QList<PcfGlyph>& glyphs, const QList<quint16>& codes, int firstCode = 0) {
    return Pcf(PcfMetrics(glyphs), PcfBitmaps(glyphs), PcfEncodings(codes, firstCode));
}
