// The size limits of the .ms3d format: the largest model it can hold exports
// whole, and a file that claims more than it holds is refused before the
// reader allocates for the claim.
#include "fuzz/FileSetCheck.h"
#include "host/HostModelBuilding.h"
#include "models/ModelLoad.h"
#include "models/Ms3dFile.h"
#include "samples/Ms3dWriter.h"
#include "tests/rsd/TimFixtures.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/ExportHarness.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

constexpr std::uint16_t kMostElements = 65534;
constexpr int kMostGroups = 255;

// 65534 vertices and triangles, all in the first of 255 groups; each vertex
// has its own texture coordinates and normal, so the mesh needs all of them.
sample::Model LargestModel() {
    sample::Model model;
    for (int v = 0; v < kMostElements; ++v) {
        model.vertices.push_back(
            {{static_cast<float>(v % 256), static_cast<float>(v / 256), static_cast<float>(v % 7)}});
    }
    const auto corner = [](int t, int k) { return static_cast<std::uint16_t>((t + k) % kMostElements); };
    for (int t = 0; t < kMostElements; ++t) {
        sample::Triangle triangle;
        triangle.vertices = {corner(t, 0), corner(t, 1), corner(t, 2)};
        for (std::size_t k = 0; k < 3; ++k) {
            const float share = static_cast<float>(triangle.vertices[k]) / kMostElements;
            triangle.normals[k] = {share, 1.0f, 0.0f};
            triangle.s[k] = share;
            triangle.t[k] = 1.0f - share;
        }
        model.triangles.push_back(triangle);
    }
    sample::Group hull{"Hull", {}, 0};
    for (int t = 0; t < kMostElements; ++t) hull.triangles.push_back(static_cast<std::uint16_t>(t));
    model.groups.push_back(hull);
    for (int g = 1; g < kMostGroups; ++g) model.groups.push_back({"Part" + std::to_string(g), {}, -1});
    model.materials = {{"Wood", {1.0f, 0.5f, 0.25f, 1.0f}, "wood.bmp"}};
    return model;
}

TEST(Limits, TheLargestModelTheFormatHoldsExportsWhole) {
    TempDir dir;
    const std::vector<std::uint8_t> bytes = sample::EncodeMs3d(LargestModel());
    testing_support::WriteFile(dir / "big.ms3d", std::string(bytes.begin(), bytes.end()));
    testing_support::WriteFile(dir / "wood.tim", testing_support::PalettedTim(0x08, 16, 1, 44, 16, 64));
    models::Model loaded;
    base::Diagnostics diagnostics;
    std::vector<std::string> filesRead;
    ASSERT_TRUE(models::LoadModel(dir / "big.ms3d", loaded, diagnostics, filesRead));
    host::ModelPointer model = testing_support::MakeModel(host::DescribeHostModel(std::move(loaded)));
    ASSERT_TRUE(model);

    const auto run =
        testing_support::RunExport(host::GetHandle(*model), testing_support::ExportScript(dir / "big.rsd"));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(CheckFileSet(dir / "big.rsd", kAllOptions), "");
    const std::string ply = ReadFile(dir / "big.ply");
    EXPECT_NE(ply.find("\n# Number of vert, norm, poly\n65534 65534 65534\n"), std::string::npos);
    EXPECT_NE(ply.find("\n0 65533 0 1 0 65533 0 1 0\n"), std::string::npos) << "the last polygon";
    std::string groups = "# Created by MilkShape Kestrix V1.0 by Pellory\n@GRP940102\n#Number of Groups\n255\n";
    groups += "Hull 1 65534\n0-65533\n";
    for (int g = 1; g < kMostGroups; ++g) groups += "Part" + std::to_string(g) + " 0 0\n";
    EXPECT_EQ(ReadFile(dir / "big.grp"), groups);
}

// The start of a file up to a section's count; the count claims elements that
// the file does not hold.
std::vector<std::uint8_t> Claiming(int section, std::uint16_t count) {
    sample::ByteWriter out;
    out.Raw("MS3D000000");
    out.U32(4);
    for (int s = 0; s < section; ++s) out.U16(0);
    out.U16(count);
    return out.bytes;
}

TEST(Limits, AFileThatClaimsMoreThanItHoldsIsRefusedBeforeAllocating) {
    struct Claim {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> groupClaim = Claiming(2, 1);
    groupClaim.push_back(0);                                 // flags
    groupClaim.insert(groupClaim.end(), 32, 'g');            // name
    groupClaim.push_back(0xff), groupClaim.push_back(0xff);  // 65535 triangles, none listed
    const Claim claims[] = {
        {"vertices", Claiming(0, kMostElements)}, {"triangles", Claiming(1, kMostElements)},
        {"groups", Claiming(2, 0xffff)},          {"a group's triangles", groupClaim},
        {"materials", Claiming(3, 0xffff)},
    };
    for (const Claim& claim : claims) {
        SCOPED_TRACE(claim.what);
        std::size_t largest = 0;
        std::string error;
        {
            testing_support::AllocationWatch watch;
            error = models::ParseMs3d(claim.bytes).error;
            largest = watch.Largest();
        }
        EXPECT_NE(error, "");
        // Room for the claim would be hundreds of kilobytes.
        EXPECT_LT(largest, 16u * 1024u);
    }
}

}  // namespace
