// The passes before the export: the scale, --fit, the size warning, and
// the order they run in.
#include "prepare/FitModelSize.h"
#include "prepare/Prepare.h"
#include "prepare/ScalePositions.h"
#include "prepare/WarnOfModelSize.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

models::Model TwoMeshes() {
    models::Model model;
    model.path = "ship.obj";
    model.meshes.resize(2);
    model.meshes[0].name = "hull";
    model.meshes[0].positions = {{1, -2, 0.5f}, {3e37f, 0, 0}};
    model.meshes[1].name = "mast";
    model.meshes[1].positions = {{0.1f, 0, 0}};
    return model;
}

// Each position multiplied in double precision, then rounded to float.
TEST(ScalePositions, MultipliesEveryPosition) {
    models::Model model = TwoMeshes();
    base::Diagnostics diagnostics;
    prepare::ScalePositions(model, {10.0}, diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(model.meshes[0].positions, (std::vector<std::array<float, 3>>{{10, -20, 5}, {3e38f, 0, 0}}));
    EXPECT_EQ(model.meshes[1].positions[0][0], float(double(0.1f) * 10.0));
}

// The first position that the scale takes past what a float holds refuses
// the model, naming its mesh and vertex; RunPasses stops there.
TEST(ScalePositions, RefusesAPositionNoLongerFinite) {
    models::Model model = TwoMeshes();
    base::Diagnostics diagnostics;
    EXPECT_FALSE(prepare::RunPasses(model, {100.0}, diagnostics));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].severity, base::Severity::Error);
    EXPECT_EQ(diagnostics[0].file, "ship.obj");
    EXPECT_EQ(diagnostics[0].message, "mesh \"hull\": vertex 1 is not finite once scaled by 100");
}

// A warning that came before is no refusal; a scale of 1 changes nothing.
TEST(RunPasses, GoesOnPastWarnings) {
    models::Model model = TwoMeshes();
    model.meshes[0].positions[0][0] = std::numeric_limits<float>::max();
    base::Diagnostics diagnostics{{base::Severity::Warning, "ship.obj", 0, "vertex colours are ignored"}};
    EXPECT_TRUE(prepare::RunPasses(model, {}, diagnostics));
    EXPECT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(model.meshes[0].positions[0][0], std::numeric_limits<float>::max());
}

// A box of the given size from low corner to high corner.
models::Model Box(std::array<float, 3> low, std::array<float, 3> high) {
    models::Model model;
    model.path = "box.obj";
    model.meshes.resize(1);
    model.meshes[0].name = "box";
    model.meshes[0].positions = {low, high};
    return model;
}

// --fit scales uniformly about the origin: the largest side becomes SIZE.
TEST(FitModelSize, ScalesTheLargestSideToTheSize) {
    models::Model model = Box({-1, 0, 0}, {3, 2, 1});
    prepare::Settings settings;
    settings.fit = 1000;
    base::Diagnostics diagnostics;
    EXPECT_TRUE(prepare::RunPasses(model, settings, diagnostics));
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(model.meshes[0].positions, (std::vector<std::array<float, 3>>{{-250, 0, 0}, {750, 500, 250}}));

    // A model that is one point has no size to fit.
    model = Box({5, 5, 5}, {5, 5, 5});
    EXPECT_FALSE(prepare::RunPasses(model, settings, diagnostics));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].message,
              "--fit 1000: every position of the model is the same point, so it has no size to scale");
}

struct SizeCase {
    const char* name;
    std::array<float, 3> high;
    double scale;
    double fit;
    prepare::Road road;
    std::string warning;  // empty: none
};

// On the console road, once scaled: under 64 units or past 32767, one
// warning with the value of the option given (--scale without one) that
// would fit.
TEST(WarnOfModelSize, WarnsOfSizesThePositionsDoNotHold) {
    const std::string small = "the model's largest side is ";
    const std::string lost =
        ", under 64: the console holds positions as 16-bit integers, so its shape would be lost to rounding; "
        "export with ";
    const std::string far = " from the origin, past the 32767 that the console's 16-bit positions hold; export with ";
    const SizeCase cases[] = {
        {"metres", {2, 1, 1}, 1, 0, prepare::Road::Console, small + "2 units" + lost + "--scale 512"},
        {"metres scaled too little", {2, 1, 1}, 3, 0, prepare::Road::Console, small + "6 units" + lost + "--scale 512"},
        {"one unit", {1, 1, 1}, 1, 0, prepare::Road::Console, small + "1 unit" + lost + "--scale 1020"},
        {"fitted too small", {2, 1, 1}, 1, 10, prepare::Road::Console, small + "10 units" + lost + "--fit 1020"},
        {"too far",
         {40000, 1, 1},
         1,
         0,
         prepare::Road::Console,
         "the model reaches 40000 units" + far + "--scale 0.819"},
        {"scaled too far",
         {500, 1, 1},
         100,
         0,
         prepare::Road::Console,
         "the model reaches 50000 units" + far + "--scale 65.5"},
        {"fitted too far",
         {500, 1, 1},
         1,
         50000,
         prepare::Road::Console,
         "the model reaches 50000 units" + far + "--fit 32700"},
        {"a good size", {500, 1, 1}, 1, 0, prepare::Road::Console, ""},
        {"off the road", {2, 1, 1}, 1, 0, prepare::Road::AsRead, ""},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        models::Model model = Box({0, 0, 0}, c.high);
        prepare::Settings settings;
        settings.scale = c.scale;
        settings.fit = c.fit;
        settings.road = c.road;
        base::Diagnostics diagnostics;
        EXPECT_TRUE(prepare::RunPasses(model, settings, diagnostics));
        if (c.warning.empty()) {
            EXPECT_TRUE(diagnostics.empty());
            continue;
        }
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].severity, base::Severity::Warning);
        EXPECT_EQ(diagnostics[0].file, "box.obj");
        EXPECT_EQ(diagnostics[0].message, c.warning);
    }
}

}  // namespace
