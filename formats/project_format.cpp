#include "project_format.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app_state.h"
#include "charset_presets.h"

namespace tilbex {

namespace {

constexpr char kProjectExtension[] = ".tilbex";

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

QByteArray FileBytes(std::span<const std::uint8_t> file) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

QString HexText(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex());
}

QString ColorText(Rgb color) {
    const std::uint8_t bytes[] = {color.red, color.green, color.blue};
    return QLatin1Char('#') + HexText(bytes);
}

int HexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

// Exactly count bytes written as two hex digits each, in either letter case.
std::optional<std::vector<std::uint8_t>> HexBytes(const QString& text, std::size_t count) {
    if (std::size_t(text.size()) != 2 * count) return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexDigit(text[qsizetype(2 * i)]);
        const int low = HexDigit(text[qsizetype(2 * i + 1)]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = std::uint8_t(high * 16 + low);
    }
    return bytes;
}

// A JSON number that is a whole number from low to high.
std::optional<int> WholeNumber(const QJsonValue& value, int low, int high) {
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number) || number < low || number > high) return std::nullopt;
    return int(number);
}

QJsonArray GlyphStrings(const GlyphTable& glyphs) {
    QJsonArray strings;
    for (int code = 0; code < kGlyphCount; ++code) strings.append(HexText(GlyphBytesOf(glyphs, CharCode(code))));
    return strings;
}

// Hidden cells too: a size chosen later shows them again.
QJsonArray CellStrings(const CharMapGrid& map) {
    QJsonArray strings;
    std::vector<std::uint8_t> row(kMapColumns);
    for (int y = 0; y < kMapRows; ++y) {
        for (int x = 0; x < kMapColumns; ++x) row[std::size_t(x)] = std::uint8_t(CellAt(map, x, y));
        strings.append(HexText(row));
    }
    return strings;
}

// Each check returns what it read, or nothing with error set to what is
// wrong.
bool CheckFormatAndVersion(const QJsonObject& root, std::string& error) {
    const QJsonValue format = root.value(QStringLiteral("format"));
    if (!format.isString()) {
        error = "The file names no format; a project's format is \"tilbex project\".";
        return false;
    }
    if (format.toString() != Text(kProjectFormatName)) {
        error = "The file is a \"" + Utf8(format.toString()) + "\" file, not a \"tilbex project\".";
        return false;
    }
    const std::optional<int> version = WholeNumber(root.value(QStringLiteral("version")), 1, 1 << 30);
    if (!version) {
        error = "The version is not a whole number from 1 on.";
        return false;
    }
    if (*version > kProjectVersion) {
        error = "The project is of version " + std::to_string(*version) + "; this program reads version " +
                std::to_string(kProjectVersion) + " and older.";
        return false;
    }
    return true;
}

std::optional<GlyphTable> ReadGlyphs(const QJsonObject& root, std::string& error) {
    const QJsonValue value = root.value(QStringLiteral("glyphs"));
    if (!value.isArray()) {
        error = "The glyphs are not a list of 256 strings.";
        return std::nullopt;
    }
    const QJsonArray strings = value.toArray();
    if (strings.size() != kGlyphCount) {
        error = "The glyphs are " + std::to_string(strings.size()) + (strings.size() == 1 ? " string" : " strings") +
                ", not 256.";
        return std::nullopt;
    }
    GlyphTable glyphs{};
    for (int code = 0; code < kGlyphCount; ++code) {
        const auto rows = HexBytes(strings[code].toString(), kGlyphBytes);
        if (!rows) {
            error = "Glyph " + std::to_string(code) + " is not 16 hex digits.";
            return std::nullopt;
        }
        std::copy(rows->begin(), rows->end(), glyphs.begin() + std::ptrdiff_t(code) * kGlyphBytes);
    }
    return glyphs;
}

