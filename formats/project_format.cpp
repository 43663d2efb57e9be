/*
 * Converts a whole project to and from indented JSON, and a copied block of cells to and from
 * compact JSON that shares the map's field names. Reading is a chain of checks that stops at the
 * first fault, each leaving its message in the error string it is handed. ReadRoot runs them in an
 * order that later steps rely on: the machine before the map, and the map before the screen mode
 * and the tiles. Writing leaves out optional parts that are not in use, and the version number
 * follows from those that are. Glyph rows, cell codes and colours travel as hex digits, made by
 * HexText and HexRows and parsed by HexBytes.
 */
#include "project_format.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <algorithm>
#include <array>
#include <optional>

#include "app_state.h"
#include "c64_screen.h"
#include "cell_colours.h"
#include "charset_presets.h"
#include "json_numbers.h"

namespace tilbex {

namespace {

// Has to stay in lower case: HasProjectExtension folds only the file name's letters before it
// compares them with this.
constexpr char kProjectExtension[] = ".tilbex";

// The file writes and reads each of the document's parts: glyphs, paper and
// ink, the map, the machine, within the map the colour machine, the
// background, the C64's mode and shared colours, and the font's own
// characters, and the tiles. A new part is written and read here too (in a new version),
// then counted.
static_assert(kDocumentPartCount == 10, "every part of the document is written to and read from the project file");

// The length is passed along, so the view need not end in a zero byte.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Wraps the caller's bytes without copying them, so the result must not outlive file.
QByteArray FileBytes(std::span<const std::uint8_t> file) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

// The raw wrapper lives only within this expression; toHex makes a new array of lower-case digits,
// so the text returned does not depend on bytes.
QString HexText(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex());
}

// Red 255, green 128 and blue 0 give "#ff8000", the form ReadColor takes back.
QString ColorText(Rgb color) {
    const std::uint8_t bytes[] = {color.red, color.green, color.blue};
    return QLatin1Char('#') + HexText(bytes);
}

// Only ASCII digits and letters count; -1 marks anything else, which HexBytes turns into a refusal
// of the whole text.
int HexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

// Exactly count bytes written as two hex digits each, in either letter case.
std::optional<std::vector<std::uint8_t>> HexBytes(const QString& text, std::size_t count) {
    // The exact length makes both digit lookups below stay inside the text. It also catches JSON
    // values that are not strings: their toString is empty, which fails for any count above 0.
    if (std::size_t(text.size()) != 2 * count) return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexDigit(text[qsizetype(2 * i)]);
        const int low = HexDigit(text[qsizetype(2 * i + 1)]);
        if (high < 0 || low < 0) return std::nullopt;
        // "3f" gives 3 * 16 + 15 = 63.
        bytes[i] = std::uint8_t(high * 16 + low);
    }
    return bytes;
}

// A string's place in the list is its glyph's code, and ReadGlyphs relies on that order, as no
// code is written beside it.
QJsonArray GlyphStrings(const GlyphTable& glyphs) {
    QJsonArray strings;
    for (int code = 0; code < kGlyphCount; ++code) strings.append(HexText(GlyphBytesOf(glyphs, CharCode(code))));
    return strings;
}

// The part of the grid a file holds: the start pattern's 81 columns, or up
// to the last column any row has used (a code other than the blank, or a
// colour), and every row the grid holds.
int UsedColumns(const CharMapGrid& map) {
    // Starting from the visible width as well as the 81 columns keeps the file's rows at least as
    // wide as the map shown; ReadMap refuses a map wider than its rows of cells.
    int columns = std::max(kMapColumns, map.cols);
    for (int y = 0; y < StoredRows(map); ++y)
        for (int x = StoredColumns(map) - 1; x >= columns; --x)
            if (CellAt(map, x, y) != kBlankCellCode || CellPainted(map, x, y)) {
                columns = x + 1;
                break;
            }
    return columns;
}

// Rows of cells as strings of two hex digits a cell, cellByte(x, y) giving
// each cell's byte; a cell without one (nothing) is "--".
template <typename CellByte>
QJsonArray HexRows(int columns, int rows, const CellByte& cellByte) {
    constexpr char kDigits[] = "0123456789abcdef";
    QJsonArray strings;
    // One buffer serves all rows: every digit is overwritten for each row, and fromLatin1 copies
    // the text before the next one starts.
    std::vector<char> row(2 * std::size_t(columns));
    for (int y = 0; y < rows; ++y) {
        char* digit = row.data();
        for (int x = 0; x < columns; ++x) {
            // Asked once per cell, then split with the high digit first: 0xa0 becomes "a0", as
            // HexBytes expects.
            const std::optional<std::uint8_t> byte = cellByte(x, y);
            *digit++ = byte ? kDigits[*byte >> 4] : '-';
            *digit++ = byte ? kDigits[*byte & 15] : '-';
        }
        strings.append(QString::fromLatin1(row.data(), qsizetype(row.size())));
    }
    return strings;
}

// Hidden cells too: a size chosen later shows them again.
QJsonArray CellStrings(const CharMapGrid& map) {
    // Every cell has a code, so the optional is always filled and no "--" appears here; ReadHexRow
    // would refuse one.
    return HexRows(UsedColumns(map), StoredRows(map),
                   [&map](int x, int y) { return std::optional(std::uint8_t(CellAt(map, x, y))); });
}

