// Small pieces of message text, worded alike in every command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// "1 polygon", "3 polygons".
std::string Plural(std::int64_t count, std::string_view one, std::string_view many);

// The text between double quotes, as messages name meshes and materials.
std::string Quoted(std::string_view text);

// A 16-bit word as four upper-case hexadecimal digits: "0x7FD4".
std::string Hex16(std::uint16_t value);

}  // namespace base
