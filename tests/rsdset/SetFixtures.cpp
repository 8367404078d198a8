/*
 * Gives the set tests their input and turns findings into comparable text. CopySet fills a
 * temporary folder from the test data, where ReplaceLine can change one line without touching the
 * original. FourBitTim packs an image field by field and CubeTim feeds it a fixed picture.
 * FindingLines strips the folder's path, so expected text does not depend on where a test ran.
 */
#include "tests/rsdset/SetFixtures.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace set_fixtures {

std::filesystem::path DataPath(const std::string& name) {
    return std::filesystem::path(KESTRIX_RSDSET_DATA) / name;
}

// The folder must exist and the set must be flat: the iterator does not descend, and copy_file
// throws on a subfolder. Copying a set again undoes edits to its files.
void CopySet(const std::string& set, const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(DataPath(set))) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

void ReplaceLine(const std::filesystem::path& file, int number, const std::string& text) {
    std::string content = testing_support::ReadFile(file);
    std::size_t start = 0;
    for (int line = 1; line < number; ++line) {
        start = content.find('\n', start);
        ASSERT_NE(start, std::string::npos) << file << " has no line " << number;
        ++start;
    }
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = content.size();
    content.replace(start, end - start, text);
    testing_support::WriteFile(file, content);
}

namespace {

using testing_support::Put16;
using testing_support::Put32;

}  // namespace

std::string FourBitTim(const std::uint16_t (&palette)[16], int width, int height, const std::vector<int>& indices) {
    std::string bytes;
    Put32(bytes, 0x10);         // ID
    Put32(bytes, 0x08);         // flags: 4-bit, palette block follows
    Put32(bytes, 12 + 2 * 16);  // palette block length
    Put16(bytes, 0);            // palette x, y
    Put16(bytes, 480);
    Put16(bytes, 16);  // colours per palette
    Put16(bytes, 1);   // palettes
    for (std::uint16_t colour : palette) Put16(bytes, colour);
    auto units = static_cast<unsigned>(width / 4);
    // The length counts its own 4 bytes and the 8 of position and size: 8 x 8 pixels make 2 units
    // a row, so 12 + 2 * 2 * 8 = 44. Nothing checks it against indices, which must hold width *
    // height entries.
    Put32(bytes, 12 + 2 * units * static_cast<unsigned>(height));  // image block length
    Put16(bytes, 320);                                             // image x, y
    Put16(bytes, 0);
    Put16(bytes, units);  // width in 16-bit units
    Put16(bytes, static_cast<unsigned>(height));
    // Two pixels a byte, the first in the low four bits.
    for (std::size_t i = 0; i + 1 < indices.size(); i += 2) {
        bytes += static_cast<char>((indices[i] & 15) | ((indices[i + 1] & 15) << 4));
    }
    return bytes;
}

std::string CubeTim() {
    std::uint16_t palette[16];
    // The low bits climb from 0 to 30 while bits 10 to 14 fall from 31 to 1: entry 0 is 0xFC00,
    // entry 15 is 0x841E.
    for (unsigned i = 0; i < 16; ++i) palette[i] = static_cast<std::uint16_t>(0x8000 | (i * 2) | ((31 - i * 2) << 10));
    std::vector<int> indices;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) indices.push_back((x + y) % 16);
    }
    return FourBitTim(palette, 8, 8, indices);
}

std::vector<std::string> FindingLines(const base::Diagnostics& diagnostics, const std::filesystem::path& folder) {
    std::vector<std::string> lines;
    std::string prefix = folder.string() + "/";
    for (base::Diagnostic diagnostic : diagnostics) {
        if (diagnostic.file.rfind(prefix, 0) == 0) diagnostic.file.erase(0, prefix.size());
        std::string line = base::FormatDiagnostic(diagnostic);
        // Messages that quote a path name it as the set wrote it, or found.
        for (std::size_t at; (at = line.find(prefix)) != std::string::npos;) line.erase(at, prefix.size());
        lines.push_back(line);
    }
    return lines;
}

}  // namespace set_fixtures
