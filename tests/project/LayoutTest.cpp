// The layout of a project's TIM images: their names, and which keep the last
// build's place.
#include "project/Layout.h"

#include <gtest/gtest.h>

namespace {

using project::LaidOrigin;
using project::LaidTim;
using project::TimRequest;
using project::TimState;

// The path fills both leading texts of the request. The hash is any number the test picks: no
// picture is read, so a "changed" picture is just another number.
TimRequest Request(const std::string& picture, project::ContentHash hash, int width, int height, int bits) {
    return {picture, picture, hash, width, height, bits, std::nullopt};
}

// What a build records of each laid image.
std::vector<TimState> Recorded(const std::vector<LaidTim>& laid) {
    std::vector<TimState> states;
    for (const LaidTim& tim : laid) {
        TimState state;
        state.name = tim.name;
        state.picture = tim.request.picture;
        state.pictureHash = tim.request.pictureHash;
        state.width = tim.request.width;
        state.height = tim.request.height;
        state.bitsPerPixel = tim.request.bitsPerPixel;
        state.placement = tim.placement;
        states.push_back(state);
    }
    return states;
}

// Lays out the requests with 64 x 256 units reserved at 320,0, and checks that nothing was
// reported and that no request was dropped. The tests index the result by the request's position,
// not by its place in video memory.
std::vector<LaidTim> LayOut(const std::vector<TimRequest>& requests, const std::vector<TimState>& previous = {},
                            project::LayoutMode mode = project::LayoutMode::KeepPlaces) {
    project::LayoutSettings settings;
    settings.reserved = {{320, 0, 64, 256}};
    settings.mode = mode;
    base::Diagnostics diagnostics;
    std::vector<LaidTim> laid = project::LayOutTims(requests, previous, settings, diagnostics);
    // The message is built only when the check fails, so diagnostics[0] is read only when there is
    // one.
    EXPECT_TRUE(diagnostics.empty()) << diagnostics[0].message;
    EXPECT_EQ(laid.size(), requests.size());
    return laid;
}

std::string PlaceOf(const LaidTim& tim) {
    return std::to_string(tim.placement.image.x) + "," + std::to_string(tim.placement.image.y);
}

TEST(Layout, NamesEachImageAfterItsPictureOnce) {
    const std::vector<LaidTim> laid = LayOut({
        Request("/art/deck.png", 1, 16, 16, 4),
        Request("/other/Deck.png", 2, 16, 16, 4),  // the linker finds files ignoring letter case
        Request("/art/deck.png", 1, 16, 16, 8),    // the same picture at another depth
        Request("/art/my deck-1.png", 3, 16, 16, 4),
        Request("/art/my_deck_1.bmp", 4, 16, 16, 4),  // the same constant in the header
        Request("/art/.png", 5, 16, 16, 4),
    });
    std::vector<std::string> names;
    for (const LaidTim& tim : laid) names.push_back(tim.name);
    // Deck clashes with deck once letter case is ignored and takes _2, and the 8-bit deck takes
    // _3. The space in "my deck-1" becomes '_' while its '-' stays; my_deck_1 would then give the
    // same constant, so it takes _2. The name ".png" has no stem before the dot, so the dot itself
    // becomes '_'.
    EXPECT_EQ(names, (std::vector<std::string>{"deck.tim", "Deck_2.tim", "deck_3.tim", "my_deck-1.tim",
                                               "my_deck_1_2.tim", "_png.tim"}));
    // At 8 bits, 16 pixels take 8 units, against 4 units for the 4-bit images. The reserved area
    // ends at 320 + 64 = 384.
    EXPECT_EQ(PlaceOf(laid[2]), "384,0");  // the widest first, right of the reserved area
}

TEST(Layout, KeepsNamesAndPlacesOfWhatDidNotChange) {
    const std::vector<TimRequest> first{Request("/art/a.png", 1, 64, 64, 8), Request("/art/b.png", 2, 32, 32, 4),
                                        Request("/art/c.png", 3, 32, 32, 4)};
    const std::vector<LaidTim> before = LayOut(first);

    // b's picture changed, c's grew, d is new and in front of them all.
    const std::vector<TimRequest> second{Request("/art/d.png", 4, 128, 128, 16), first[0],
                                         Request("/art/b.png", 20, 32, 32, 4), Request("/art/c.png", 30, 64, 32, 4)};
    // The previous states are matched by picture, not by position: d now stands first, yet a, b
    // and c find their own records.
    const std::vector<LaidTim> after = LayOut(second, Recorded(before));
    EXPECT_EQ(after[0].name, "d.tim");
    EXPECT_EQ(after[0].origin, LaidOrigin::Placed);
    EXPECT_EQ(after[1].origin, LaidOrigin::Kept);
    EXPECT_EQ(PlaceOf(after[1]), PlaceOf(before[0]));
    // Only the hash differs, 20 against 2. The size is the same, so the new image fits the old
    // place and nothing else has to move.
    EXPECT_EQ(after[2].origin, LaidOrigin::Remade);
    EXPECT_EQ(after[2].name, "b.tim");
    EXPECT_EQ(PlaceOf(after[2]), PlaceOf(before[1]));
    // Its width went from 32 to 64 pixels, so the old place no longer serves; only the name is
    // carried over.
    EXPECT_EQ(after[3].origin, LaidOrigin::Placed);
    EXPECT_EQ(after[3].name, "c.tim");

    // Afresh, the names stay and the places are those of a first layout.
    const std::vector<LaidTim> afresh = LayOut(second, Recorded(after), project::LayoutMode::Afresh);
    // Laid out with no previous states, this gives the places to compare with. Its names aren't
    // compared, since the afresh layout takes those from the record.
    const std::vector<LaidTim> fresh = LayOut(second);
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_EQ(afresh[i].name, after[i].name);
        EXPECT_EQ(PlaceOf(afresh[i]), PlaceOf(fresh[i]));
        EXPECT_EQ(afresh[i].origin, LaidOrigin::Placed);
    }
}

TEST(Layout, SaysWhenTheImagesDoNotFit) {
    project::LayoutSettings settings;
    // This leaves columns 1000 to 1023: 24 x 512 = 12288 units. The image needs only 128 x 16 =
    // 2048, but at 16 bits a pixel is one unit, so it is 128 wide and can't fit in 24 columns.
    settings.placement.firstColumn = 1000;
    base::Diagnostics diagnostics;
    EXPECT_TRUE(project::LayOutTims({Request("/art/wide.png", 1, 128, 16, 16)}, {}, settings, diagnostics).empty());
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].message,
              "no room in video memory for wide.tim (from /art/wide.png) (128 x 16 units within one texture page): "
              "12288 units are free right of x 1000");
}

}  // namespace