// Each cell's colour in its machine's own byte, "--" for a cell holding
// the machine's default.
QJsonArray ColourStrings(const CharMapGrid& map, const MachinePalette& palette) {
    // Uses the same columns and rows as CellStrings, because ReadColours insists on colour rows
    // that match the cells' in number and length. UsedColumns counts painted cells as used, so a
    // colour on a blank cell far to the right is kept too.
    return HexRows(UsedColumns(map), StoredRows(map), [&](int x, int y) {
        return CellPainted(map, x, y) ? std::optional(ColourByte(palette, CellColourAt(map, x, y))) : std::nullopt;
    });
}

// Each code's characters, one string an entry: a character, or a sequence.
QJsonArray CharacterLists(const FontCharacters& table) {
    // A code without characters still gets its empty list; leaving it out would shift the later
    // codes, as a list's place is its code.
    QJsonArray codes;
    for (const GlyphCharacters& entries : table.codes) {
        QJsonArray strings;
        // A character beyond U+FFFF becomes two UTF-16 units in the QString; toStdU32String joins
        // them again on reading.
        for (const std::u32string& entry : entries)
            strings.append(QString::fromUcs4(entry.data(), qsizetype(entry.size())));
        codes.append(strings);
    }
    return codes;
}

bool AnyPainted(const std::vector<std::uint8_t>& flags) {
    return std::any_of(flags.begin(), flags.end(), [](std::uint8_t f) { return f & kCellPainted; });
}

// Decides whether WriteProject writes any colour field. A background, a painted map cell or a
// painted tile cell is enough, hidden map cells included, since the flags cover those as well. A
// further place for colours in the document would need its test here, or its colours would be lost
// whenever the other three are unused.
bool AnyColour(const Document& document) {
    return document.background != kDefaultBackground || AnyPainted(document.map.flags) ||
           AnyPainted(document.tiles.flags);
}

// The tiles of tile mode: one string per tile, its cells row by row, and
// the tile map, four hex digits a tile number.
QJsonObject TilesObject(const Document& document, bool colours) {
    const TileLayer& tiles = document.tiles;
    const int cells = TileCells(tiles);
    // The cells lie tile after tile: with 4 cells a tile, cell 1 of tile 3 is at 3 * 4 + 1 = 13.
    const auto at = [cells](int x, int tile) { return std::size_t(tile) * std::size_t(cells) + std::size_t(x); };
    QJsonObject object;
    object.insert(QStringLiteral("width"), tiles.width);
    object.insert(QStringLiteral("height"), tiles.height);
    // HexRows takes each tile as a row and the tile's cells as its columns, which makes one string
    // per tile.
    object.insert(QStringLiteral("set"), HexRows(cells, TileCount(tiles), [&](int x, int tile) {
                      return std::optional(tiles.codes[at(x, tile)]);
                  }));
    // The caller sets colours only when the document has a colour machine, and the lambda
    // dereferences that machine without a test of its own.
    if (colours)
        object.insert(QStringLiteral("colors"), HexRows(cells, TileCount(tiles), [&](int x, int tile) {
                          const std::size_t i = at(x, tile);
                          // The flag decides, not the colour value: an unpainted cell is written
                          // as "--" whatever its colour byte holds.
                          return tiles.flags[i] & kCellPainted
                                     ? std::optional(ColourByte(*document.colourMachine->palette,
                                                                UnpackColour(tiles.colours[i], tiles.flags[i])))
                                     : std::nullopt;
                      }));
    // A tile number takes two bytes, so a row has two columns for HexRows per block, the even x
    // giving the high byte and the odd x the low one. Tile 300 is 0x012c: x = 0 writes "01", and x
    // = 1 writes "2c", the cast dropping the bits above the low byte.
    object.insert(QStringLiteral("map"), HexRows(2 * tiles.columns, tiles.rows, [&](int x, int row) {
                      const int tile = BlockTile(tiles, x / 2, row);
                      return std::optional(std::uint8_t(x % 2 ? tile : tile >> 8));
                  }));
    return object;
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
    // The upper bound is far above any version read here, so that a file too new passes this test
    // and gets the message below, which names its version.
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
    // Counted before the loop, which can then index the list by code; a short list would otherwise
    // show up as a fault in some glyph.
    if (strings.size() != kGlyphCount) {
        error = "The glyphs are " + std::to_string(strings.size()) + (strings.size() == 1 ? " string" : " strings") +
                ", not 256.";
        return std::nullopt;
    }
    GlyphTable glyphs{};
    for (int code = 0; code < kGlyphCount; ++code) {
        // An entry that is no string turns into empty text and is refused by its length, so it
        // needs no type test.
        const auto rows = HexBytes(strings[code].toString(), kGlyphBytes);
        if (!rows) {
            error = "Glyph " + std::to_string(code) + " is not 16 hex digits.";
            return std::nullopt;
        }
        // The glyph of code 65 goes to bytes 520 to 527.
        std::copy(rows->begin(), rows->end(), glyphs.begin() + std::ptrdiff_t(code) * kGlyphBytes);
    }
    return glyphs;
}

