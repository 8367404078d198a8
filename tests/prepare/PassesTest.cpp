// The passes before the export: the scale, and the order they run in.
#include "prepare/Prepare.h"
#include "prepare/ScalePositions.h"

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

}  // namespace
