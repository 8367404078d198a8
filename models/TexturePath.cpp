/*
 * Turns a texture field into a path by text alone, never touching the disk, and finds control
 * characters in text.
 */
#include "models/TexturePath.h"

#include <algorithm>

namespace models {

std::size_t FindControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // NUL and bytes from 0x80 up pass, so UTF-8 names are not reported.
        if ((byte >= 0x01 && byte <= 0x1F) || byte == 0x7F) return i;
    }
    return std::string_view::npos;
}

namespace {

bool StartsWithDrive(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return false;
    const char letter = path[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

}  // namespace

std::string ResolveTexturePath(std::string_view field, const std::filesystem::path& modelFolder) {
    if (field.empty()) return {};
    std::string path(field);
    // Must come before the drive is cut: the search for the last slash would miss the backslashes
    // in "C:\models\wood.bmp".
    std::replace(path.begin(), path.end(), '\\', '/');
    if (StartsWithDrive(path)) {
        // "C:/models/wood.bmp" and "C:wood.bmp" both keep "wood.bmp".
        const std::size_t slash = path.rfind('/');
        path.erase(0, slash == std::string::npos ? 2 : slash + 1);
    }
    std::filesystem::path resolved(path);
    if (!resolved.is_absolute()) resolved = modelFolder / resolved;
    // With folder "/m/obj", "../tex/a.png" gives "/m/tex/a.png"; symbolic links are not followed.
    return resolved.lexically_normal().string();
}

}  // namespace models
