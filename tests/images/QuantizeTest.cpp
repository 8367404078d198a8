// The quantizer in the picture module: libimagequant's OpenMP loops run on
// the one thread that asked, unless OMP_NUM_THREADS says otherwise.
#include "images/Quantize.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// How many threads the process has after quantizing a picture, with
// OMP_NUM_THREADS set to threads (unset when empty) before the first call,
// when the module loads the OpenMP runtime, which reads it then. The
// runtime keeps its threads after a loop: any started would still be there.
std::size_t ThreadsAfterQuantizing(const char* threads) {
    if (*threads == '\0') {
        unsetenv("OMP_NUM_THREADS");
    } else {
        setenv("OMP_NUM_THREADS", threads, 1);
    }
    constexpr int kSide = 128;
    std::vector<images::Rgba8> pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            pixels.push_back({static_cast<std::uint8_t>(2 * x), static_cast<std::uint8_t>(2 * y),
                              static_cast<std::uint8_t>(x ^ y), 255});
        }
    }
    const std::vector<std::uint8_t> used(pixels.size(), 1);
    const images::QuantizeResult result = images::Quantize({kSide, kSide, pixels, used, 256, images::Dithering::On});
    unsetenv("OMP_NUM_THREADS");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.indices.size(), pixels.size());
    return ThreadCount();
}

// Each case runs in a process of its own (ctest), so each loads the module
// first.
TEST(Quantize, RunsOnOneThreadUnlessAsked) {
    EXPECT_EQ(ThreadsAfterQuantizing(""), 1u);
}

TEST(Quantize, RunsOnTheThreadsAsked) {
    const std::size_t threads = ThreadsAfterQuantizing("3");
    // A libimagequant built without OpenMP runs on the calling thread alone.
    if (dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD) == nullptr) GTEST_SKIP() << "libimagequant has no OpenMP";
    EXPECT_EQ(threads, 3u);
}

}  // namespace
