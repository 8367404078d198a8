// The file of command words: little-endian words, written whole.
#include "preview/console/Packets.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Opened as binary and read through stream buffer iterators, which skip no white space, so each
// byte arrives as stored. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Packets, WritesEachWordLowByteFirst) {
    const std::vector<std::uint32_t> words{0x20FF8040, 0x00640032, 0xA0000000, 0x55555555};
    const std::vector<std::uint8_t> expected{0x40, 0x80, 0xFF, 0x20, 0x32, 0x00, 0x64, 0x00,
                                             0x00, 0x00, 0x00, 0xA0, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(console::EncodePackets(words), expected);

    testing_support::TempDir dir;
    const std::string path = dir / "scene.gpu";
    // These 38 characters exceed the 16 bytes to come, so a write that did not cut the old file
    // short would leave a tail.
    testing_support::WriteFile(dir / "scene.gpu", "an older file, longer than the new one");
    std::string error;
    ASSERT_TRUE(console::WritePacketFile(path, words, error)) << error;
    EXPECT_EQ(ReadBytes(path), expected);
    // Only the scene itself may remain in the folder, with no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(Packets, NamesTheFileThatCannotBeWritten) {
    testing_support::TempDir dir;
    // The folder "missing" is never created, so the write must fail and report the path as it was
    // given.
    const std::string path = (dir.path() / "missing" / "scene.gpu").string();
    std::string error;
    EXPECT_FALSE(console::WritePacketFile(path, std::vector<std::uint32_t>{1, 2}, error));
    EXPECT_EQ(error, path + ": cannot be written: its folder does not exist");
}

}  // namespace
