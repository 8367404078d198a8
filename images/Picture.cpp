// Tells a picture's format by its content and hands it to that format's reader.
#include "Picture.h"

namespace images {

bool ReadPicture(const std::string& path, Picture& picture, std::string& error) {
    picture = Picture{};
    error = path + ": reading pictures is not supported yet";
    return false;
}

bool DecodePicture(std::span<const std::uint8_t>, std::string_view name, Picture& picture, std::string& error) {
    picture = Picture{};
    error = std::string(name) + ": reading pictures is not supported yet";
    return false;
}

}  // namespace images
