// Each fuzz target's seeds and kept regression inputs, run through the same
// check that the target runs on every input it makes.
#include "FuzzChecks.h"
#include "Seeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Target {
    std::string_view name;
    std::string (*check)(FuzzInput);
};

const Target kTargets[] = {
    {"tim_probe", CheckTimProbe},
    {"ms3d_reader", CheckMs3dReader},
    {"whole_export", CheckWholeExport},
};

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzInputs : public testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, EverySeedPassesTheCheck) {
    const std::vector<Seed> seeds = SeedsFor(GetParam().name);
    ASSERT_FALSE(seeds.empty());
    for (const Seed& seed : seeds) EXPECT_EQ(GetParam().check(seed.bytes), "") << seed.name;
}

TEST_P(FuzzInputs, EveryRegressionInputPassesTheCheck) {
    const fs::path folder = fs::path(KESTRIX_FUZZ_DIR) / "regressions" / GetParam().name;
    if (!fs::exists(folder)) GTEST_SKIP() << "none kept";
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(GetParam().check(ReadBytes(entry.path())), "") << entry.path().filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& param) { return std::string(param.param.name); });

}  // namespace
