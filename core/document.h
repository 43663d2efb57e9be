#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "char_map_grid.h"
#include "glyph_table.h"
#include "text_codes.h"
#include "screen_mode.h"
#include "tile_layer.h"

namespace tilbex {

struct CharsetPreset;

// The user's work, whole: what undo steps change and what files are written
// from. Everything else in AppState (cursors, range, zoom, the history) is
// how the editor looks at it.
struct Document {
    GlyphTable glyphs{};
    ViewColors colors;
    CharMapGrid map;
    // The machine whose built-in set was chosen last, or none: typed text
    // goes in as its codes.
    const CharsetPreset* machine = nullptr;
    // The machine with a palette chosen last, whose palette the painted cell
    // colours and the background index: a machine with one colour pair
    // keeps them for the next machine with colours.
    const CharsetPreset* colourMachine = nullptr;
    int background = kDefaultBackground;  // an index into colourMachine's palette
    // How the C64 draws the screen, and its colour registers $D022..$D024;
    // the background is $D021.
    ScreenMode mode = ScreenMode::Hires;
    SharedColours sharedColours = kStartSharedColours;
    // The characters the font read last names for its glyphs (a console
    // font's Unicode table), in FontCharacterBytes' layout; empty when
    // there is none. Until a built-in set is chosen it says what each code
    // shows, for typing and the exports, instead of the machine.
    std::vector<std::uint8_t> fontCharacters;
    // Tile mode's tile set and tile map; off at start.
    TileLayer tiles;
};

// Every part of the document, once, in the order of its fields: the history
// records each part, equality compares them, and the project file writes and
// reads them. A new field of Document is listed here too; until it is, the
// field count below stops the build.
template <typename D>  // Document or const Document
constexpr auto DocumentParts(D& document) {
    return std::tie(document.glyphs, document.colors, document.map, document.machine, document.colourMachine,
                    document.background, document.mode, document.sharedColours, document.fontCharacters,
                    document.tiles);
}

inline constexpr std::size_t kDocumentPartCount = std::tuple_size_v<decltype(DocumentParts(std::declval<Document&>()))>;

namespace document_fields {

// Stands for any field in a brace initializer.
struct AnyField {
    template <typename T>
    operator T() const;
};

// The number of fields of an aggregate: the most initializers it takes.
template <typename T, typename... Fields>
consteval std::size_t FieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return FieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

}  // namespace document_fields

static_assert(document_fields::FieldCount<Document>() == kDocumentPartCount,
              "every field of Document is listed in DocumentParts");

inline bool operator==(const Document& a, const Document& b) { return DocumentParts(a) == DocumentParts(b); }

}  // namespace tilbex
