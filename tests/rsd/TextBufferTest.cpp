#include "rsd/TextBuffer.h"
#include "tests/rsd/WriterOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using testing_support::ContentOf;

// Several blocks' worth of every kind of item, through the buffer and through
// stdio: the same bytes, also where items straddle the blocks' ends.
TEST(TextBuffer, WritesWhatStdioWritesAcrossBlocks) {
    std::FILE* buffered = std::tmpfile();
    std::FILE* printed = std::tmpfile();
    ASSERT_NE(buffered, nullptr);
    ASSERT_NE(printed, nullptr);
    const std::string longText(1536 * 1024, 'x');  // longer than a block
    {
        TextBuffer out(buffered);
        for (int i = 0; i < 150000; ++i) {
            const float value = static_cast<float>(i) * -0.37f + 0.001f;
            out.AppendFloat(value);
            out.Append(' ');
            out.AppendInt(i * 7919 - 500000);
            out.Append(" polygon\n");
            char* line = out.Reserve(kMaxFloatChars + kMaxIntChars + 1);
            line = FormatInt(line, i);
            *line++ = ':';
            out.Commit(FormatFloat(line, value * 1000.0f));
            std::fprintf(printed, "%f %d polygon\n%d:%f", static_cast<double>(value), i * 7919 - 500000, i,
                         static_cast<double>(value * 1000.0f));
            if (i == 70000) {
                out.Append(longText);
                std::fputs(longText.c_str(), printed);
            }
        }
        EXPECT_TRUE(out.Flush());
    }
    EXPECT_EQ(ContentOf(buffered), ContentOf(printed));
    std::fclose(buffered);
    std::fclose(printed);
}

// A block the stream does not take leaves its error indicator set, where the
// export command looks for it.
TEST(TextBuffer, AFailedWriteShowsOnTheStream) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::FILE* stream = std::fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    {
        TextBuffer out(stream);
        for (int i = 0; i < 300000; ++i) out.AppendFloat(1.5f);
        EXPECT_FALSE(out.Flush());
    }
    EXPECT_NE(std::ferror(stream), 0);
    std::fclose(stream);
}

}  // namespace
