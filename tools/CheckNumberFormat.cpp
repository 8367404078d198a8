// Compares the number formatter with snprintf for every finite float bit
// pattern ("%f" of the float widened to double) and every 32-bit integer
// ("%d"), on all cores, and prints how many were checked and how many
// differ. Exits non-zero when any differs.
//
//   check_number_format [threads]

#include "rsd/NumberFormat.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Held in 64 bits because 2^32 itself does not fit in 32, and a 32-bit loop counter would wrap to
// 0 instead of ending.
constexpr std::uint64_t kPatternCount = std::uint64_t{1} << 32;
// Must divide kPatternCount exactly, here into 4096 chunks: Work does not clip the last chunk, so
// a remainder would check some patterns twice.
constexpr std::uint64_t kChunkSize = std::uint64_t{1} << 20;
constexpr int kMaxReported = 20;

// One tally serves all threads of a run. The counters are atomic; reported is a plain int and may
// only be touched under reportLock.
struct Tally {
    std::atomic<std::uint64_t> nextChunk{0};
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> differing{0};
    std::mutex reportLock;
    int reported = 0;
};

// The lock guards the count of printed lines. Differences past the first 20 go unprinted but are
// still in differing, which the callers raise first.
void Report(Tally& tally, const char* kind, std::uint32_t bits, const char* ours, const char* theirs) {
    std::lock_guard<std::mutex> lock(tally.reportLock);
    if (tally.reported++ < kMaxReported) {
        std::printf("%s 0x%08" PRIX32 ": formatter \"%s\", snprintf \"%s\"\n", kind, bits, ours, theirs);
    }
}

// Checks one pattern as a float; returns false when it is not finite.
bool CheckFloat(Tally& tally, std::uint32_t bits) {
    // An exponent of all ones marks infinity or NaN, such as 0x7F800000. Leaving out both signs'
    // 2^23 patterns makes the float run count 4278190080.
    if (((bits >> 23) & 0xFF) == 0xFF) return false;
    const float value = std::bit_cast<float>(bits);
    char ours[kMaxFloatChars + 1];
    *FormatFloat(ours, value) = '\0';
    // The longest "%f" text of a float has a sign, 39 digits, a point and 6 decimals: 47
    // characters and the terminator.
    char theirs[64];
    std::snprintf(theirs, sizeof theirs, "%f", static_cast<double>(value));
    if (std::strcmp(ours, theirs) != 0) {
        tally.differing.fetch_add(1, std::memory_order_relaxed);
        Report(tally, "float", bits, ours, theirs);
    }
    return true;
}

// Every pattern is a valid integer, so this returns true each time, in the form Work expects of a
// check.
bool CheckInt(Tally& tally, std::uint32_t bits) {
    const auto value = static_cast<std::int32_t>(bits);
    char ours[kMaxIntChars + 1];
    *FormatInt(ours, value) = '\0';
    char theirs[16];
    std::snprintf(theirs, sizeof theirs, "%d", value);
    if (std::strcmp(ours, theirs) != 0) {
        tally.differing.fetch_add(1, std::memory_order_relaxed);
        Report(tally, "int", bits, ours, theirs);
    }
    return true;
}

template <typename Check>
void Work(Tally& tally, Check check) {
    for (;;) {
        // Each thread draws its own chunk number, so no two check the same patterns, and faster
        // threads simply draw more. A thread ends when its number is 4096 or above.
        const std::uint64_t chunk = tally.nextChunk.fetch_add(1);
        const std::uint64_t first = chunk * kChunkSize;
        if (first >= kPatternCount) return;
        // Counted locally so that the shared counter is touched once per chunk, not once per
        // pattern.
        std::uint64_t checked = 0;
        for (std::uint64_t pattern = first; pattern < first + kChunkSize; ++pattern) {
            if (check(tally, static_cast<std::uint32_t>(pattern))) ++checked;
        }
        tally.checked.fetch_add(checked, std::memory_order_relaxed);
    }
}

// Runs one check over all 2^32 patterns; returns the count that differ.
template <typename Check>
std::uint64_t RunAll(const char* kind, unsigned threadCount, Check check) {
    const auto start = std::chrono::steady_clock::now();
    Tally tally;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threadCount; ++i) threads.emplace_back([&tally, check] { Work(tally, check); });
    // The threads hold a reference to tally, so they must end before it goes out of scope. Joining
    // also makes their relaxed additions visible to the loads below.
    for (std::thread& thread : threads) thread.join();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%s: %" PRIu64 " checked, %" PRIu64 " differ (%u threads, %.1f s)\n", kind, tally.checked.load(),
                tally.differing.load(), threadCount, seconds.count());
    return tally.differing.load();
}

}  // namespace

int main(int argc, char** argv) {
    unsigned threadCount = std::max(1u, std::thread::hardware_concurrency());
    // Text that does not start with a number gives 0, which leads to the usage message and exit
    // code 2.
    if (argc == 2) threadCount = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    if (argc > 2 || threadCount == 0) {
        std::fprintf(stderr, "usage: check_number_format [threads]\n");
        return 2;
    }
    const std::uint64_t floatDifferences = RunAll("floats (%f)", threadCount, CheckFloat);
    const std::uint64_t intDifferences = RunAll("integers (%d)", threadCount, CheckInt);
    return floatDifferences == 0 && intDifferences == 0 ? 0 : 1;
}
