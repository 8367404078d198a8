// A TMD model drawn through video memory as the RSD set it came from is
// drawn from its image: a textured triangle over TIM images of each pixel
// mode at their own places.
#include "check/RsdChecker.h"
#include "check/TmdChecker.h"
#include "preview/Rasterizer.h"
#include "tests/check/TmdFixtures.h"
#include "tests/support/TestSupport.h"
#include "vram/Vram.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace preview {
namespace {

using namespace check;
using namespace tmd_fixtures;
using rsdset::RsdSet;
using testing_support::TempDir;
using testing_support::WriteFile;

// The same triangle as an RSD set, sampling the TIM image by its own pixels.
RsdSet TriangleSet(const TempDir& temp) {
    WriteFile(temp.path() / "tri.rsd", "@RSD940102\nPLY=tri.ply\nMAT=tri.mat\nGRP=tri.grp\nNTEX=1\nTEX[0]=tri.tim\n");
    WriteFile(temp.path() / "tri.ply",
              "@PLY940102\n3 1 1\n-100 -100 0\n100 -100 0\n-100 50 0\n0 0 -1\n0 0 1 2 0 0 0 0 0\n");
    WriteFile(temp.path() / "tri.mat", "@MAT940801\n1\n0 1 F T 0 0 0 3 0 0 3 0 0\n");
    WriteFile(temp.path() / "tri.grp", "@GRP940102\n0\n");
    base::Diagnostics diagnostics;
    RsdSet set = LoadRsdSet(temp / "tri.rsd", diagnostics);
    EXPECT_FALSE(base::HasErrors(diagnostics)) << base::FormatDiagnostic(diagnostics.front());
    return set;
}

// Through video memory, page and palette, the model shows what the set
// shows from its image, transparent texel included.
TEST(TmdPreview, SamplesVideoMemoryAsTheSetSamplesItsImage) {
    for (const TextureLayout& layout : kLayouts) {
        TempDir temp;
        WriteFile(temp.path() / "tri.tim", TextureTim(layout));
        PreviewView view;
        view.width = view.height = 48;
        const RgbImage fromSet = RenderPreview(TriangleSet(temp), view);

        WriteFile(temp.path() / "tri.tmd", Bytes(TriangleModel(layout)));
        base::Diagnostics diagnostics;
        const TmdInput input = ReadTmdInput(temp / "tri.tmd", {temp / "tri.tim"}, diagnostics);
        CheckTmdInput(input, diagnostics);
        ASSERT_TRUE(diagnostics.empty()) << layout.name << ": " << base::FormatDiagnostic(diagnostics.front());
        vram::Vram vram;
        vram.Load(input.tims[0].file);
        const RgbImage fromModel = RenderTmdPreview(input.model, vram, view);
        EXPECT_EQ(fromModel.pixels, fromSet.pixels) << layout.name;

        // The triangle covers the six texels with u + v < 3 but for the
        // transparent one: five colours and the background.
        std::set<std::array<int, 3>> colours;
        for (std::size_t i = 0; i < fromModel.pixels.size(); i += 3) {
            colours.insert({fromModel.pixels[i], fromModel.pixels[i + 1], fromModel.pixels[i + 2]});
        }
        EXPECT_EQ(colours.size(), 6u) << layout.name;
    }
}

}  // namespace
}  // namespace preview
