#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document.h"
#include "reference_picture.h"

namespace tilbex {

// The editor's own file: the whole document (the font, the colours, the
// whole map with its visible size, the typing machine) and the map's zoom,
// as versioned JSON that a diff, a review or a build script can read
// without tilbex. docs/project-format.md describes it field by field.

constexpr std::string_view kProjectFormatName = "tilbex project";
// The newest version this program reads. A project in tile mode is written
// as version 2, which older readers refuse rather than lose its tiles; any
// other is written as version 1, as it always was.
constexpr int kProjectVersion = 2;
constexpr int kProjectVersionWithoutTiles = 1;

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

// Whether the contents are JSON that names itself a tilbex project, valid
// or not: such a file is opened as a project whatever its name.
bool LooksLikeProject(std::span<const std::uint8_t> file);

// Whether the name ends in ".tilbex", in any letter case.
bool HasProjectExtension(std::string_view fileName);

}  // namespace tilbex
