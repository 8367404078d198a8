// The TEX lines of a descriptor named by their images' file names alone,
// whatever the folders and line ends they were written with.
#include "rsdset/TextureFileNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(TextureFileNames, EachTexLineNamesItsImageByItsFileName) {
    struct Case {
        std::string descriptor;
        std::string named;
    };
    const std::string head = "@RSD940102\nPLY=ship.ply\nMAT=ship.mat\nGRP=ship.grp\n# TEX[9]=/not/a/line.tim\n";
    const Case cases[] = {
        {head + "NTEX=2\nTEX[0]=/game/out/deck.tim\nTEX[1]=out/sail_2.tim\n",
         head + "NTEX=2\nTEX[0]=deck.tim\nTEX[1]=sail_2.tim\n"},
        // Written on Windows: '\' between folders, CR LF at the ends, and a
        // last line without one.
        {"NTEX=2\r\nTEX[0]=\\game\\out\\deck.tim\r\nTEX[1]=out\\sail.tim",
         "NTEX=2\r\nTEX[0]=deck.tim\r\nTEX[1]=sail.tim"},
        {head + "NTEX=0\n", head + "NTEX=0\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "ship.rsd";
        WriteFile(path, c.descriptor);
        std::string error;
        EXPECT_TRUE(rsdset::NameTexturesByFileName(path, error)) << error;
        EXPECT_EQ(ReadFile(path), c.named) << c.descriptor;
    }
    TempDir dir;
    std::string error;
    EXPECT_FALSE(rsdset::NameTexturesByFileName(dir / "missing.rsd", error));
    EXPECT_NE(error.find("missing.rsd"), std::string::npos) << error;
}

}  // namespace
