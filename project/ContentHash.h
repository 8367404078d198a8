// What the build compares to tell whether a file changed: a 64-bit hash of
// its bytes (XXH64, fast enough that a build hashes every input and output
// of a project each time in a few milliseconds).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace project {

using ContentHash = std::uint64_t;

ContentHash HashBytes(std::span<const std::uint8_t> bytes, std::uint64_t seed = 0);
ContentHash HashText(std::string_view text, std::uint64_t seed = 0);

// The hash of the file's bytes; none when it cannot be read (it is missing,
// or a folder).
std::optional<ContentHash> HashFile(const std::string& path);

// Sixteen lower-case hexadecimal digits, and back.
std::string HashToText(ContentHash hash);
std::optional<ContentHash> HashFromText(std::string_view text);

}  // namespace project
