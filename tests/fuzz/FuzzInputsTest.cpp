// Each fuzz target's seeds and kept regression inputs, run through the same
// check that the target runs on every input it makes.
#include "fuzz/FuzzChecks.h"
#include "fuzz/Seeds.h"
#include "tests/support/AllocationWatch.h"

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
    {"tim_file", CheckTimFile},
    {"ms3d_reader", CheckMs3dReader},
    {"obj_reader", CheckObjReader},
    {"gltf_reader", CheckGltfReader},
    {"whole_export", CheckWholeExport},
    {"tmd_reader", CheckTmdReader},
    {"tmd_model", CheckTmdModel},
    {"link_set", CheckLinkSet},
    {"image_readers", CheckImageReaders},
    {"tim_conversion", CheckTimConversion},
    {"gpu_commands", CheckGpuCommands},
    {"project_file", CheckProjectFile},
    {"build_state", CheckBuildState},
    {"split_repeats", CheckSplitRepeats},
};

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fuzz script's -malloc_limit_mb: no input of the targets' size needs a
// megabyte in one piece, so such an allocation is memory for a claim that the
// input does not hold.
constexpr std::size_t kLargestAllocation = 1 << 20;

void ExpectPasses(const Target& target, const std::vector<std::uint8_t>& bytes) {
    std::string fault;
    std::size_t largest = 0;
    {
        testing_support::AllocationWatch watch;
        fault = target.check(bytes);
        largest = watch.Largest();
    }
    EXPECT_EQ(fault, "");
    EXPECT_LT(largest, kLargestAllocation);
}

class FuzzInputs : public testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, EverySeedPassesTheCheck) {
    const std::vector<Seed> seeds = SeedsFor(GetParam().name);
    ASSERT_FALSE(seeds.empty());
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        ExpectPasses(GetParam(), seed.bytes);
    }
}

TEST_P(FuzzInputs, EveryRegressionInputPassesTheCheck) {
    const fs::path folder = fs::path(KESTRIX_FUZZ_DIR) / "regressions" / GetParam().name;
    if (!fs::exists(folder)) return;  // none kept for this target
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ExpectPasses(GetParam(), ReadBytes(entry.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& param) { return std::string(param.param.name); });

}  // namespace