// The key is both the field looked up and the word in the message. A missing field, a value of
// another type and a text without the leading # all end in the same error; "#0040ff" gives 0, 64
// and 255.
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
    // The result has two layers: an empty optional is a fault, while a null pointer inside it
    // means a project without a machine. Callers have to test the optional first and the pointer
    // after it.
    const QJsonValue value = root.value(QStringLiteral("machine"));
    if (value.isUndefined() || value.isNull()) return nullptr;
    // A value that is no string skips the lookup, and the null pointer then leads to the second of
    // the two messages.
    const CharsetPreset* machine = value.isString() ? FindPresetByName(Utf8(value.toString())) : nullptr;
    if (!machine) {
        error = value.isString() ? "The machine \"" + Utf8(value.toString()) + "\" is none of the built-in sets."
                                 : "The machine is neither a built-in set's name nor null.";
        return std::nullopt;
    }
    return machine;
}

// The message puts the key before "are", so it reads well only with plural names such as "columns"
// and "rows". ReadCellBlock uses this for its own size as well.
std::optional<int> ReadMapSide(const QJsonObject& map, const char* key, int most, std::string& error) {
    const std::optional<int> number = WholeNumber(map.value(QLatin1String(key)), 1, most);
    if (!number)
        error = std::string("The map's ") + key + " are not a whole number from 1 to " + std::to_string(most) + ".";
    return number;
}

// Row y of the cells: columns codes of two hex digits each.
std::optional<std::vector<std::uint8_t>> ReadHexRow(const QJsonValue& row, int y, int columns, std::string& error) {
    // Serves the map's cells and those of a cell block; y only names the row in the message.
    auto codes = HexBytes(row.toString(), std::size_t(columns));
    if (!codes) error = "Map row " + std::to_string(y) + " is not " + std::to_string(2 * columns) + " hex digits.";
    return codes;
}

// Every row of the grid, hidden cells too: the start pattern's 81 x 51
// cells at least, and up to 1024 x 1024, all rows alike.
std::optional<QSize> ReadCells(const QJsonObject& object, CharMapGrid& map, std::string& error) {
    const QJsonValue cells = object.value(QStringLiteral("cells"));
    const QJsonArray rows = cells.toArray();
    // toArray gives an empty list for a value that is no array. The count test also ensures that
    // rows[0] below exists.
    if (!cells.isArray() || rows.size() < kMapRows || rows.size() > kMaxMapSide) {
        error = "The map's cells are not a list of " + std::to_string(kMapRows) + " to " + std::to_string(kMaxMapSide) +
                " rows.";
        return std::nullopt;
    }
    // Row 0 sets the width for the whole grid: 162 digits make 81 columns. ReadHexRow then holds
    // every row to that width, so a ragged grid is refused at the first row that differs.
    const qsizetype digits = rows[0].toString().size();
    const int columns = int(digits / 2);
    if (digits % 2 != 0 || columns < kMapColumns || columns > kMaxMapSide) {
        error = "Map row 0 is not " + std::to_string(2 * kMapColumns) + " to " + std::to_string(2 * kMaxMapSide) +
                " hex digits.";
        return std::nullopt;
    }
    // The grid is first opened to the file's full size, so that SetCell has a place for cells the
    // map will hide. ReadMap sets the size really shown once the cells are in.
    SetVisibleSize(map, columns, int(rows.size()));
    for (int y = 0; y < int(rows.size()); ++y) {
        const auto codes = ReadHexRow(rows[y], y, columns, error);
        if (!codes) return std::nullopt;
        for (int x = 0; x < columns; ++x) SetCell(map, x, y, (*codes)[std::size_t(x)]);
    }
    // The full stored size, not the visible one; ReadMap checks the visible size against it and
    // lays the colours out by it.
    return QSize(columns, int(rows.size()));
}

// The cells' colours, laid out as the cells are: "--" or a byte per cell;
// setColour(x, y, colour) takes each byte's.
template <typename SetColour>
bool ReadColours(const QJsonObject& object, const MachinePalette& palette, QSize grid, const SetColour& setColour,
                 std::string& error) {
    // The map, the tile set and a cell block are all read through this. grid is the size their
    // codes were read with, and setColour decides where a colour goes.
    const QJsonArray rows = object.value(QStringLiteral("colors")).toArray();
    if (!object.value(QStringLiteral("colors")).isArray() || rows.size() != grid.height()) {
        error = "The map's colours are not a list of " + std::to_string(grid.height()) + " rows, as its cells are.";
        return false;
    }
    for (int y = 0; y < grid.height(); ++y) {
        const QString row = rows[y].toString();
        // Returns false itself, so that both faults in a row's form can report and leave in one
        // statement.
        const auto rowError = [&] {
            error = "Map colour row " + std::to_string(y) + " is not " + std::to_string(grid.width()) +
                    " cells of two hex digits or \"--\".";
            return false;
        };
        // With the length settled, each mid below yields exactly two characters, and the fourth
        // cell is characters 6 and 7.
        if (row.size() != 2 * grid.width()) return rowError();
        for (int x = 0; x < grid.width(); ++x) {
            const QString cell = row.mid(2 * x, 2);
            // setColour is not called for such a cell, so the caller must already hold it in its
            // uncoloured state.
            if (cell == QStringLiteral("--")) continue;
            const auto byte = HexBytes(cell, 1);
            if (!byte) return rowError();
            // Two valid digits may still be a byte that this palette gives no meaning to, so the
            // byte is tested before ColourOfByte is asked to turn it into a colour.
            if (!IsColourByteOf(palette, (*byte)[0])) {
                error = "Map colour row " + std::to_string(y) + " holds " + Utf8(cell) + " at cell " +
                        std::to_string(x) + ", which is no colour of the machine.";
                return false;
            }
            setColour(x, y, ColourOfByte(palette, (*byte)[0]));
        }
    }
    return true;
}

