// The hash that tells a changed file: XXH64's published values, and its text.
#include "project/ContentHash.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The lengths matter: XXH64 takes 32 bytes at a time and the rest in smaller steps. The empty text
// and the 3 bytes have no full block; the 39 bytes have one and leave 7.
TEST(ContentHash, GivesTheAlgorithmsValues) {
    EXPECT_EQ(project::HashText(""), 0xEF46DB3751D8E999u);
    EXPECT_EQ(project::HashText("abc"), 0x44BC2CF5AD770999u);
    EXPECT_EQ(project::HashText("Nobody inspects the spammish repetition"), 0xFBCEA83C8A378BF1u);  // past 32 bytes
}

TEST(ContentHash, OfFilesAndAsText) {
    testing_support::TempDir folder;
    testing_support::WriteFile(folder.path() / "a.txt", "abc");
    EXPECT_EQ(project::HashFile(folder / "a.txt"), project::HashText("abc"));
    EXPECT_EQ(project::HashFile(folder / "missing.txt"), std::nullopt);
    EXPECT_EQ(project::HashFile(folder.path().string()), std::nullopt);  // a folder

    EXPECT_EQ(project::HashToText(0x44BC2CF5AD770999u), "44bc2cf5ad770999");
    EXPECT_EQ(project::HashFromText("44bc2cf5ad770999"), 0x44BC2CF5AD770999u);
    // The text form is strict: capitals are refused though they are valid hex digits, and so is
    // the next text, which has 15 digits instead of 16.
    EXPECT_EQ(project::HashFromText("44BC2CF5AD770999"), std::nullopt);
    EXPECT_EQ(project::HashFromText("44bc2cf5ad77099"), std::nullopt);
}

}  // namespace
