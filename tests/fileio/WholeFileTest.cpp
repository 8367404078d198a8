// The folder a path names its file in, and files written whole or not at
// all, even when the writer throws.
#include "fileio/FolderOf.h"
#include "fileio/WholeFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Checks how a file's folder is derived from its path, and that a failed write leaves the older
// file alone. The folder cases compare plain and absolute results for bare, relative and rooted
// paths. The write test lets two kinds of writer throw partway, then looks at the folder they
// worked in.
TEST(FolderOf, IsTheCurrentFolderForABareName) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"ship.rsd", "."},
        {"./ship.rsd", "."},
        {"out/ship.rsd", "out"},
        {"/ship.rsd", "/"},
        {"my out/my ship.rsd", "my out"},
        {"out/", "out"},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(fileio::FolderOf(path), fs::path(folder)) << path;

    std::error_code error;
    // Paths compare element by element, so these cases pass only if the dot and the out/.. are
    // folded away rather than left in the result.
    const fs::path here = fs::current_path();
    for (const char* path : {"ship.rsd", "./ship.rsd", "out/../ship.rsd"}) {
        EXPECT_EQ(fileio::AbsoluteFolderOf(path, error), here) << path;
        EXPECT_FALSE(error);
    }
    EXPECT_EQ(fileio::AbsoluteFolderOf("out/ship.rsd", error), here / "out");
    EXPECT_EQ(fileio::AbsoluteFolderOf("/ship.rsd", error), fs::path("/"));
}

// A writer that throws halfway leaves neither half a file nor its
// temporary file, and the older file as it was.
TEST(WholeFile, AWriterThatThrowsLeavesNoFileBehind) {
    TempDir dir;
    const std::string path = dir / "out.bin";
    WriteFile(path, "older");
    const std::uint8_t block[] = {1, 2, 3};
    std::string error;
    // The exception must also reach the caller after the clean-up. The lambda spells out its bool
    // return type because it has no return statement to deduce it from.
    EXPECT_THROW(fileio::WriteWholeFileInBlocks(
                     path,
                     [&block](const fileio::BlockSink& sink) -> bool {
                         sink(block);
                         throw std::runtime_error("failed halfway");
                     },
                     error),
                 std::runtime_error);
    EXPECT_THROW(fileio::WriteWholeFileWith(
                     path,
                     [](const std::string& temporary, std::string&) -> bool {
                         // This writer creates the temporary file itself under the name it is
                         // given, so there is a real half-written file to clear away.
                         WriteFile(temporary, "half");
                         throw std::runtime_error("failed halfway");
                     },
                     error),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(path), "older");
    // Counted after both failures: a leftover temporary file in this folder would fail the name
    // comparison and raise the count above one.
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path(), fs::path(path));
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