// The machine whose palette the colours and the background are in; without
// colours none is needed.
std::optional<const CharsetPreset*> ReadColourMachine(const QJsonObject& object, const CharsetPreset* machine,
                                                      std::string& error) {
    // Without the field the machine passed in stands, which is how WriteProject saves naming the
    // project's own machine twice. ReadCellBlock passes null, so a block with colours has to name
    // its machine.
    const QJsonValue value = object.value(QStringLiteral("colorMachine"));
    const CharsetPreset* colourMachine = value.isUndefined() ? machine : FindPresetByName(Utf8(value.toString()));
    // A machine without a palette is refused along with an unknown name, so callers can
    // dereference the palette of any machine returned.
    if (!colourMachine || !colourMachine->palette) {
        error = "The map's colours name no built-in set with colours (colorMachine).";
        return std::nullopt;
    }
    return colourMachine;
}

// Absent: the machine's own.
std::optional<int> ReadBackground(const QJsonValue& background, std::string& error) {
    if (background.isUndefined()) return kDefaultBackground;
    const std::optional<int> number = WholeNumber(background, 0, 15);
    if (!number) error = "The map's background is not a whole number from 0 to 15.";
    return number;
}

// The map with its cells' colours, the machine they belong to and the
// screen's background into the document.
bool ReadMap(const QJsonObject& root, Document& document, std::string& error) {
    const QJsonValue value = root.value(QStringLiteral("map"));
    if (!value.isObject()) {
        error = "The map is missing or not an object.";
        return false;
    }
    const QJsonObject object = value.toObject();
    CharMapGrid& map = document.map;
    // Each step runs only when the one before gave a value, so a single test of grid covers all
    // three and error keeps the first message.
    const std::optional<int> cols = ReadMapSide(object, "columns", kMaxMapSide, error);
    const std::optional<int> rows = cols ? ReadMapSide(object, "rows", kMaxMapSide, error) : std::nullopt;
    const std::optional<QSize> grid = rows ? ReadCells(object, map, error) : std::nullopt;
    if (!grid) return false;
    // The map may show less than the file holds but not more: with 81 stored columns, 40 shown are
    // fine and 100 are refused.
    if (*cols > grid->width() || *rows > grid->height()) {
        error = *cols > grid->width()
                    ? "The map is " + std::to_string(*cols) + " columns wide, more than its rows of cells hold (" +
                          std::to_string(grid->width()) + ")."
                    : "The map is " + std::to_string(*rows) + " rows high, more than its cells hold (" +
                          std::to_string(grid->height()) + ").";
        return false;
    }
    // Undoes the full size that ReadCells set; this has to wait until all cells are stored.
    SetVisibleSize(map, *cols, *rows);
    // Settled before the early return below, because ReadTileColours needs it even when the map
    // itself has no colours. A machine without a palette leaves it null.
    document.colourMachine = document.machine && document.machine->palette ? document.machine : nullptr;
    const bool colours = object.contains(QStringLiteral("colors"));
    const QJsonValue background = object.value(QStringLiteral("background"));
    // A background alone is enough to go on, as it too belongs to a machine with colours.
    if (!colours && background.isUndefined()) return true;
    const auto colourMachine = ReadColourMachine(object, document.machine, error);
    if (!colourMachine) return false;
    document.colourMachine = *colourMachine;
    const MachinePalette& palette = *document.colourMachine->palette;
    const auto setColour = [&map](int x, int y, CellColour colour) { SetCellColour(map, x, y, colour); };
    // The rows are checked against the stored grid rather than the visible size set above, so
    // hidden cells get their colours back as well.
    if (colours && !ReadColours(object, palette, *grid, setColour, error)) return false;
    const std::optional<int> number = ReadBackground(background, error);
    if (number) document.background = *number;
    return number.has_value();
}

// Absent: the font brought no table of its own. Each code's list holds
// strings of one or more characters.
bool ReadCharacters(const QJsonObject& root, Document& document, std::string& error) {
    const QJsonValue value = root.value(QStringLiteral("characters"));
    if (value.isUndefined()) return true;
    const QJsonArray codes = value.toArray();
    if (!value.isArray() || codes.size() != kGlyphCount) {
        error = "The characters are not a list of 256 lists.";
        return false;
    }
    // Filled apart from the document, so a fault in a late code leaves no half-read table there.
    FontCharacters table;
    for (int code = 0; code < kGlyphCount; ++code) {
        const QJsonArray strings = codes[code].toArray();
        // An empty list passes, since all_of holds for no elements: a code may have no characters.
        // An empty string within a list does not, as an entry stands for at least one character.
        const bool listed = codes[code].isArray() &&
                            std::all_of(strings.begin(), strings.end(),
                                        [](const QJsonValue& s) { return s.isString() && !s.toString().isEmpty(); });
        if (!listed) {
            error = "The characters of code " + std::to_string(code) + " are not a list of strings of characters.";
            return false;
        }
        for (const QJsonValue& string : strings)
            table.codes[std::size_t(code)].push_back(string.toString().toStdU32String());
    }
    document.fontCharacters = FontCharacterBytes(table);
    return true;
}

