// GPU command words as the tests read them back: split into commands.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace command_words {

// The words of the command that words starts with, its command word
// included; a copy into video memory counts its pixels' words too. At
// least 1, at most what words holds.
std::size_t CommandLength(std::span<const std::uint32_t> words);

// The commands, in order.
std::vector<std::vector<std::uint32_t>> SplitCommands(std::span<const std::uint32_t> words);

// The words of a packet file, little-endian.
std::vector<std::uint32_t> WordsOfFile(const std::vector<std::uint8_t>& bytes);

}  // namespace command_words
