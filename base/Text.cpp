/*
 * Builds short strings for messages from a count, a text or a 16-bit word, keeping no state.
 */
#include "base/Text.h"

#include <cstdio>

namespace base {

std::string Plural(std::int64_t count, std::string_view one, std::string_view many) {
    std::string text = std::to_string(count);
    text += ' ';
    // Only exactly 1 takes the singular: 0 and -1 take many.
    text += count == 1 ? one : many;
    return text;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

std::string Hex16(std::uint16_t value) {
    // The longest result, "0xFFFF", needs 7 bytes with its ending null.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

}  // namespace base