// Joins the tiles end to end, so the codes of tile n begin at n * cells, the layout by which
// TilesObject and ReadTileColours find a cell.
std::optional<std::vector<std::uint8_t>> ReadTileCodes(const QJsonArray& set, int cells, std::string& error) {
    std::vector<std::uint8_t> codes;
    codes.reserve(std::size_t(set.size()) * std::size_t(cells));
    for (int tile = 0; tile < int(set.size()); ++tile) {
        const auto bytes = HexBytes(set[tile].toString(), std::size_t(cells));
        if (!bytes) {
            error = "Tile " + std::to_string(tile) + " is not " + std::to_string(2 * cells) + " hex digits.";
            return std::nullopt;
        }
        codes.insert(codes.end(), bytes->begin(), bytes->end());
    }
    return codes;
}

// One string of colours per tile, laid out as the map's colours are.
bool ReadTileColours(const QJsonObject& object, const Document& document, TileLayer& tiles, std::string& error) {
    const QJsonValue value = object.value(QStringLiteral("colors"));
    if (value.isUndefined()) return true;
    // The set has been read by now, and the colours need exactly one string for each of its tiles.
    if (!value.isArray() || int(value.toArray().size()) != TileCount(tiles)) {
        error = "The tiles' colours are not a list of " + std::to_string(TileCount(tiles)) + " strings, as its set is.";
        return false;
    }
    // Tile colours are bytes of the map's colour machine and name none themselves, so ReadMap has
    // to have run before this.
    if (!document.colourMachine) {
        error = "The tiles' colours name no built-in set with colours (map.colorMachine).";
        return false;
    }
    const int cells = TileCells(tiles);
    // ReadColours passes the cell within the tile as x and the tile's number as y. A colour is
    // kept in two places, its packed value and its flags, and both must be set for the cell to
    // count as painted in that colour.
    const auto setColour = [&](int x, int tile, CellColour colour) {
        const std::size_t at = std::size_t(tile) * std::size_t(cells) + std::size_t(x);
        tiles.colours[at] = PackColour(colour);
        tiles.flags[at] = FlagsOf(colour);
    };
    // The set is treated as a grid with a row per tile: 20 tiles of 4 cells are 4 wide and 20
    // high, so each string has 8 characters.
    return ReadColours(object, *document.colourMachine->palette, QSize(cells, TileCount(tiles)), setColour, error);
}

// A row of blocks: four hex digits a tile number, each a tile of the set.
bool ReadTileMap(const QJsonObject& object, TileLayer& tiles, std::string& error) {
    const QJsonArray rows = object.value(QStringLiteral("map")).toArray();
    // The number of rows was worked out from the map's height beforehand, so the file has to agree
    // with it rather than set it.
    if (!object.value(QStringLiteral("map")).isArray() || int(rows.size()) != tiles.rows) {
        error = "The tile map is not a list of " + std::to_string(tiles.rows) + " rows, one per " +
                std::to_string(tiles.height) + " rows of the map.";
        return false;
    }
    // Two bytes per block, enough for the four hex digits of a tile number.
    tiles.blocks.assign(2 * std::size_t(tiles.columns) * std::size_t(tiles.rows), 0);
    for (int row = 0; row < tiles.rows; ++row) {
        // With 10 blocks a row this asks for 20 bytes, which are 40 digits.
        const auto bytes = HexBytes(rows[row].toString(), 2 * std::size_t(tiles.columns));
        if (!bytes) {
            error =
                "Tile map row " + std::to_string(row) + " is not " + std::to_string(4 * tiles.columns) + " hex digits.";
            return false;
        }
        for (int column = 0; column < tiles.columns; ++column) {
            // The high byte comes first, as TilesObject writes it: 02 and 05 give 2 << 8 | 5 =
            // 517.
            const int tile = (*bytes)[2 * std::size_t(column)] << 8 | (*bytes)[2 * std::size_t(column) + 1];
            // Numbers run from 0, so a set of 20 tiles ends at 19 and a block naming 20 is
            // refused. Two unsigned bytes cannot give a negative number, so one bound is enough.
            if (tile >= TileCount(tiles)) {
                error = "Tile map row " + std::to_string(row) + " names tile " + std::to_string(tile) +
                        ", and the set has " + std::to_string(TileCount(tiles)) + ".";
                return false;
            }
            SetBlockTile(tiles, column, row, tile);
        }
    }
    return true;
}

