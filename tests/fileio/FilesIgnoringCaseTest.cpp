// Files found by a name in any letter case: the exact name first, then byte
// order; folders and other names are not files of that name.
#include "fileio/FilesIgnoringCase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(FilesIgnoringCase, ExactNameFirstThenByteOrder) {
    TempDir dir;
    for (const char* name : {"chair.tim", "chair.TIM", "Chair.tim", "CHAIR.tim", "chairs.tim", "chair.tga"}) {
        WriteFile(dir.path() / name, name);
    }
    fs::create_directory(dir.path() / "CHAIR.TIM");
    const std::vector<fs::path> expected{dir.path() / "Chair.tim", dir.path() / "CHAIR.tim", dir.path() / "chair.TIM",
                                         dir.path() / "chair.tim"};
    EXPECT_EQ(fileio::FilesIgnoringCase(dir.path(), "Chair.tim"), expected);
    EXPECT_TRUE(fileio::FilesIgnoringCase(dir.path(), "table.tim").empty());
    EXPECT_TRUE(fileio::FilesIgnoringCase(dir.path() / "nowhere", "chair.tim").empty());
}

}  // namespace
