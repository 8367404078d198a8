#include "models/ModelFormats.h"

#include "models/GltfModel.h"
#include "models/Ms3dModel.h"
#include "models/ObjModel.h"

#include <algorithm>
#include <filesystem>

namespace models {
namespace {

// A file of another name is read as .ms3d, as it always was, when its
// header says it is one; the other formats are known by their names.
constexpr ModelFormat kFormats[] = {
    {".ms3d", "MS3D000000", ReadMs3dModel},
    {".obj", "", ReadObjModel},
    {".gltf", "", ReadGltfModel},
    {".glb", "", ReadGlbModel},
};

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

std::span<const ModelFormat> ModelFormats() {
    return kFormats;
}

const ModelFormat* FindModelFormat(std::string_view path, std::span<const std::uint8_t> bytes) {
    const std::string extension = LowerCase(std::filesystem::path(path).extension().string());
    for (const ModelFormat& format : kFormats) {
        if (extension == format.extension) return &format;
    }
    for (const ModelFormat& format : kFormats) {
        if (!format.magic.empty() && bytes.size() >= format.magic.size() &&
            std::equal(format.magic.begin(), format.magic.end(), bytes.begin())) {
            return &format;
        }
    }
    return nullptr;
}

std::string ListModelExtensions() {
    std::string list;
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        if (i > 0) list += i + 1 == std::size(kFormats) ? " or " : ", ";
        list += kFormats[i].extension;
    }
    return list;
}

}  // namespace models