// Absent: tile mode is off. Present: the visible cells are what the tiles
// show.
bool ReadTiles(const QJsonObject& root, Document& document, std::string& error) {
    const QJsonValue value = root.value(QStringLiteral("tiles"));
    if (value.isUndefined()) return true;
    // A value that is no object gives an empty one, whose missing width and height lead into the
    // same refusal as sizes out of range.
    const QJsonObject object = value.toObject();
    const std::optional<int> width = WholeNumber(object.value(QStringLiteral("width")), 1, kMaxTileSide);
    const std::optional<int> height = WholeNumber(object.value(QStringLiteral("height")), 1, kMaxTileSide);
    if (!value.isObject() || !width || !height) {
        error = "The tiles' width and height are not whole numbers from 1 to " + std::to_string(kMaxTileSide) + ".";
        return false;
    }
    const QJsonArray set = object.value(QStringLiteral("set")).toArray();
    if (set.isEmpty() || set.size() > kMaxTiles) {
        error = "The tile set is not a list of 1 to " + std::to_string(kMaxTiles) + " strings.";
        return false;
    }
    // Built apart from the document and moved in only when the set, the colours and the tile map
    // have all passed.
    TileLayer tiles;
    tiles.width = *width;
    tiles.height = *height;
    // The block counts come from the visible map size, not from the file, so the map must have
    // been read before. ReadTileMap then measures the tile map against them.
    tiles.columns = BlocksFor(document.map.cols, tiles.width);
    tiles.rows = BlocksFor(document.map.rows, tiles.height);
    auto codes = ReadTileCodes(set, TileCells(tiles), error);
    if (!codes) return false;
    tiles.codes = std::move(*codes);
    // Colours and flags get one zero per cell of the set before any colour is read:
    // ReadTileColours writes into them by index, and a cell it leaves alone stays unpainted.
    tiles.colours.assign(tiles.codes.size(), 0);
    tiles.flags.assign(tiles.codes.size(), 0);
    if (!ReadTileColours(object, document, tiles, error) || !ReadTileMap(object, tiles, error)) return false;
    document.tiles = std::move(tiles);
    // Has to come after the move, as it is handed nothing but the document to find the tiles in.
    ShowTilesInCells(document);
    return true;
}

// The C64's mode and its colour registers, when the map names them; $D021
// counts only without map.background, which is the same register.
bool ReadScreenMode(const QJsonObject& root, Document& document, std::string& error) {
    const QJsonObject object = root.value(QStringLiteral("map")).toObject();
    const QJsonValue mode = object.value(QStringLiteral("mode"));
    const QJsonValue registers = object.value(QStringLiteral("registers"));
    // Either field may stand alone: a mode without registers leaves the shared colours as they
    // are, and registers without a mode leave the mode.
    if (mode.isUndefined() && registers.isUndefined()) return true;
    const CharsetPreset* machine = document.machine;
    // A machine that offers no modes is refused just like no machine at all, even if the file
    // names only registers.
    if (!machine || machine->modes.empty()) {
        error = "The map's mode and registers belong to the C64, not to this project's machine.";
        return false;
    }
    if (!mode.isUndefined()) {
        const std::optional<ScreenMode> named = ModeNamed(*machine, Utf8(mode.toString()));
        if (!named) {
            error = "The map's mode is none of \"hires\", \"multicolour\" and \"extended\".";
            return false;
        }
        document.mode = *named;
    }
    if (registers.isUndefined()) return true;
    const QJsonArray values = registers.toArray();
    C64Registers read{};
    // The count is tested before the loop, and valid stops it at the first bad entry, so no
    // missing entry is looked up. Nothing is put into the document until all four have passed.
    bool valid = registers.isArray() && values.size() == qsizetype(read.size());
    for (std::size_t i = 0; valid && i < read.size(); ++i) {
        const std::optional<int> number = WholeNumber(values[qsizetype(i)], 0, 15);
        valid = number.has_value();
        if (valid) read[i] = std::uint8_t(*number);
    }
    if (!valid) {
        error = "The map's registers are not four whole numbers from 0 to 15.";
        return false;
    }
    // Register 0 is left out here because the document keeps it as its background.
    document.sharedColours = {read[1], read[2], read[3]};
    // Register 0 is taken over only if it differs from what the document gives already. A file
    // that merely repeats the default thus keeps kDefaultBackground, and does not gain colour
    // fields when it is written again.
    if (!object.contains(QStringLiteral("background")) && read[0] != RegistersOf(document)[0])
        document.background = read[0];
    return true;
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

// Absent: no picture. Its place, scale and opacity within the ranges the
// editor keeps them in.
bool ReadReference(const QJsonObject& root, ReferencePicture& reference, std::string& error) {
    const QJsonValue value = root.value(QStringLiteral("reference"));
    if (value.isUndefined()) return true;
    const QJsonObject object = value.toObject();
    const QString path = object.value(QStringLiteral("path")).toString();
    const std::optional<int> x =
        WholeNumber(object.value(QStringLiteral("x")), -kMaxReferenceOffset, kMaxReferenceOffset);
    const std::optional<int> y =
        WholeNumber(object.value(QStringLiteral("y")), -kMaxReferenceOffset, kMaxReferenceOffset);
    // The one field that may be a fraction, so it is tested as a double below, while the others go
    // through WholeNumber.
    const QJsonValue scale = object.value(QStringLiteral("scale"));
    const std::optional<int> opacity = WholeNumber(object.value(QStringLiteral("opacity")), 0, 100);
    if (!value.isObject() || path.isEmpty() || !x || !y || !scale.isDouble() ||
        !(scale.toDouble() >= kMinReferenceScale && scale.toDouble() <= kMaxReferenceScale) || !opacity) {
        error =
            "The reference picture is not an object of a path, a place x and y (whole numbers), a scale from "
            "1/16 to 16 and an opacity from 0 to 100.";
        return false;
    }
    // Only the path is taken over; the picture it names is not opened here, so a missing picture
    // does not refuse the project. The closing false is no field of the file and is the same for
    // each picture read.
    reference = {Utf8(path), *x, *y, scale.toDouble(), *opacity, false};
    return true;
}

// Gives nothing both for text that is not JSON and for JSON whose top level is something else,
// such as a list. The caller tells the two apart by the error it passed in.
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
    // Has to be in the document before the next line: ReadMap falls back on this machine for its
    // colours, and ReadScreenMode takes the modes from it.
    if (machine) document.machine = *machine;
    // The order matters: ReadMap settles the visible size, the background and the colour machine;
    // ReadScreenMode compares register 0 with that background; ReadTiles needs the size for its
    // blocks and the machine for its colours.
    const bool map = machine && ReadMap(root, document, error) && ReadScreenMode(root, document, error) &&
                     ReadTiles(root, document, error);
    const bool characters = map && ReadCharacters(root, document, error);
    const auto zoom = characters ? ReadZoom(root, error) : std::nullopt;
    if (!zoom || !ReadReference(root, result.project.reference, error)) {
        // The readers have written into the document along the way, so a late fault would leave it
        // half filled. Emptying the project leaves the error alone, which is a separate member of
        // the result.
        result.project = {};
        return result;
    }
    document.glyphs = *glyphs;
    document.colors = {*paper, *ink};
    result.project.zoom = *zoom;
    return result;
}

}  // namespace

