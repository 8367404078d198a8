// The descriptor: companions by file title, and the TIM images of the table.
#include "rsd/RsdFile.h"
#include "tests/rsd/WriterOutput.h"

#include <gtest/gtest.h>

namespace {

using testing_support::WrittenText;

// Checks the descriptor text that WriteRsdFile puts on a stream, and the texture names that
// MakeTexName derives. Each expected text is kHead plus its NTEX part, so a changed header line
// shows in both writer tests.
constexpr char kHead[] =
    "# Created by MilkShape Kestrix V1.0 by Pellory\n"
    "@RSD940102\n"
    "PLY=car.ply\n"
    "MAT=car.mat\n"
    "GRP=car.grp\n"
    "# Number of Texture Files\n";

TextureTable TwoTextures() {
    TextureTable table;
    // The drive goes and the extension changes, while folders and case stay. The sizes 64 and 32
    // appear nowhere in the expected text.
    table.slots[0] = {"C:\\art\\wood.bmp", 64, 32};
    table.slots[1] = {"data/Stone.jpeg", 128, 128};
    table.count = 2;
    return table;
}

std::string Written(ExportOptions options, const TextureTable& table) {
    return WrittenText([&](std::FILE* stream) { WriteRsdFile(stream, "car", options, table); });
}

TEST(WriteRsdFile, ListsTheTableWithTextures) {
    EXPECT_EQ(Written(kAllOptions, TwoTextures()), std::string(kHead) +
                                                       "NTEX=2\n"
                                                       "TEX[0]=\\art\\wood.tim\n"
                                                       "TEX[1]=data/Stone.tim\n");
}

TEST(WriteRsdFile, WritesNoTexturesWithoutTheOptionOrEntries) {
    const std::string none = std::string(kHead) + "NTEX=0\n";
    // Clearing the option bit alone gives NTEX=0, although the table still counts two entries.
    EXPECT_EQ(Written(kAllOptions & ~OPT_TEXTURES, TwoTextures()), none);
    EXPECT_EQ(Written(kAllOptions, TextureTable{}), none);
}

TEST(MakeTexName, DropsALeadingDriveOnly) {
    // A digit before the colon is no drive, so 1:wood.bmp keeps its start.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\art\\wood.bmp", "\\art\\wood.tim"},     {"c:wood.bmp", "wood.tim"},   {"art\\wood.bmp", "art\\wood.tim"},
        {"/home/art/wood.bmp", "/home/art/wood.tim"}, {"1:wood.bmp", "1:wood.tim"}, {"ab", "ab.tim"},
    };
    for (const auto& [name, tex] : cases) EXPECT_EQ(MakeTexName(name), tex) << name;
}

}  // namespace
