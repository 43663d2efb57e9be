#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell_block.h"
#include "document.h"
#include "reference_picture.h"

namespace tilbex {

// The editor's own file: the whole document (the font, the colours, the
// whole map with its visible size, the typing machine) and the map's zoom,
// as versioned JSON that a diff, a review or a build script can read
// without tilbex. docs/project-format.md describes it field by field.

constexpr std::string_view kProjectFormatName = "tilbex project";
// The newest version this program reads. A file is written in the oldest
// version that holds all of its fields: 1, 2 with the font's own characters
// or a reference picture, 3 in tile mode (older readers refuse it rather
// than lose its tiles).
constexpr int kProjectVersion = 3;

struct Project {
    Document document;
    int zoom = 1;
    // The picture traced under the map, its path as the file writes it
    // (relative to the project's folder); none while the path is empty.
    // Whether it is hidden is not kept: a reopened project shows it.
    ReferencePicture reference;
};

struct ProjectReadResult {
    Project project;
    std::string error;  // one sentence; empty when the file was read

    bool ok() const { return error.empty(); }
};

// The whole file is checked before anything is returned: a file with any
// fault gives only the error.
ProjectReadResult ReadProject(std::span<const std::uint8_t> file);

// UTF-8 JSON; the same project always gives the same bytes.
std::vector<std::uint8_t> WriteProject(const Project& project);

// A block of map cells in the project's words, for the clipboard: JSON
// {"columns": c, "rows": r, "cells": r strings of two hex digits a cell};
// a block with colours adds "colors" (laid out as "cells", each cell its
// colour in colourMachine's own byte or "--" for the machine's default),
// "colorMachine" (its name) and, when one was chosen, "background".
std::vector<std::uint8_t> WriteCellBlock(const CellBlock& block, const CharsetPreset* colourMachine, int background);

struct CellBlockReadResult {
    CellBlock block;
    const CharsetPreset* colourMachine = nullptr;  // the palette the colours index; none without colours
    int background = kDefaultBackground;
    std::string error;  // empty when the block was read

    bool ok() const { return error.empty(); }
};

// Checked as a project's map is: each side 1 to 1024, every row its
// cells' hex digits, every colour one of the machine's.
CellBlockReadResult ReadCellBlock(std::span<const std::uint8_t> bytes);

// Whether the contents are JSON that names itself a tilbex project, valid
// or not: such a file is opened as a project whatever its name.
bool LooksLikeProject(std::span<const std::uint8_t> file);

// Whether the name ends in ".tilbex", in any letter case.
bool HasProjectExtension(std::string_view fileName);

}  // namespace tilbex
