// Placing made images and palettes in free video memory.
#include "vram/Placement.h"

#include <gtest/gtest.h>

namespace {

using consoleformats::VramRect;
using vram::Placement;
using vram::PlacementRequest;

std::vector<VramRect> Areas(const std::vector<PlacementRequest>& requests, const std::vector<Placement>& placements) {
    std::vector<VramRect> areas;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const PlacementRequest& request = requests[i];
        const Placement& placement = placements[i];
        areas.push_back({placement.image.x, placement.image.y,
                         consoleformats::UnitsForPixels(request.widthPixels, request.bitsPerPixel), request.height});
        const int colours = consoleformats::PaletteSize(request.bitsPerPixel);
        EXPECT_EQ(placement.palette.has_value(), colours != 0) << request.name;
        if (placement.palette) areas.push_back({placement.palette->x, placement.palette->y, colours, 1});
    }
    return areas;
}

// The one error that placing the requests reports.
std::string PlacementError(const std::vector<PlacementRequest>& requests, const vram::PlacementSettings& settings) {
    base::Diagnostics diagnostics;
    const std::vector<Placement> placements = vram::PlaceImages(requests, {}, settings, diagnostics);
    EXPECT_TRUE(placements.empty());
    EXPECT_EQ(diagnostics.size(), 1u);
    if (diagnostics.empty()) return "";
    EXPECT_EQ(diagnostics[0].severity, base::Severity::Error);
    return diagnostics[0].message;
}

TEST(Placement, FillsFreeMemoryWithoutOverlap) {
    std::vector<PlacementRequest> requests;
    const int depths[] = {4, 8, 16};
    for (int i = 0; i < 24; ++i) {
        requests.push_back({"image " + std::to_string(i), 16 + 40 * (i % 6), 24 + 37 * (i % 7), depths[i % 3]});
    }
    const std::vector<VramRect> taken{{384, 0, 64, 128}, {512, 300, 100, 20}};
    vram::PlacementSettings settings;
    settings.display = {256, 240};
    settings.firstColumn = 300;
    base::Diagnostics diagnostics;
    const std::vector<Placement> placements = vram::PlaceImages(requests, taken, settings, diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << diagnostics[0].message;
    ASSERT_EQ(placements.size(), requests.size());

    const std::vector<VramRect> areas = Areas(requests, placements);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        EXPECT_TRUE(areas[i].InsideVram()) << i;
        EXPECT_GE(areas[i].x, 300) << i;
        for (const VramRect& other : taken) {
            EXPECT_FALSE(areas[i].Overlaps(other)) << i;
        }
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            EXPECT_FALSE(areas[i].Overlaps(areas[j])) << i << " " << j;
        }
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Placement& placement = placements[i];
        EXPECT_TRUE(consoleformats::PageReachOf(placement.image.x, placement.image.y, requests[i].widthPixels,
                                                requests[i].height, requests[i].bitsPerPixel)
                        .Fits())
            << requests[i].name;
        if (placement.palette) {
            EXPECT_EQ(placement.palette->x % 16, 0) << requests[i].name;
        }
    }

    // The same requests, the same places.
    const std::vector<Placement> again = vram::PlaceImages(requests, taken, settings, diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    ASSERT_EQ(again.size(), requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(again[i].image.x, placements[i].image.x);
        EXPECT_EQ(again[i].image.y, placements[i].image.y);
    }
}

TEST(Placement, SaysWhatDidNotFit) {
    vram::PlacementSettings settings;
    settings.firstColumn = 960;  // 64 units across
    // Two 16-bit 64 x 256 images fill the last column of pages.
    EXPECT_EQ(PlacementError({{"a.tim", 64, 256, 16}, {"b.tim", 64, 256, 16}, {"c.tim", 8, 8, 16}}, settings),
              "no room in video memory for c.tim (8 x 8 units within one texture page): 0 units are free right of x "
              "960");

    EXPECT_EQ(PlacementError({{"wide.tim", 257, 16, 8}}, vram::PlacementSettings{}),
              "wide.tim is 257 x 16 pixels: one texture page addresses at most 256 x 256; make the picture smaller");

    settings.firstColumn = 1000;
    const std::string error = PlacementError({{"p.tim", 8, 8, 8}}, settings);
    EXPECT_NE(error.find("no room in video memory for the palette of p.tim (256 colours"), std::string::npos) << error;
}

}  // namespace
