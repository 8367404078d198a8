// manifest.json and its C header, whole files compared.
#include "project/Manifest.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string ReadGolden(const std::string& name) {
    return testing_support::ReadFile(std::filesystem::path(KESTRIX_PROJECT_TEST_DATA) / name);
}

// Images of every depth, one without a palette; names that JSON must escape
// and a picture whose name would end a C comment.
project::Manifest SomeManifest() {
    project::Manifest manifest;
    manifest.project = "kestrix.toml";
    manifest.header = "game-assets.h";
    manifest.tims = {
        {"deck.tim", "textures/deck.png", 64, 32, 4, {{320, 0}, {{320, 511}}}},
        {"Flag_2.tim", "art/\"flags\"\\*/flag.png", 200, 100, 8, {{512, 256}, {{336, 511}}}},
        {"sky.tim", "sky.tga", 256, 128, 16, {{640, 0}, std::nullopt}},
    };
    manifest.models = {
        {"ship",
         "models/ship.ms3d",
         {"ship.grp", "ship.mat", "ship.ply", "ship.rsd", "ship.tmd"},
         {"models/ship.ms3d", "textures/deck.png", "sky.tga"},
         {"deck.tim", "sky.tim"}},
        {"flag-pole",
         "flag.obj",
         {"flag-pole.grp", "flag-pole.mat", "flag-pole.ply", "flag-pole.rsd"},
         {"flag.obj", "flag.mtl"},
         {}},
    };
    manifest.tmds = {{"ship.tmd", {"ship"}}, {"fleet.tmd", {"ship", "flag-pole"}}};
    return manifest;
}

TEST(Manifest, ListsEveryOutputAndPlace) {
    EXPECT_EQ(project::FormatManifestJson(SomeManifest()), ReadGolden("manifest.json"));
}

TEST(Manifest, HeaderHoldsThePlacesAsConstants) {
    EXPECT_EQ(project::FormatManifestHeader(SomeManifest()), ReadGolden("game-assets.h"));
}

TEST(Manifest, OfAProjectWithoutModels) {
    project::Manifest manifest;
    manifest.project = "kestrix.toml";
    manifest.header = "manifest.h";
    EXPECT_EQ(project::FormatManifestJson(manifest),
              "{\n  \"project\": \"kestrix.toml\",\n  \"header\": \"manifest.h\",\n  \"tims\": [],\n  \"models\": [],\n"
              "  \"tmds\": []\n}\n");
    EXPECT_EQ(
        project::FormatManifestHeader(manifest),
        "/* manifest.h: where kestrix build placed the TIM images of kestrix.toml\n * in video memory, and the TMD "
        "files it made, for the game's loader.\n * The build writes it again: do not edit it. */\n#ifndef "
        "KESTRIX_MANIFEST_H\n#define KESTRIX_MANIFEST_H\n\n#endif\n");
}

}  // namespace
