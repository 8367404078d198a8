// Each fuzz target's seeds and kept regression inputs, run through the same
// check that the target runs on every input it makes.
#include "FuzzChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::string (*check)(FuzzInput);
};

const Target kTargets[] = {
    {"tim_probe", CheckTimProbe},
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzInputs : public testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, EverySeedAndRegressionInputPassesTheCheck) {
    const Target& target = GetParam();
    std::size_t seeds = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path folder = fs::path(KESTRIX_FUZZ_DIR) / kind / target.name;
        if (!fs::exists(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
            EXPECT_EQ(target.check(bytes), "") << entry.path().filename();
            if (std::string_view(kind) == "corpus") ++seeds;
        }
    }
    EXPECT_GT(seeds, 0u) << "no seeds for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& param) { return std::string(param.param.name); });

}  // namespace
