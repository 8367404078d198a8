/*
 * Runs paths through the functions that split a descriptor's path into title and extension and
 * derive its companions' paths from it. They work on the text alone, so no file has to exist. One
 * rule joins the tables: only a dot in the last component starts an extension, so "out.d/ship" has
 * none, while ".rsd" is all extension and has an empty title.
 */
#include "plugin/ExportCommand.h"
#include "plugin/PathNames.h"

#include <gtest/gtest.h>

namespace {

struct CompanionCase {
    const char* descriptor;
    const char* ply;
    const char* mat;
    const char* grp;
};

TEST(MakeCompanionPath, ReplacesTheExtensionOrAppendsOne) {
    const CompanionCase cases[] = {
        {"out/ship.rsd", "out/ship.ply", "out/ship.mat", "out/ship.grp"},
        {"out/ship.3ds", "out/ship.ply", "out/ship.mat", "out/ship.grp"},
        {"out/ship", "out/ship.ply", "out/ship.mat", "out/ship.grp"},
        {"abc", "abc.ply", "abc.mat", "abc.grp"},
        {"a", "a.ply", "a.mat", "a.grp"},
        {"out/ship.rsdx", "out/ship.ply", "out/ship.mat", "out/ship.grp"},
        {"out/m.a.b", "out/m.a.ply", "out/m.a.mat", "out/m.a.grp"},
        {"out.d/ship", "out.d/ship.ply", "out.d/ship.mat", "out.d/ship.grp"},
        {"out/ship.", "out/ship.ply", "out/ship.mat", "out/ship.grp"},
        {"out/.rsd", "out/.ply", "out/.mat", "out/.grp"},
    };
    for (const CompanionCase& c : cases) {
        // One string is rewritten three times, so each call starts from the result of the last:
        // "a" becomes "a.ply", then "a.mat", not "a.ply.mat".
        std::string path = c.descriptor;
        MakeCompanionPath(path, "ply");
        EXPECT_EQ(path, c.ply) << c.descriptor;
        MakeCompanionPath(path, "mat");
        EXPECT_EQ(path, c.mat) << c.descriptor;
        MakeCompanionPath(path, "grp");
        EXPECT_EQ(path, c.grp) << c.descriptor;
    }
}

TEST(FileTitleOf, IsTheLastComponentWithoutItsExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"out/ship.rsd", "ship"}, {"ship.rsd", "ship"},   {"out/ship", "ship"},    {"out/m.a.b", "m.a"},
        {"out/.rsd", ""},         {"out.d/ship", "ship"}, {"/abs/car.3ds", "car"}, {"out/", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(FileTitleOf(path), title) << path;
}

TEST(ExtensionOf, IsWhatFollowsTheLastDotOfTheLastComponent) {
    EXPECT_EQ(ExtensionOf("out/ship.rsd"), "rsd");
    EXPECT_EQ(ExtensionOf("out.d/ship"), "");
    EXPECT_EQ(ExtensionOf("ship.tar.gz"), "gz");
}

TEST(HasCompanionExtension, MatchesTheCompanionsInAnyCase) {
    for (const char* path : {"ship.ply", "ship.MAT", "out/ship.Grp"}) EXPECT_TRUE(HasCompanionExtension(path)) << path;
    // None of these has a companion's extension: "ply" is a whole name, "ply.d" a folder, and
    // "plyx" only begins like one.
    for (const char* path : {"ship.rsd", "ply", "ply.d/ship", "ship.plyx"}) {
        EXPECT_FALSE(HasCompanionExtension(path)) << path;
    }
}

}  // namespace
