// Where TIM blocks overlap in video memory: every pair of blocks for the
// map, one warning per pair of images for the checks, and both wordings.
#include "vram/Overlaps.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using consoleformats::TimFile;
using consoleformats::VramRect;
using vram::NamedTim;
using vram::OverlapListing;
using vram::TimBlock;
using vram::TimOverlap;

// A TIM image with its blocks at the places given, every unit holding value.
TimFile Tim(VramRect image, VramRect palette, std::uint16_t value = 1) {
    TimFile tim;
    tim.imageBlock.x = static_cast<std::uint16_t>(image.x);
    tim.imageBlock.y = static_cast<std::uint16_t>(image.y);
    tim.imageBlock.width = static_cast<std::uint16_t>(image.width);
    tim.imageBlock.height = static_cast<std::uint16_t>(image.height);
    tim.image.assign(static_cast<std::size_t>(std::max(0, image.width * image.height)), value);
    tim.hasPalette = !palette.Empty();
    tim.paletteBlock.x = static_cast<std::uint16_t>(palette.x);
    tim.paletteBlock.y = static_cast<std::uint16_t>(palette.y);
    tim.paletteBlock.width = static_cast<std::uint16_t>(palette.width);
    tim.paletteBlock.height = static_cast<std::uint16_t>(palette.height);
    tim.palette.assign(static_cast<std::size_t>(std::max(0, palette.width * palette.height)), 7);
    return tim;
}

std::vector<NamedTim> Named(const std::vector<TimFile>& files, const std::vector<std::string>& names) {
    std::vector<NamedTim> tims;
    for (std::size_t i = 0; i < files.size(); ++i) tims.push_back({names[i], &files[i]});
    return tims;
}

constexpr int kPalette = static_cast<int>(TimBlock::Palette);
constexpr int kImage = static_cast<int>(TimBlock::Image);

// The first block's image and kind, then the second's.
std::vector<std::array<int, 4>> Pairs(const std::vector<TimOverlap>& overlaps) {
    std::vector<std::array<int, 4>> pairs;
    for (const TimOverlap& o : overlaps) {
        pairs.push_back({static_cast<int>(o.first.tim), static_cast<int>(o.first.block), static_cast<int>(o.second.tim),
                         static_cast<int>(o.second.block)});
    }
    return pairs;
}

// Every pair of blocks that share a unit, in list order, palettes first;
// an image and its own palette too; empty blocks and mere neighbours never.
TEST(FindOverlaps, EveryBlockForTheMap) {
    const std::vector<TimFile> files = {
        Tim({320, 0, 32, 32}, {0, 480, 256, 1}),  // 0
        Tim({352, 0, 8, 32}, {0, 481, 16, 1}),    // 1: beside 0, its palette in the next row
        Tim({340, 16, 8, 8}, {0, 480, 16, 1}),    // 2: inside 0's image, its palette on 0's
        Tim({400, 0, 4, 4}, {400, 2, 16, 1}),     // 3: its palette over its own pixels
        Tim({0, 0, 0, 10}, {}),                   // 4: no units at all
    };
    const std::vector<NamedTim> tims = Named(files, {"a", "b", "c", "d", "e"});
    const std::vector<TimOverlap> overlaps = vram::FindOverlaps(tims, OverlapListing::EveryBlock);
    EXPECT_EQ(Pairs(overlaps), (std::vector<std::array<int, 4>>{
                                   {0, kPalette, 2, kPalette}, {0, kImage, 2, kImage}, {3, kPalette, 3, kImage}}));
    ASSERT_EQ(overlaps.size(), 3u);
    const VramRect& common = overlaps[2].common;
    EXPECT_EQ((std::array{common.x, common.y, common.width, common.height}), (std::array{400, 2, 4, 1}));

    // A file given twice overlaps itself block by block.
    const std::vector<TimFile> same = {files[0], files[0]};
    const std::vector<NamedTim> twice = Named(same, {"a", "a"});
    EXPECT_EQ(Pairs(vram::FindOverlaps(twice, OverlapListing::EveryBlock)),
              (std::vector<std::array<int, 4>>{{0, kPalette, 1, kPalette}, {0, kImage, 1, kImage}}));
}

// One overlap for each later image and each earlier one that it spoils,
// its palette's before its pixels'; an image loaded again unchanged and an
// image's own blocks spoil nothing.
TEST(FindOverlaps, LaterOverwritesEarlierForTheChecks) {
    const std::vector<TimFile> files = {
        Tim({320, 0, 16, 16}, {0, 480, 16, 1}),     // 0
        Tim({320, 0, 16, 16}, {0, 480, 16, 1}),     // 1: 0 again
        Tim({320, 0, 16, 16}, {0, 480, 16, 1}, 2),  // 2: 0's places and palette, other pixels
        Tim({330, 4, 8, 8}, {320, 8, 16, 1}),       // 3: palette and pixels over 0's pixels and each other
    };
    const std::vector<NamedTim> tims = Named(files, {"a.tim", "again.tim", "changed.tim", "over.tim"});
    const std::vector<TimOverlap> overlaps = vram::FindOverlaps(tims, OverlapListing::LaterOverwritesEarlier);
    EXPECT_EQ(Pairs(overlaps), (std::vector<std::array<int, 4>>{{0, kImage, 2, kImage},
                                                                {1, kImage, 2, kImage},
                                                                {0, kImage, 3, kPalette},
                                                                {1, kImage, 3, kPalette},
                                                                {2, kImage, 3, kPalette}}));

    // The checks speak of the later image; the map's list names both.
    ASSERT_EQ(overlaps.size(), 5u);
    EXPECT_EQ(vram::DescribeOverwrite(tims, overlaps[2]),
              "its palette block (16 x 1 units at 320, 8) overlaps the image block (16 x 16 units at 320, 0) of "
              "a.tim in video memory: the console keeps what is loaded last");
    EXPECT_EQ(vram::DescribeSharedUnits(tims, overlaps[2]),
              "a.tim's image (320,0, 16 x 16 units) and over.tim's palette (320,8, 16 x 1 units) share 16 x 1 units "
              "at 320,8");
}

}  // namespace
