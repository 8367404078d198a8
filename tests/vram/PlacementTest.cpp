// Placing made images and palettes in free video memory.
#include "vram/Placement.h"

#include <gtest/gtest.h>

namespace {

using consoleformats::VramRect;
using vram::Placement;
using vram::PlacementRequest;

// Gives the rectangles that the placements cover, each image followed by its palette if it has
// one, so that one pairwise check covers both kinds. Request i belongs to placement i, so
// placements must be at least as long as requests. Widths are turned from pixels into 16-bit
// units: 64 pixels at 4 bits take 16 units.
std::vector<VramRect> Areas(const std::vector<PlacementRequest>& requests, const std::vector<Placement>& placements) {
    std::vector<VramRect> areas;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const PlacementRequest& request = requests[i];
        const Placement& placement = placements[i];
        areas.push_back({placement.image.x, placement.image.y,
                         consoleformats::UnitsForPixels(request.widthPixels, request.bitsPerPixel), request.height});
        const int colours = consoleformats::PaletteSize(request.bitsPerPixel);
        // A palette is expected exactly when the depth uses one, so a 16-bit image must come
        // without. EXPECT is used because the ASSERT macros cannot return from a function that has
        // a result.
        EXPECT_EQ(placement.palette.has_value(), colours != 0) << request.name;
        // A palette is one row high, with one unit for each colour.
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
    // The EXPECT above does not stop the function, so this keeps diagnostics[0] from being read
    // when nothing was reported.
    if (diagnostics.empty()) return "";
    EXPECT_EQ(diagnostics[0].severity, base::Severity::Error);
    return diagnostics[0].message;
}

TEST(Placement, FillsFreeMemoryWithoutOverlap) {
    std::vector<PlacementRequest> requests;
    const int depths[] = {4, 8, 16};
    for (int i = 0; i < 24; ++i) {
        // Widths run from 16 to 216 pixels and heights from 24 to 246, so each image is within the
        // 256 x 256 that a texture page addresses.
        requests.push_back({"image " + std::to_string(i), 16 + 40 * (i % 6), 24 + 37 * (i % 7), depths[i % 3]});
    }
    // Both areas lie right of column 300, where the images are to go, so the placing has to work
    // around them.
    const std::vector<VramRect> taken{{384, 0, 64, 128}, {512, 300, 100, 20}};
    vram::PlacementSettings settings;
    settings.display = {256, 240};
    // 300 is not a multiple of 16, so with the palette rule checked below the first column open to
    // a palette is 304.
    settings.firstColumn = 300;
    base::Diagnostics diagnostics;
    const std::vector<Placement> placements = vram::PlaceImages(requests, taken, settings, diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << diagnostics[0].message;
    // Areas and the loops below index placements by request, so the counts must agree before they
    // run.
    ASSERT_EQ(placements.size(), requests.size());

    const std::vector<VramRect> areas = Areas(requests, placements);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        EXPECT_TRUE(areas[i].InsideVram()) << i;
        EXPECT_GE(areas[i].x, 300) << i;
        for (const VramRect& other : taken) {
            EXPECT_FALSE(areas[i].Overlaps(other)) << i;
        }
        // Starting at i + 1 compares each pair once, an image with its own palette included.
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            EXPECT_FALSE(areas[i].Overlaps(areas[j])) << i << " " << j;
        }
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Placement& placement = placements[i];
        // Free units are not enough: the whole image must also be reachable from a single texture
        // page, whose coordinates end at 255.
        EXPECT_TRUE(consoleformats::PageReachOf(placement.image.x, placement.image.y, requests[i].widthPixels,
                                                requests[i].height, requests[i].bitsPerPixel)
                        .Fits())
            << requests[i].name;
        if (placement.palette) {
            // The GPU's palette address counts x in steps of 16 units, so a palette elsewhere
            // could not be named.
            EXPECT_EQ(placement.palette->x % 16, 0) << requests[i].name;
        }
    }

    // The same requests, the same places.
    const std::vector<Placement> again = vram::PlaceImages(requests, taken, settings, diagnostics);
    // The same diagnostics object is used again; it was empty after the first run, so it shows
    // what the second run adds.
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

