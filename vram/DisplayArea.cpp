/*
 * Reads "WxH" into a display area: the text is split at its first x, and each side must then be a
 * whole number within video memory, or the result is nullopt.
 */
#include "vram/DisplayArea.h"

#include <charconv>

namespace vram {
namespace {

// Values such as 0 parse but fall below 1; one too large for int is refused through code.
std::optional<int> Dimension(std::string_view text, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    if (text.empty() || code != std::errc() || stop != end || value < 1 || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<DisplayArea> ParseDisplayArea(std::string_view text) {
    const std::size_t times = text.find('x');
    if (times == std::string_view::npos) return std::nullopt;
    const std::optional<int> width = Dimension(text.substr(0, times), consoleformats::kVramWidth);
    const std::optional<int> height = Dimension(text.substr(times + 1), consoleformats::kVramHeight);
    if (!width || !height) return std::nullopt;
    return DisplayArea{*width, *height};
}

}  // namespace vram
