#include "fileio/MappedFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

std::string TextOf(const fileio::MappedFile& file) {
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

// A regular file is mapped; an empty one, which cannot be, is read and gives
// no bytes; one the system calls empty but that holds bytes is read whole.
TEST(MappedFile, GivesTheBytesOfEveryKindOfFile) {
    TempDir dir;
    const std::string text(70000, 'm');
    WriteFile(dir / "model.ms3d", text);
    WriteFile(dir / "empty.ms3d", "");
    fileio::MappedFile mapped, empty;
    std::string error;
    ASSERT_TRUE(mapped.Open(dir / "model.ms3d", error)) << error;
    EXPECT_EQ(TextOf(mapped), text);
    ASSERT_TRUE(empty.Open(dir / "empty.ms3d", error)) << error;
    EXPECT_TRUE(empty.Bytes().empty());
#ifdef __linux__
    fileio::MappedFile status;
    ASSERT_TRUE(status.Open("/proc/self/status", error)) << error;
    EXPECT_NE(TextOf(status).find("Name:"), std::string::npos);
#endif
}

TEST(MappedFile, NamesTheFileThatCannotBeRead) {
    TempDir dir;
    fileio::MappedFile missing, folder;
    std::string error;
    EXPECT_FALSE(missing.Open(dir / "missing.ms3d", error));
    EXPECT_EQ(error, dir / "missing.ms3d" + ": cannot be read: No such file or directory");
    EXPECT_FALSE(folder.Open(dir.path().string(), error));
    EXPECT_EQ(error, dir.path().string() + ": cannot be read: Is a directory");
}

// A pipe has no size to map: it is read to its end, in more than one read.
TEST(MappedFile, ReadsAPipeToItsEnd) {
    TempDir dir;
    const std::string pipe = dir / "model.fifo";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string text(200000, 'p');
    std::thread writer([&] { WriteFile(pipe, text); });
    fileio::MappedFile file;
    std::string error;
    const bool opened = file.Open(pipe, error);
    writer.join();
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(TextOf(file), text);
}

}  // namespace
