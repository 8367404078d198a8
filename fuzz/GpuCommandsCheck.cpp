/*
 * Builds 32-bit words from the input, lowest byte first, and feeds them to two GPUs, one in a
 * single write and one in two. Both must end with the same video memory, compared row by row. One
 * to three bytes left over at the end make no word.
 */
#include "fuzz/FuzzChecks.h"

#include "preview/console/Gpu.h"

#include <algorithm>

std::string CheckGpuCommands(FuzzInput input) {
    std::vector<std::uint32_t> words(input.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<std::uint32_t>(input[4 * i]) | static_cast<std::uint32_t>(input[4 * i + 1]) << 8 |
                   static_cast<std::uint32_t>(input[4 * i + 2]) << 16 |
                   static_cast<std::uint32_t>(input[4 * i + 3]) << 24;
    }
    console::Gpu whole;
    whole.Write(words);
    // The same words in two writes, split where the first byte says: a
    // command cut in two goes on where it stopped.
    const std::size_t split = words.empty() ? 0 : words.size() * input[0] / 256;
    // With 8 words and a first byte of 128, the split is 8 * 128 / 256 = 4.
    console::Gpu parts;
    parts.Write(std::span(words).first(split));
    parts.Write(std::span(words).subspan(split));
    for (int y = 0; y < consoleformats::kVramHeight; ++y) {
        const std::span<const std::uint16_t> a = whole.Row(y);
        const std::span<const std::uint16_t> b = parts.Row(y);
        if (!std::equal(a.begin(), a.end(), b.begin())) {
            return "the words split after word " + std::to_string(split) + " draw otherwise in row " +
                   std::to_string(y);
        }
    }
    return {};
}
