// A file stands as named only under its name letter for letter, on every
// system: on Windows the system would open Chair.tim for chair.tim too.
#include "fileio/ExistsAsNamed.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ExistsAsNamed, OnlyUnderItsNameAsOnDisk) {
    TempDir dir;
    WriteFile(dir.path() / "chair.tim", "tim");
    fs::create_directory(dir.path() / "Textures");
    EXPECT_TRUE(fileio::ExistsAsNamed(dir.path() / "chair.tim"));
    EXPECT_FALSE(fileio::ExistsAsNamed(dir.path() / "Chair.tim"));
    EXPECT_FALSE(fileio::ExistsAsNamed(dir.path() / "CHAIR.TIM"));
    EXPECT_TRUE(fileio::ExistsAsNamed(dir.path() / "Textures"));
    EXPECT_FALSE(fileio::ExistsAsNamed(dir.path() / "textures"));
    EXPECT_FALSE(fileio::ExistsAsNamed(dir.path() / "table.tim"));
}

}  // namespace