    // 257 is one pixel over the limit, so the request fails on its size and the message asks for a
    // smaller picture.
    EXPECT_EQ(PlacementError({{"wide.tim", 257, 16, 8}}, vram::PlacementSettings{}),
              "wide.tim is 257 x 16 pixels: one texture page addresses at most 256 x 256; make the picture smaller");

    // Columns 1000 to 1023 leave 24 units. The 8 x 8 image at 8 bits needs 4 across and fits, but
    // its palette needs 256 in one row, so the error names the palette.
    settings.firstColumn = 1000;
    const std::string error = PlacementError({{"p.tim", 8, 8, 8}}, settings);
    EXPECT_NE(error.find("no room in video memory for the palette of p.tim (256 colours"), std::string::npos) << error;
}

// Marks the placements as ones that may be given up when their place is no longer free. The order
// stays, because earlier placements are matched to requests by index.
std::vector<vram::EarlierPlacement> Earlier(const std::vector<Placement>& placements) {
    std::vector<vram::EarlierPlacement> earlier;
    for (const Placement& placement : placements) earlier.push_back({placement, vram::Keeping::WhereFree});
    return earlier;
}

void ExpectSamePlace(const Placement& a, const Placement& b, const std::string& name) {
    EXPECT_EQ(a.image.x, b.image.x) << name;
    EXPECT_EQ(a.image.y, b.image.y) << name;
    // Stops before b.palette is read when just one side has a palette. It leaves this helper, not
    // the calling test.
    ASSERT_EQ(a.palette.has_value(), b.palette.has_value()) << name;
    if (a.palette) {
        EXPECT_EQ(a.palette->x, b.palette->x) << name;
        EXPECT_EQ(a.palette->y, b.palette->y) << name;
    }
}

void ExpectNoOverlap(const std::vector<VramRect>& areas, const std::vector<VramRect>& reserved) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
        EXPECT_TRUE(areas[i].InsideVram()) << i;
        for (const VramRect& other : reserved) EXPECT_FALSE(areas[i].Overlaps(other)) << i;
        for (std::size_t j = i + 1; j < areas.size(); ++j) EXPECT_FALSE(areas[i].Overlaps(areas[j])) << i << " " << j;
    }
}

