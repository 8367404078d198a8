/*
 * Makes the inputs of the link tests, runs the linker on them and turns its result into values a
 * test can compare. The TIM builders return whole images as byte strings and touch no file, so a
 * caller writes them where the set's texture names lead. WriteSet puts the texts on disk and
 * returns the descriptor's path, which is what Link takes. Link's result then goes to Bytes for
 * the model or to Findings for the messages.
 */
#include "tests/link/LinkFixtures.h"

#include "tests/support/TestSupport.h"

using namespace linker;

namespace link_fixtures {
namespace {

// Positions and sizes are passed as int; a negative one is stored as its
// 16-bit two's complement.
void Put16(std::string& bytes, int value) {
    testing_support::Put16(bytes, static_cast<unsigned>(value));
}
using testing_support::Put32;

}  // namespace

std::string EightBitTim(int width, int height, int x, int y, int paletteX, int paletteY) {
    std::string bytes;
    Put32(bytes, 0x10);      // ID
    Put32(bytes, 0x09);      // 8-bit, a palette follows
    Put32(bytes, 12 + 512);  // palette block length
    Put16(bytes, paletteX);  // its place in video memory
    Put16(bytes, paletteY);  //
    Put16(bytes, 256);       // 256 colours
    Put16(bytes, 1);         // one palette
    // Entry 0 differs from the others, but the texels below run from 1 to 7, so no texel refers to
    // it.
    for (int c = 0; c < 256; ++c) Put16(bytes, c == 0 ? 0 : 0x7FFF);
    // The block length counts its own 4 bytes and the four 16-bit fields after it, hence 12: a 16
    // x 8 image gives 12 + 128 = 140.
    Put32(bytes, static_cast<std::uint32_t>(12 + width * height));
    Put16(bytes, x);
    Put16(bytes, y);
    Put16(bytes, width / 2);  // 16-bit units, two texels each
    Put16(bytes, height);
    for (int i = 0; i < width * height; ++i) bytes.push_back(static_cast<char>(i % 7 + 1));
    return bytes;
}

std::string FourBitTim(int width, int height, int x, int y, int paletteX, int paletteY) {
    std::string bytes;
    Put32(bytes, 0x10);      // ID
    Put32(bytes, 0x08);      // 4-bit, a palette follows
    Put32(bytes, 12 + 32);   // palette block length
    Put16(bytes, paletteX);  //
    Put16(bytes, paletteY);  //
    Put16(bytes, 16);        // 16 colours
    Put16(bytes, 1);         // one palette
    for (int c = 0; c < 16; ++c) Put16(bytes, c == 0 ? 0 : 0x03E0);
    Put32(bytes, static_cast<std::uint32_t>(12 + width * height / 2));
    Put16(bytes, x);
    Put16(bytes, y);
    Put16(bytes, width / 4);  // 16-bit units, four texels each
    Put16(bytes, height);
    // Each byte holds palette indices 1 and 2, so entry 0 stays unused here too.
    for (int i = 0; i < width * height / 2; ++i) bytes.push_back(static_cast<char>(0x21));
    return bytes;
}

std::string SixteenBitTim(int width, int height, int x, int y) {
    std::string bytes;
    Put32(bytes, 0x10);  // ID
    Put32(bytes, 0x02);  // 16-bit, no palette
    Put32(bytes, static_cast<std::uint32_t>(12 + 2 * width * height));
    Put16(bytes, x);
    Put16(bytes, y);
    Put16(bytes, width);
    Put16(bytes, height);
    // The low ten bits count the texels and start again after 1024; the fixed bits keep every
    // texel from being zero.
    for (int i = 0; i < width * height; ++i) Put16(bytes, 0x7C00 | (i & 0x3FF));
    return bytes;
}

std::filesystem::path WriteSet(const std::filesystem::path& folder, const std::string& name, const std::string& ply,
                               const std::string& mat, const std::vector<std::string>& textures) {
    // NTEX is taken from the list itself, so it agrees with the TEX lines that follow.
    std::string rsd = "@RSD940102\nPLY=" + name + ".ply\nMAT=" + name + ".mat\nGRP=" + name +
                      ".grp\nNTEX=" + std::to_string(textures.size()) + "\n";
    for (std::size_t i = 0; i < textures.size(); ++i) rsd += "TEX[" + std::to_string(i) + "]=" + textures[i] + "\n";
    std::filesystem::path path = folder / (name + ".rsd");
    testing_support::WriteFile(path, rsd);
    testing_support::WriteFile(folder / (name + ".ply"), ply);
    testing_support::WriteFile(folder / (name + ".mat"), mat);
    return path;
}

LinkResult Link(const std::vector<std::filesystem::path>& sets, EdgeUv edgeUv) {
    LinkOptions options;
    for (const std::filesystem::path& set : sets) options.sets.push_back({set.string(), SetPlacement{}});
    options.edgeUv = edgeUv;
    return LinkSets(options);
}

std::vector<std::uint8_t> Bytes(const LinkResult& result) {
    // Two refused links both give an empty vector, so a test that compares two results should also
    // check that they are not empty.
    if (base::HasErrors(result.diagnostics)) return {};
    return consoleformats::WriteTmd(result.model);
}

std::vector<std::string> Findings(const LinkResult& result, const std::filesystem::path& folder) {
    std::vector<std::string> lines;
    std::string prefix = folder.string() + "/";
    for (const base::Diagnostic& diagnostic : result.diagnostics) {
        std::string line = base::FormatDiagnostic(diagnostic);
        // A message may name several paths, so each occurrence goes; the prefix holds at least the
        // slash, so every pass shortens the line and the loop ends.
        for (std::size_t at; (at = line.find(prefix)) != std::string::npos;) line.erase(at, prefix.size());
        lines.push_back(line);
    }
    return lines;
}

}  // namespace link_fixtures
