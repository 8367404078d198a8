/*
 * Works on the text of a path alone and asks nothing of the file system. The public functions rest
 * on two helpers: one finds where the last component starts, the other accepts a dot only from
 * there on.
 */
#include "plugin/PathNames.h"

#include <cctype>

namespace {

#if defined(_WIN32)
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

std::size_t LastComponentStart(std::string_view path) {
    const std::size_t separator = path.find_last_of(kSeparators);
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// Position of the dot that starts the extension, or npos.
std::size_t ExtensionDot(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // A dot before the last component belongs to a folder: in "out.d/ship" the dot is at 3 and the
    // component starts at 6, so there is no extension.
    if (dot == std::string_view::npos || dot < LastComponentStart(path)) return std::string_view::npos;
    return dot;
}

}  // namespace

std::string ReplaceExtension(std::string_view name, std::string_view ext) {
    const std::size_t dot = ExtensionDot(name);
    // Without a dot the count is npos, and substr then takes the whole name.
    std::string result(name.substr(0, dot));
    result += '.';
    result += ext;
    return result;
}

std::string_view ExtensionOf(std::string_view path) {
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

bool HasCompanionExtension(std::string_view path) {
    const std::string_view ext = ExtensionOf(path);
    for (std::string_view companion : {"ply", "mat", "grp"}) {
        bool same = ext.size() == companion.size();
        for (std::size_t i = 0; same && i < ext.size(); ++i) {
            // std::tolower is undefined for a negative char, hence the cast.
            same = std::tolower(static_cast<unsigned char>(ext[i])) == companion[i];
        }
        if (same) return true;
    }
    return false;
}

std::string FileTitleOf(std::string_view path) {
    const std::size_t start = LastComponentStart(path);
    const std::size_t dot = ExtensionDot(path);
    const std::size_t end = dot == std::string_view::npos ? path.size() : dot;
    return std::string(path.substr(start, end - start));
}
