// The GPU command words of a drawing as a file, so that it can be replayed
// elsewhere: every word little-endian, one after the other, nothing more.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace console {

// The words as the file's bytes, the low byte of each word first.
std::vector<std::uint8_t> EncodePackets(std::span<const std::uint32_t> words);

// Writes the words to path whole or not at all (through a temporary file
// beside it); on failure false, with error naming the file and the fault.
bool WritePacketFile(const std::string& path, std::span<const std::uint32_t> words, std::string& error);

}  // namespace console
