#include "rsd/TextPipe.h"
#include "tests/rsd/WriterOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::ContentOf;

// size bytes of text that differ from file to file and line to line.
std::string TextOf(int file, std::size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) {
        text += "file " + std::to_string(file) + " line " + std::to_string(line) + "\n";
    }
    text.resize(size);
    return text;
}

// Formats each text as one file, in pieces of up to 1000 bytes.
void Format(TextPipe& pipe, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        {
            TextBuffer out(pipe);
            for (std::size_t at = 0; at < text.size(); at += 1000) out.Append(std::string_view(text).substr(at, 1000));
        }
        pipe.EndFile();
    }
    pipe.EndAll();
}

// Files empty, within a block, on and around a block's end, and longer than
// the whole ring, so that formatting fills the ring and waits for the
// writer, which starts late: each arrives whole and in order.
TEST(TextPipe, PassesFilesWholeAndInOrder) {
    constexpr std::size_t kBlock = TextPipe::kBlockSize;
    const std::vector<std::size_t> sizes = {
        0, 10, kBlock - 1, kBlock, kBlock + 1, 0, (TextPipe::kBlockCount + 1) * kBlock + 17, 3};
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < sizes.size(); ++i) texts.push_back(TextOf(static_cast<int>(i), sizes[i]));
    TextPipe pipe;
    std::thread formatter([&] { Format(pipe, texts); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(pipe.WriteFile(stream)) << i;
        EXPECT_EQ(ContentOf(stream), texts[i]) << i;
        std::fclose(stream);
    }
    std::FILE* stream = std::tmpfile();
    EXPECT_FALSE(pipe.WriteFile(stream));  // no file after the last
    std::fclose(stream);
    formatter.join();
}

// A writer that stops after the first file leaves the formatting free to
// end, though far more text than the ring holds is still to come.
TEST(TextPipe, ACancelledWriterLeavesTheFormattingFree) {
    const std::vector<std::string> texts(3, TextOf(0, 3 * TextPipe::kBlockCount * TextPipe::kBlockSize));
    TextPipe pipe;
    std::thread formatter([&] { Format(pipe, texts); });
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(pipe.WriteFile(stream));
    EXPECT_EQ(ContentOf(stream), texts[0]);
    std::fclose(stream);
    pipe.Cancel();
    formatter.join();
}

// A stream that refuses a block shows it in its error indicator; the rest of
// its file is passed over, and the next file comes whole.
TEST(TextPipe, AFailedWriteShowsOnItsStreamAndTheNextFileFollows) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::vector<std::string> texts = {TextOf(0, 3 * TextPipe::kBlockSize), TextOf(1, 5000)};
    TextPipe pipe;
    std::thread formatter([&] { Format(pipe, texts); });
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(pipe.WriteFile(full));
    EXPECT_NE(std::ferror(full), 0);
    std::fclose(full);
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(pipe.WriteFile(stream));
    EXPECT_EQ(ContentOf(stream), texts[1]);
    std::fclose(stream);
    formatter.join();
}

// Formatting that gives up during the second file, as a formatter that
// throws does: the first comes whole, the second is not a whole file.
TEST(TextPipe, FormattingThatEndsEarlyGivesNoWholeFile) {
    TextPipe pipe;
    std::thread formatter([&] {
        {
            TextBuffer out(pipe);
            out.Append("first");
        }
        pipe.EndFile();
        {
            TextBuffer out(pipe);
            out.Append("begun");
        }
        pipe.EndAll();
    });
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(pipe.WriteFile(stream));
    EXPECT_EQ(ContentOf(stream), "first");
    std::fclose(stream);
    stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(pipe.WriteFile(stream));
    std::fclose(stream);
    formatter.join();
}

}  // namespace
