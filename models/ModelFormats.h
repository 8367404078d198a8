// The model formats read, one row each: a format is found by its file's
// extension, or by its first bytes where the extension names none.
#pragma once

#include "models/ModelSource.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace models {

struct ModelFormat {
    std::string_view extension;  // lower case, with its dot; matched in any letter case
    // The first bytes by which a file of another name is read in this
    // format; empty: the format is known by its extension alone.
    std::string_view magic;
    ModelReader* read;
};

std::span<const ModelFormat> ModelFormats();

// The format of the file at path with the given first bytes, or null when
// neither its extension nor its bytes name one.
const ModelFormat* FindModelFormat(std::string_view path, std::span<const std::uint8_t> bytes);

// The extensions read, for a message: ".ms3d, .obj, .gltf or .glb".
std::string ListModelExtensions();

}  // namespace models
