// The texture table: gathering and lookup.
#include "rsd/TextureTable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

using testing_support::MakeModel;

// Tests how the texture names of a model's materials become table entries, and how a name is
// looked up again. The gathering tests build a model with one material for each given name, run
// GatherTextures on its handle and compare the filled slots through NamesOf; the lookup test fills
// a table by hand.
host::ModelPointer ModelWithTextures(const std::vector<std::string>& textures) {
    host::ModelDescription model;
    for (const std::string& texture : textures) model.materials.push_back({"m", {1, 1, 1, 1}, texture});
    return MakeModel(std::move(model));
}

// Reads only the slots below the count, so leftovers beyond it need their own check.
std::vector<std::string> NamesOf(const TextureTable& table) {
    std::vector<std::string> names;
    for (int i = 0; i < table.count; ++i) names.push_back(table.slots[static_cast<std::size_t>(i)].name);
    return names;
}

TEST(GatherTextures, KeepsDistinctNonEmptyNamesInOrderOfFirstUse) {
    struct Case {
        std::vector<std::string> materials;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {{}, {}},
        {{"", ""}, {}},
        {{"a.bmp", "", "b.bmp", "a.bmp"}, {"a.bmp", "b.bmp"}},
        // Byte for byte: case, separators and folders all count.
        {{"wood.bmp", "Wood.bmp", "./wood.bmp", ".\\wood.bmp"}, {"wood.bmp", "Wood.bmp", "./wood.bmp", ".\\wood.bmp"}},
    };
    for (const Case& c : cases) {
        host::ModelPointer model = ModelWithTextures(c.materials);
        TextureTable table;
        EXPECT_EQ(GatherTextures(host::GetHandle(*model), table), GatherResult::Complete);
        EXPECT_EQ(NamesOf(table), c.entries);
        // The slots after the last entry must still have empty names.
        for (int i = table.count; i < kMaxTextures; ++i) EXPECT_EQ(table.slots[static_cast<std::size_t>(i)].name, "");
    }
}

TEST(GatherTextures, StopsAtANinthDistinctName) {
    std::vector<std::string> eight;
    for (int i = 0; i < kMaxTextures; ++i) eight.push_back(std::string("t").append(std::to_string(i)).append(".bmp"));

    std::vector<std::string> repeated = eight;
    // Sixteen materials with eight distinct names: repeats still pass once the table is full,
    // since only a new name can exceed it.
    repeated.insert(repeated.end(), eight.begin(), eight.end());
    host::ModelPointer full = ModelWithTextures(repeated);
    TextureTable table;
    EXPECT_EQ(GatherTextures(host::GetHandle(*full), table), GatherResult::Complete);
    EXPECT_EQ(NamesOf(table), eight);

    std::vector<std::string> nine = eight;
    // This differs from t0.bmp in case only, which is enough to make it the ninth distinct name.
    nine.push_back("t0.BMP");
    host::ModelPointer over = ModelWithTextures(nine);
    TextureTable overTable;
    EXPECT_EQ(GatherTextures(host::GetHandle(*over), overTable), GatherResult::TooManyTextures);
}

TEST(FindTexture, FindsExactNamesOnly) {
    TextureTable table;
    table.slots[0].name = "a.bmp";
    table.slots[1].name = "b.bmp";
    table.slots[2].name = "c.bmp";  // beyond the count: not an entry
    table.count = 2;
    EXPECT_EQ(FindTexture(table, "a.bmp"), 0);
    EXPECT_EQ(FindTexture(table, "b.bmp"), 1);
    EXPECT_EQ(FindTexture(table, "B.bmp"), -1);
    EXPECT_EQ(FindTexture(table, "c.bmp"), -1);
    // Slot 3 has an empty name too, but lies beyond the count, so an empty name finds nothing.
    EXPECT_EQ(FindTexture(table, ""), -1);
}

}  // namespace