std::optional<Rgb> ReadColor(const QJsonObject& root, const char* key, std::string& error) {
    const QString text = root.value(QLatin1String(key)).toString();
    const auto bytes = text.startsWith(QLatin1Char('#')) ? HexBytes(text.mid(1), 3) : std::nullopt;
    if (!bytes) {
        error = std::string("The ") + key + " colour is not written as #rrggbb.";
        return std::nullopt;
    }
    return Rgb{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
}

// Absent or null: no machine, and typing goes in as code page 437.
std::optional<const CharsetPreset*> ReadMachine(const QJsonObject& root, std::string& error) {
    const QJsonValue value = root.value(QStringLiteral("machine"));
    if (value.isUndefined() || value.isNull()) return nullptr;
    const CharsetPreset* machine = value.isString() ? FindPresetByName(Utf8(value.toString())) : nullptr;
    if (!machine) {
        error = value.isString() ? "The machine \"" + Utf8(value.toString()) + "\" is none of the built-in sets."
                                 : "The machine is neither a built-in set's name nor null.";
        return std::nullopt;
    }
    return machine;
}

std::optional<int> ReadMapSide(const QJsonObject& map, const char* key, int most, std::string& error) {
    const std::optional<int> number = WholeNumber(map.value(QLatin1String(key)), 1, most);
    if (!number)
        error = std::string("The map's ") + key + " are not a whole number from 1 to " + std::to_string(most) + ".";
    return number;
}

// Every row of the grid, hidden cells too.
bool ReadCells(const QJsonObject& object, CharMapGrid& map, std::string& error) {
    const QJsonValue cells = object.value(QStringLiteral("cells"));
    const QJsonArray rows = cells.toArray();
    if (!cells.isArray() || rows.size() != kMapRows) {
        error = "The map's cells are not a list of " + std::to_string(kMapRows) + " rows.";
        return false;
    }
    for (int y = 0; y < kMapRows; ++y) {
        const auto codes = HexBytes(rows[y].toString(), kMapColumns);
        if (!codes) {
            error = "Map row " + std::to_string(y) + " is not " + std::to_string(2 * kMapColumns) + " hex digits.";
            return false;
        }
        for (int x = 0; x < kMapColumns; ++x) SetCell(map, x, y, (*codes)[std::size_t(x)]);
    }
    return true;
}

std::optional<CharMapGrid> ReadMap(const QJsonObject& root, std::string& error) {
    const QJsonValue value = root.value(QStringLiteral("map"));
    if (!value.isObject()) {
        error = "The map is missing or not an object.";
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    CharMapGrid map;
    const std::optional<int> cols = ReadMapSide(object, "columns", kMapColumns, error);
    const std::optional<int> rows = cols ? ReadMapSide(object, "rows", kMapRows, error) : std::nullopt;
    if (!rows || !ReadCells(object, map, error)) return std::nullopt;
    map.cols = *cols;
    map.rows = *rows;
    return map;
}

// Absent: 1x.
std::optional<int> ReadZoom(const QJsonObject& root, std::string& error) {
    const QJsonValue value = root.value(QStringLiteral("zoom"));
    if (value.isUndefined()) return kMinMapZoom;
    const std::optional<int> zoom = WholeNumber(value, kMinMapZoom, kMaxMapZoom);
    if (!zoom)
        error = "The zoom is not a whole number from " + std::to_string(kMinMapZoom) + " to " +
                std::to_string(kMaxMapZoom) + ".";
    return zoom;
}

std::optional<QJsonObject> RootObject(std::span<const std::uint8_t> file, QJsonParseError* error) {
    const QJsonDocument json = QJsonDocument::fromJson(FileBytes(file), error);
    if (!json.isObject()) return std::nullopt;
    return json.object();
}

// The fields in the order a reader of the file meets the faults that matter
// most: not a project at all first.
ProjectReadResult ReadRoot(const QJsonObject& root) {
    ProjectReadResult result;
    std::string& error = result.error;
    Document& document = result.project.document;
    if (!CheckFormatAndVersion(root, error)) return result;
    const auto glyphs = ReadGlyphs(root, error);
    const auto paper = glyphs ? ReadColor(root, "paper", error) : std::nullopt;
    const auto ink = paper ? ReadColor(root, "ink", error) : std::nullopt;
    const auto machine = ink ? ReadMachine(root, error) : std::nullopt;
    const auto map = machine ? ReadMap(root, error) : std::nullopt;
    const auto zoom = map ? ReadZoom(root, error) : std::nullopt;
    if (!zoom) return result;
    document.glyphs = *glyphs;
    document.colors = {*paper, *ink};
    document.machine = *machine;
    document.map = *map;
    result.project.zoom = *zoom;
    return result;
}

}  // namespace

ProjectReadResult ReadProject(std::span<const std::uint8_t> file) {
    if (file.empty()) return {{}, "The file is empty."};
    QJsonParseError error{};
    const std::optional<QJsonObject> root = RootObject(file, &error);
    if (error.error != QJsonParseError::NoError)
        return {
            {},
            "The file is not JSON: " + Utf8(error.errorString()) + " at byte " + std::to_string(error.offset) + "."};
    if (!root) return {{}, "The file is JSON but holds no object with a project's fields."};
    return ReadRoot(*root);
}

std::vector<std::uint8_t> WriteProject(const Project& project) {
    const Document& document = project.document;
    QJsonObject map;
    map.insert(QStringLiteral("columns"), document.map.cols);
    map.insert(QStringLiteral("rows"), document.map.rows);
    map.insert(QStringLiteral("cells"), CellStrings(document.map));
    QJsonObject root;
    root.insert(QStringLiteral("format"), Text(kProjectFormatName));
    root.insert(QStringLiteral("version"), kProjectVersion);
    root.insert(QStringLiteral("glyphs"), GlyphStrings(document.glyphs));
    root.insert(QStringLiteral("paper"), ColorText(document.colors.paper));
    root.insert(QStringLiteral("ink"), ColorText(document.colors.ink));
    root.insert(QStringLiteral("machine"),
                document.machine ? QJsonValue(Text(document.machine->name)) : QJsonValue(QJsonValue::Null));
    root.insert(QStringLiteral("map"), map);
    root.insert(QStringLiteral("zoom"), project.zoom);
    // Qt writes an object's keys in sorted order, so the bytes depend on the
    // project alone.
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return {text.begin(), text.end()};
}

bool LooksLikeProject(std::span<const std::uint8_t> file) {
    // Most files are fonts, which seldom start like JSON; only those that do
    // are parsed.
    const auto first = std::find_if(file.begin(), file.end(),
                                    [](std::uint8_t b) { return b != ' ' && b != '\t' && b != '\n' && b != '\r'; });
    if (first == file.end() || *first != '{') return false;
    QJsonParseError error{};
    const std::optional<QJsonObject> root = RootObject(file, &error);
    return root && root->value(QStringLiteral("format")).toString() == Text(kProjectFormatName);
}

bool HasProjectExtension(std::string_view fileName) {
    constexpr std::string_view extension = kProjectExtension;
    return fileName.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), fileName.end() - std::ptrdiff_t(extension.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b); });
}

}  // namespace tilbex
