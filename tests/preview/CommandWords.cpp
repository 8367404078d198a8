/*
 * Cuts a stream of GPU words into commands, working out each one's length from its opening words,
 * and assembles such a stream from bytes.
 */
#include "tests/preview/CommandWords.h"

#include <algorithm>

namespace command_words {

std::size_t CommandLength(std::span<const std::uint32_t> words) {
    // Read unchecked, so words must not be empty.
    const std::uint32_t command = words[0] >> 24;
    const bool gouraud = (command & 0x10) != 0;
    const bool textured = (command & 0x04) != 0;
    std::size_t length = 1;
    if (command == 0x02) {
        length = 3;
    } else if (command >= 0x20 && command < 0x40) {
        const std::size_t corners = (command & 0x08) != 0 ? 4 : 3;
        // The first colour shares the command word: a Gouraud textured quadrangle, 0x3C, takes 1 +
        // 4 x 2 + 3 = 12 words.
        length = 1 + corners * (textured ? 2 : 1) + (gouraud ? corners - 1 : 0);
    } else if (command >= 0x40 && command < 0x60) {
        length = gouraud ? 4 : 3;
    } else if (command >= 0x60 && command < 0x80) {
        length = 2 + (textured ? 1 : 0) + ((command & 0x18) == 0 ? 1 : 0);
    } else if (command == 0xA0 && words.size() >= 3) {
        // Two pixels share a word, rounded up: 3 x 1 pixels make 3 + 2 = 5 words.
        length = 3 + ((words[2] & 0xFFFF) * (words[2] >> 16) + 1) / 2;
    }
    return std::min(length, words.size());
}

std::vector<std::vector<std::uint32_t>> SplitCommands(std::span<const std::uint32_t> words) {
    std::vector<std::vector<std::uint32_t>> commands;
    while (!words.empty()) {
        const std::size_t length = CommandLength(words);
        commands.emplace_back(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(length));
        // Ends because the length is at least 1.
        words = words.subspan(length);
    }
    return commands;
}

std::vector<std::uint32_t> WordsOfFile(const std::vector<std::uint8_t>& bytes) {
    // One to three bytes left over at the end are dropped.
    std::vector<std::uint32_t> words(bytes.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t k = 4; k-- > 0;) words[i] = words[i] << 8 | bytes[4 * i + k];
    }
    return words;
}

}  // namespace command_words
