// What escapes a subcommand, here an allocation refused for want of memory,
// is reported in one line that names the subcommand, with exit code 2, and
// leaves no file behind.
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::RunKestrixProgram;
using testing_support::TempDir;

const fs::path kSamples = KESTRIX_SAMPLES;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(LastCatch, ReportsWhatEscapesInOneLineNamingTheSubcommand) {
    // The sanitizer reserves more address space than any limit leaves.
    if (kAddressSanitizer) GTEST_SKIP() << "the address space cannot be limited under the address sanitizer";
    TempDir dir;
    for (const char* name : {"ship.ms3d", "deck.tim", "sail.tim"}) fs::copy_file(kSamples / name, dir.path() / name);
    ASSERT_EQ(RunKestrixProgram({"export", "ship.ms3d", "-o", "ship.rsd"}, dir.path()).exitCode, 0);

    // 8192 x 8192 pixels take 256 MiB for their colours alone.
    constexpr unsigned long kMemoryLimit = 200ul * 1024 * 1024;
    const ProgramRun run = RunKestrixProgram(
        {"preview", "ship.rsd", "-o", "view.png", "--smooth", "--size", "8192x8192"}, dir.path(), 0, kMemoryLimit);
    EXPECT_EQ(run.err, "kestrix preview: stopped by an unexpected error: out of memory\n");
    EXPECT_EQ(run.exitCode, 2);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find("view.png"), std::string::npos) << entry.path();
    }
}

}  // namespace