ProjectReadResult ReadProject(std::span<const std::uint8_t> file) {
    // Caught here so that an empty file gets a plain message instead of the JSON parser's.
    if (file.empty()) return {{}, "The file is empty."};
    QJsonParseError error{};
    const std::optional<QJsonObject> root = RootObject(file, &error);
    // Tested before root, which is empty for this fault as well, so that broken JSON is reported
    // with its place.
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
    // Only a document with colours writes them, so one without gives the
    // file it always did.
    const bool colours = document.colourMachine && AnyColour(document);
    if (colours) {
        map.insert(QStringLiteral("colors"), ColourStrings(document.map, *document.colourMachine->palette));
        // Left out when it is the project's own machine, which ReadColourMachine assumes in its
        // absence.
        if (document.colourMachine != document.machine)
            map.insert(QStringLiteral("colorMachine"), Text(document.colourMachine->name));
        // The default is shown by leaving the field out; ReadBackground gives it back for a
        // missing one.
        if (document.background != kDefaultBackground) map.insert(QStringLiteral("background"), document.background);
    }
    // Only a C64 screen in another mode or with shared colours set writes them.
    if (ModesInUse(document)) {
        map.insert(QStringLiteral("mode"), Text(ModeName(document.mode)));
        QJsonArray registers;
        // All four go out, the background among them as register 0. If map.background is written
        // too, ReadScreenMode goes by that one and passes over register 0.
        for (const std::uint8_t value : RegistersOf(document)) registers.append(value);
        map.insert(QStringLiteral("registers"), registers);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), Text(kProjectFormatName));
    const CharacterMapping mapping = DocumentMapping(document);
    const ReferencePicture& reference = project.reference;
    // Version 2 added both fields, version 3 the tiles; a file with none of
    // them is one that readers of version 1 read whole.
    const bool tiles = TileModeOn(document.tiles);
    // Groups as tiles ? 3 : (font or reference ? 2 : 1), so a project with both tiles and a
    // reference picture is version 3.
    root.insert(QStringLiteral("version"), tiles ? 3 : mapping.font || !reference.path.empty() ? 2 : 1);
    if (tiles) root.insert(QStringLiteral("tiles"), TilesObject(document, colours));
    if (mapping.font) root.insert(QStringLiteral("characters"), CharacterLists(*mapping.font));
    root.insert(QStringLiteral("glyphs"), GlyphStrings(document.glyphs));
    root.insert(QStringLiteral("paper"), ColorText(document.colors.paper));
    root.insert(QStringLiteral("ink"), ColorText(document.colors.ink));
    // Written as null rather than left out when there is no machine; ReadMachine takes both the
    // same way.
    root.insert(QStringLiteral("machine"),
                document.machine ? QJsonValue(Text(document.machine->name)) : QJsonValue(QJsonValue::Null));
    root.insert(QStringLiteral("map"), map);
    root.insert(QStringLiteral("zoom"), project.zoom);
    if (!reference.path.empty())
        root.insert(QStringLiteral("reference"), QJsonObject{{QStringLiteral("path"), Text(reference.path)},
                                                             {QStringLiteral("x"), reference.x},
                                                             {QStringLiteral("y"), reference.y},
                                                             {QStringLiteral("scale"), reference.scale},
                                                             {QStringLiteral("opacity"), reference.opacity}});
    // Qt writes an object's keys in sorted order, so the bytes depend on the
    // project alone.
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> WriteCellBlock(const CellBlock& block, const CharsetPreset* colourMachine, int background) {
    // The codes and the colours of a block lie row by row in the same order, so one index serves
    // both.
    const auto index = [&block](int x, int y) { return std::size_t(y) * std::size_t(block.cols) + std::size_t(x); };
    QJsonObject object{{QStringLiteral("columns"), block.cols},
                       {QStringLiteral("rows"), block.rows},
                       {QStringLiteral("cells"), HexRows(block.cols, block.rows, [&](int x, int y) {
                            return std::optional(std::uint8_t(block.codes[index(x, y)]));
                        })}};
    // Colours are written as a machine's bytes, so without a palette the block goes out as codes
    // alone, and ReadCellBlock then returns it without colours.
    if (colourMachine && colourMachine->palette && !block.colours.empty()) {
        // The machine's byte of each of the 1024 colours once, for blocks of
        // a million cells.
        std::array<std::uint8_t, 1024> bytes{};
        // Packs a colour into ten bits: ink in bits 0 to 3, paper in 4 to 7, bright in 8 and flash
        // in 9. Ink 2 on paper 1, bright, is 2 + 16 + 256 = 274. The masks keep the result below
        // 1024, the size of the table.
        const auto key = [](const CellColour& c) {
            return std::size_t(c.ink & 15) | std::size_t(c.paper & 15) << 4 | std::size_t(c.bright) << 8 |
                   std::size_t(c.flash) << 9;
        };
        // Undoes the packing of key, 274 giving ink 2, paper 1, bright and no flash. The two have
        // to change together, or cells would be written with the byte of another colour.
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = ColourByte(*colourMachine->palette,
                                  {std::uint8_t(k & 15), std::uint8_t(k >> 4 & 15), bool(k & 256), bool(k & 512)});
        object.insert(QStringLiteral("colors"), HexRows(block.cols, block.rows, [&](int x, int y) {
                          // A cell without a colour of its own becomes "--", which ReadColours
                          // skips.
                          const std::optional<CellColour>& colour = block.colours[index(x, y)];
                          return colour ? std::optional(bytes[key(*colour)]) : std::nullopt;
                      }));
        // Named every time, unlike in a project, since a block has no project machine for
        // ReadColourMachine to fall back on.
        object.insert(QStringLiteral("colorMachine"), Text(colourMachine->name));
        if (background != kDefaultBackground) object.insert(QStringLiteral("background"), background);
    }
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return {text.begin(), text.end()};
}

