#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include "char_map_grid.h"
#include "glyph_table.h"
#include "recent_files.h"

using namespace tilbex;

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Empty for a file that cannot be read, which no test expects to read.
inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray RandomBytes(QRandomGenerator& random, qsizetype count) {
    QByteArray bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(random.bounded(256));
    return bytes;
}

inline void FillRandom(GlyphTable& glyphs, QRandomGenerator& random) {
    for (auto& b : glyphs) b = static_cast<std::uint8_t>(random.bounded(256));
}

inline QByteArray TableBytes(const GlyphTable& glyphs, int offset = 0, int count = kTableBytes) {
    return QByteArray(reinterpret_cast<const char*>(glyphs.data()) + offset, count);
}

// The visible cells row by row, as a map file holds them.
inline QByteArray VisibleCells(const CharMapGrid& map) {
    QByteArray bytes;
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x) bytes.append(static_cast<char>(CellAt(map, x, y)));
    return bytes;
}

// Property tests run once with a fixed seed and once with a fresh one; the
// seed is part of the row name, and TILBEX_SEED replays a failed run.
inline void AddSeedRows() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 20240607") << quint32{20240607};
    const QByteArray replay = qgetenv("TILBEX_SEED");
    const quint32 seed = replay.isEmpty() ? QRandomGenerator::system()->generate() : replay.toUInt();
    QTest::addRow("seed %u", seed) << seed;
}

// The user's settings (the recent files) go to a folder of this test
// process's own, so tests neither see nor change the user's list, nor each
// other's when they run in parallel; the list starts empty. Call before
// anything reads the settings.
inline void IsolateSettings() {
    static QTemporaryDir folder;
    static const bool set = qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    QVERIFY(folder.isValid() && set);
    ClearRecentFiles();
}
