/*
 * Turns 32-bit GPU words into bytes and hands them to the file writer, whose result and error go
 * straight back to the caller.
 */
#include "preview/console/Packets.h"

#include "fileio/WholeFile.h"

namespace console {

std::vector<std::uint8_t> EncodePackets(std::span<const std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(words.size() * 4);
    for (const std::uint32_t word : words) {
        // The word 0x12345678 becomes 78 56 34 12, whatever the byte order of the host.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return bytes;
}

bool WritePacketFile(const std::string& path, std::span<const std::uint32_t> words, std::string& error) {
    return fileio::WriteWholeFile(path, EncodePackets(words), error);
}

}  // namespace console
