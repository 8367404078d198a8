#include "plugin/FormattedFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

FormattedFiles::Formatter Text(const std::string& text) {
    return [text](TextBuffer& out) { out.Append(text); };
}

// Files formatted ahead are written as they are named; one that cannot be
// opened fails and stops there, though a large file is still being
// formatted behind it.
TEST(FormattedFiles, WritesEachFileAsItIsNamed) {
    TempDir dir;
    const std::string large(20 * TextPipe::kBlockCount * TextPipe::kBlockSize, 'x');
    FormattedFiles files({Text("one\n"), Text("two\n"), Text(large)});
    EXPECT_TRUE(files.Write(dir / "one.txt"));
    EXPECT_TRUE(files.Write(dir / "two.txt"));
    fs::create_directory(dir / "three.txt");
    EXPECT_FALSE(files.Write(dir / "three.txt"));
    EXPECT_EQ(ReadFile(dir / "one.txt"), "one\n");
    EXPECT_EQ(ReadFile(dir / "two.txt"), "two\n");
}

// What a formatter throws comes out of the write of its file, which is
// closed, and no later formatter runs.
TEST(FormattedFiles, AFormatterThatThrowsThrowsFromItsWrite) {
    TempDir dir;
    bool ranAfter = false;
    FormattedFiles files({Text("one\n"), [](TextBuffer&) { throw std::runtime_error("no room"); },
                          [&](TextBuffer&) { ranAfter = true; }});
    EXPECT_TRUE(files.Write(dir / "one.txt"));
    EXPECT_THROW(files.Write(dir / "two.txt"), std::runtime_error);
    EXPECT_EQ(ReadFile(dir / "two.txt"), "");
    EXPECT_FALSE(ranAfter);
}

}  // namespace
