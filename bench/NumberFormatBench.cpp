// One "%f" number of the kind a vertex line holds, three ways: the
// formatter, snprintf, and std::to_chars with fixed precision 6.

#include "rsd/NumberFormat.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The fixed seed gives each benchmark the same values, so their times compare like with like.
std::vector<float> ModelLikeValues() {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f);
    std::vector<float> values(4096);
    for (float& value : values) value = coordinate(random);
    return values;
}

template <typename Format>
void BenchNumbers(benchmark::State& state, Format format) {
    const std::vector<float> values = ModelLikeValues();
    char text[64];
    std::size_t next = 0;
    for (auto _ : state) {
        char* end = format(text, values[next]);
        // The end pointer and the clobber make the compiler treat the written text as used;
        // otherwise it could drop the formatting being timed.
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        // Cycles through the values, so the time is an average over many numbers, not the cost of
        // one.
        next = (next + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatFloat(benchmark::State& state) {
    BenchNumbers(state, [](char* text, float value) { return FormatFloat(text, value); });
}

void BM_Snprintf(benchmark::State& state) {
    BenchNumbers(state, [](char* text, float value) {
        // snprintf returns the length without the terminator, so the sum points just past the last
        // digit.
        return text + std::snprintf(text, 64, "%f", static_cast<double>(value));
    });
}

void BM_ToChars(benchmark::State& state) {
    BenchNumbers(state, [](char* text, float value) {
        // Widened to double as for snprintf, so both format the same value; to_chars writes no
        // terminator.
        return std::to_chars(text, text + 64, static_cast<double>(value), std::chars_format::fixed, 6).ptr;
    });
}

BENCHMARK(BM_FormatFloat);
BENCHMARK(BM_Snprintf);
BENCHMARK(BM_ToChars);

}  // namespace
