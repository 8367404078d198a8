// Where a texture's TIM image stands, and the probe of its size.
#include "rsd/TimProbe.h"
#include "tests/rsd/TimFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using testing_support::DirectTim;
using testing_support::PalettedTim;
using testing_support::TempDir;

// Tests the path of a texture's TIM image and the pixel size that ProbeTimFile reads from it. The
// probe tests write bytes made by the fixtures as an image in a temporary folder, probe a slot
// that names the .bmp beside it, and compare the slot's width and height. Damaged and shortened
// images still count as probed, with 0 for a size that cannot be read; only an image that cannot
// be opened or read as a file fails.
TEST(MakeTimPath, ReplacesTheExtension) {
    // The dot in dir.v2/wood belongs to the folder, so .tim is appended and the folder name stays.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\art\\wood.bmp", "C:\\art\\wood.tim"}, {"wood.jpeg", "wood.tim"},          {"ab", "ab.tim"},
        {"data/Wood.BMP", "data/Wood.tim"},         {"dir.v2/wood", "dir.v2/wood.tim"},
    };
    for (const auto& [name, tim] : cases) EXPECT_EQ(MakeTimPath(name), tim) << name;
}

std::string Prefix(std::string bytes, std::size_t size) {
    // A size beyond the text's length would pad it with zeros; the callers here only shorten.
    bytes.resize(size);
    return bytes;
}

// An 8-bit image whose palette height word is far too large: the block it
// describes would end past the file, so the fixed offset 540 is taken.
std::string EightBitWithOversizedPalette() {
    // With one palette the colours end at 20 + 2 * 256 = 532, and 8 bytes of image block header
    // put the width word at 540. With a height of 300 they would end at 20 + 2 * 256 * 300 =
    // 153620, far past the end of the file.
    std::string bytes = PalettedTim(0x09, 256, 1, 524, 64, 64);
    bytes[18] = 0x2C;  // palette height 300
    bytes[19] = 0x01;
    return bytes;
}

struct ProbeCase {
    const char* what;
    std::string bytes;
    std::int16_t width;
    std::int16_t height;
};

class ProbeTimFileTest : public ::testing::Test {
protected:
    TempDir dir;

    TextureSlot Probe(const std::string& bytes) {
        testing_support::WriteFile(dir / "wood.tim", bytes);
        // Starting from -1 shows that the probe sets both sizes, even when it sets them to 0.
        TextureSlot slot{dir / "wood.bmp", -1, -1};
        EXPECT_TRUE(ProbeTimFile(slot));
        return slot;
    }
};

TEST_F(ProbeTimFileTest, ReadsThePixelSize) {
    // Widths are stored in 16-bit units: 32 units make 128 pixels at 4 bits, 64 make 128 at 8
    // bits, and 100 make 200 / 3 = 66 at 24 bits. With 16 palettes the length word still says 44,
    // so the size is found only by multiplying out the palette's width and height. In the cut at
    // 63 bytes, the width word at 60 is whole but the height word at 62 lacks a byte, hence 128
    // and 0.
    const ProbeCase cases[] = {
        {"4-bit, one palette", PalettedTim(0x08, 16, 1, 44, 32, 128), 128, 128},
        {"8-bit, one palette", PalettedTim(0x09, 256, 1, 524, 64, 64), 128, 64},
        {"4-bit, 16 palettes, wrong length word", PalettedTim(0x08, 16, 16, 44, 16, 16), 64, 16},
        {"8-bit, 2 palettes", PalettedTim(0x09, 256, 2, 524, 128, 32), 256, 32},
        {"16-bit with a palette block", PalettedTim(0x0A, 16, 1, 44, 50, 20), 50, 20},
        {"16-bit", DirectTim(0x02, 100, 50), 100, 50},
        {"24-bit", DirectTim(0x03, 96, 40), 64, 40},
        {"24-bit, width truncated", DirectTim(0x03, 100, 40), 66, 40},
        {"mixed mode", DirectTim(0x04, 70, 10), 70, 10},
        {"4-bit without palette block", DirectTim(0x00, 8, 8), 32, 8},
        {"high flag bits, 4-bit", PalettedTim(0xFFFFFF08, 16, 1, 44, 32, 128), 128, 128},
        {"high flag bits, 16-bit", DirectTim(0x00000F02, 100, 50), 100, 50},
        {"8-bit, palette past the end: fixed offset 540", EightBitWithOversizedPalette(), 128, 64},
        {"16-bit, palette width 0: no size", PalettedTim(0x0A, 0, 0, 12, 50, 20), 0, 0},
        {"empty file", {}, 0, 0},
        {"flag word cut", Prefix(PalettedTim(0x08, 16, 1, 44, 32, 128), 6), 0, 0},
        {"height word cut", Prefix(PalettedTim(0x08, 16, 1, 44, 32, 128), 63), 128, 0},
        {"16-bit, size words cut", Prefix(DirectTim(0x02, 100, 50), 17), 0, 0},
    };
    for (const ProbeCase& c : cases) {
        const TextureSlot slot = Probe(c.bytes);
        EXPECT_EQ(slot.width, c.width) << c.what;
        EXPECT_EQ(slot.height, c.height) << c.what;
    }
}

TEST_F(ProbeTimFileTest, FallbackFindsFixedOffsetsBehindAZeroPalette) {
    // Palette width 0, but the size words stand where one 16-colour palette
    // would end them.
    std::string bytes = PalettedTim(0x08, 16, 1, 44, 32, 128);
    // The high byte is already 0. The size words stay at 20 + 32 + 8 = 60.
    bytes[16] = 0;  // palette width 0
    const TextureSlot slot = Probe(bytes);
    EXPECT_EQ(slot.width, 128);
    EXPECT_EQ(slot.height, 128);
}

TEST_F(ProbeTimFileTest, EveryPrefixOfAFileProbes) {
    const std::string whole = PalettedTim(0x08, 16, 16, 44, 16, 16);
    // From the empty file to the whole one, Probe expects success at every length; the sizes found
    // are not compared.
    for (std::size_t size = 0; size <= whole.size(); ++size) Probe(Prefix(whole, size));
}

TEST_F(ProbeTimFileTest, MissingOrUnreadableImageFailsAndLeavesTheEntry) {
    // A folder bearing the image's name exists but cannot be read as a file.
    std::filesystem::create_directory(dir / "folder.tim");
    for (const char* name : {"stone.bmp", "folder.bmp"}) {
        // The values 7 and 9 would reveal a failed probe that reset the sizes.
        TextureSlot slot{dir / name, 7, 9};
        EXPECT_FALSE(ProbeTimFile(slot)) << name;
        EXPECT_EQ(slot.name, dir / name);
        EXPECT_EQ(slot.width, 7);
        EXPECT_EQ(slot.height, 9);
    }
}

}  // namespace