CellBlockReadResult ReadCellBlock(std::span<const std::uint8_t> bytes) {
    CellBlockReadResult result;
    std::string& error = result.error;
    // Text that is not JSON ends as an empty object, so the missing columns produce the error and
    // no parse check is needed.
    const QJsonObject object = QJsonDocument::fromJson(FileBytes(bytes)).object();
    const std::optional<int> cols = ReadMapSide(object, "columns", kMaxMapSide, error);
    const std::optional<int> rows = cols ? ReadMapSide(object, "rows", kMaxMapSide, error) : std::nullopt;
    if (!rows) return result;
    const QJsonArray cells = object.value(QStringLiteral("cells")).toArray();
    // The count must match exactly: unlike a map, a block has no hidden cells, so its size is that
    // of its cells.
    if (cells.size() != *rows) {
        error = "The cells are not a list of " + std::to_string(*rows) + " rows.";
        return result;
    }
    CellBlock& block = result.block;
    block = {*cols, *rows, {}, {}};
    block.codes.reserve(std::size_t(*cols) * std::size_t(*rows));
    for (int y = 0; y < *rows; ++y) {
        const auto codes = ReadHexRow(cells[y], y, *cols, error);
        // The block is partly filled by now, so a fresh result goes back, with only the message
        // carried over.
        if (!codes) return {{}, nullptr, kDefaultBackground, error};
        block.codes.insert(block.codes.end(), codes->begin(), codes->end());
    }
    // A background is read only along with colours, which is also the only case in which
    // WriteCellBlock writes one.
    if (!object.contains(QStringLiteral("colors"))) return result;
    const auto machine = ReadColourMachine(object, nullptr, error);
    const auto background = machine ? ReadBackground(object.value(QStringLiteral("background")), error) : std::nullopt;
    if (!background) return {{}, nullptr, kDefaultBackground, error};
    // Gives each cell an empty colour first, so setColour can index the list and the "--" cells
    // stay without one.
    block.colours.resize(block.codes.size());
    const auto setColour = [&block](int x, int y, CellColour colour) {
        block.colours[std::size_t(y) * std::size_t(block.cols) + std::size_t(x)] = colour;
    };
    if (!ReadColours(object, *(*machine)->palette, QSize(*cols, *rows), setColour, error))
        return {{}, nullptr, kDefaultBackground, error};
    result.colourMachine = *machine;
    result.background = *background;
    return result;
}

bool LooksLikeProject(std::span<const std::uint8_t> file) {
    // Most files are fonts, which seldom start like JSON; only those that do
    // are parsed.
    const auto first = std::find_if(file.begin(), file.end(),
                                    [](std::uint8_t b) { return b != ' ' && b != '\t' && b != '\n' && b != '\r'; });
    if (first == file.end() || *first != '{') return false;
    // The parser's message is not used. Only the format's name decides, so a project that is too
    // new or has faulty fields still counts as one, and ReadProject can say what is wrong with it.
    QJsonParseError error{};
    const std::optional<QJsonObject> root = RootObject(file, &error);
    return root && root->value(QStringLiteral("format")).toString() == Text(kProjectFormatName);
}

bool HasProjectExtension(std::string_view fileName) {
    constexpr std::string_view extension = kProjectExtension;
    // The length test keeps the start of the comparison inside the name. Only b, the file name's
    // character, is folded, so "MAP.TILBEX" matches, and so does a name that is nothing but the
    // extension.
    return fileName.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), fileName.end() - std::ptrdiff_t(extension.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b); });
}

}  // namespace tilbex