TEST(PlacementKeeping, AddedImagesGoAroundTheKeptOnes) {
    std::vector<PlacementRequest> requests{
        {"a.tim", 64, 64, 4}, {"b.tim", 128, 32, 8}, {"c.tim", 32, 32, 16}, {"d.tim", 200, 100, 8}};
    // Blocks columns 640 to 703 over the full height of 512.
    const std::vector<VramRect> reserved{{640, 0, 64, 512}};
    base::Diagnostics diagnostics;
    const vram::KeptPlacements first = vram::PlaceImagesKeeping(requests, {}, reserved, {}, diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    ASSERT_EQ(first.placements.size(), requests.size());
    // With no earlier placements given, there is nothing to keep.
    for (vram::PlacementOrigin origin : first.origins) EXPECT_EQ(origin, vram::PlacementOrigin::Placed);

    // Added in front and behind, the earlier four keep their places.
    std::vector<PlacementRequest> more = requests;
    // At 4 bits this takes 64 x 256 units, the area of a whole page. Being first in the list must
    // not let it claim units that a kept image holds.
    more.insert(more.begin(), {"e.tim", 256, 256, 4});
    more.push_back({"f.tim", 16, 16, 4});
    std::vector<vram::EarlierPlacement> earlier = Earlier(first.placements);
    // An entry without a placement stands for a new image. One in front and one behind keep the
    // list in step with more, so that a.tim's earlier place is at index 1 in both.
    earlier.insert(earlier.begin(), vram::EarlierPlacement{});
    earlier.emplace_back();
    const vram::KeptPlacements second = vram::PlaceImagesKeeping(more, earlier, reserved, {}, diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << diagnostics[0].message;
    ASSERT_EQ(second.placements.size(), more.size());
    EXPECT_EQ(second.origins[0], vram::PlacementOrigin::Placed);
    EXPECT_EQ(second.origins[5], vram::PlacementOrigin::Placed);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(second.origins[i + 1], vram::PlacementOrigin::Kept);
        ExpectSamePlace(second.placements[i + 1], first.placements[i], requests[i].name);
    }
    ExpectNoOverlap(Areas(more, second.placements), reserved);
}

// An earlier place that can no longer stand is placed anew; the others stay.
TEST(PlacementKeeping, PlacesAnewWhatCanNoLongerStand) {
    const std::vector<PlacementRequest> requests{{"a.tim", 64, 64, 4}, {"b.tim", 64, 64, 4}};
    // Each image covers 16 x 64 units and each palette 16 x 1, so this one holds columns 512 to
    // 527 in rows 0 to 63 and in row 511.
    const Placement a{{512, 0}, {{512, 511}}};
    struct Case {
        const char* what;
        Placement b;
        std::vector<VramRect> reserved;
        int firstColumn;
    };
    // Each case gives b.tim an earlier place that cannot stand beside a.tim's. The image at 520,10
    // meets columns 520 to 527 of a.tim's. A palette at 770 is 2 past a multiple of 16. An image
    // at 760 starts 56 units into the page at 704, which is texel 224 at 4 bits, and 224 + 64 =
    // 288 passes 256.
    const Case cases[] = {
        {"over a reserved area", {{768, 0}, {{768, 511}}}, {{760, 0, 16, 16}}, 0},
        {"left of the first column", {{400, 0}, {{400, 511}}}, {}, 448},
        {"over the image kept before it", {{520, 10}, {{768, 511}}}, {}, 0},
        {"its palette over the one kept before it", {{768, 0}, {{512, 511}}}, {}, 0},
        {"its palette not at a multiple of 16", {{768, 0}, {{770, 511}}}, {}, 0},
        {"past its texture page", {{760, 0}, {{768, 511}}}, {}, 0},
        {"a palette missing", {{768, 0}, std::nullopt}, {}, 0},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failures, those inside the helpers included.
        SCOPED_TRACE(c.what);
        vram::PlacementSettings settings;
        settings.firstColumn = c.firstColumn;
        base::Diagnostics diagnostics;
        const vram::KeptPlacements kept =
            vram::PlaceImagesKeeping(requests, Earlier({a, c.b}), c.reserved, settings, diagnostics);
        // Moving an image that was to be kept only where free is not reported; the origin tells
        // the caller.
        ASSERT_TRUE(diagnostics.empty());
        ASSERT_EQ(kept.placements.size(), 2u);
        EXPECT_EQ(kept.origins[0], vram::PlacementOrigin::Kept);
        EXPECT_EQ(kept.origins[1], vram::PlacementOrigin::Placed);
        ExpectSamePlace(kept.placements[0], a, "a.tim");
        ExpectNoOverlap(Areas(requests, kept.placements), c.reserved);
    }
}

// An image whose own file places it stays there, over anything, with a
// warning; the images kept only where free make way for it.
TEST(PlacementKeeping, ImagesThatPlaceThemselvesStayWhereTheyAre) {
    const std::vector<PlacementRequest> requests{{"made.tim", 64, 64, 16}, {"copied.tim", 64, 64, 16}};
    // This covers columns 520 to 583 and so meets the reserved columns 500 to 539 in rows 0 to 7.
    // The earlier place of made.tim, columns 512 to 575, meets both.
    const Placement over{{520, 0}, std::nullopt};
    const std::vector<vram::EarlierPlacement> earlier{{Placement{{512, 0}, std::nullopt}, vram::Keeping::WhereFree},
                                                      {over, vram::Keeping::Always}};
    const std::vector<VramRect> reserved{{500, 0, 40, 8}};
    base::Diagnostics diagnostics;
    const vram::KeptPlacements kept = vram::PlaceImagesKeeping(requests, earlier, reserved, {}, diagnostics);
    // Unlike an error, a warning leaves the placements in the result.
    ASSERT_EQ(kept.placements.size(), 2u);
    EXPECT_EQ(kept.origins[0], vram::PlacementOrigin::Placed);
    EXPECT_EQ(kept.origins[1], vram::PlacementOrigin::Kept);
    ExpectSamePlace(kept.placements[1], over, "copied.tim");
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].severity, base::Severity::Warning);
    EXPECT_EQ(diagnostics[0].message,
              "copied.tim stands where its own file places it, at 520,0, over a reserved area or another image that "
              "stands so: the console keeps what is loaded last");
}

}  // namespace
