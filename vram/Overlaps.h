// Blocks of TIM images that share units of video memory: found here once
// for every command that lists them, and worded in the two ways those
// commands print them.
#pragma once

#include "consoleformats/VideoMemory.h"
#include "vram/NamedTim.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace vram {

// A block of a TIM image in video memory: tim is the image's place in a list.
enum class TimBlock { Palette, Image };
struct TimBlockArea {
    std::size_t tim = 0;
    TimBlock block = TimBlock::Image;
    consoleformats::VramRect rect;
};

// Two blocks that share units: of two images, or an image's palette and its
// pixels. first comes before second in the list, palettes before pixels;
// common is the units they share.
struct TimOverlap {
    TimBlockArea first;
    TimBlockArea second;
    consoleformats::VramRect common;
};

// Which overlaps FindOverlaps gives.
enum class OverlapListing {
    // Every pair of blocks that share a unit, an image's palette over its own
    // pixels and an image given twice included, by the first block and then
    // the second: what the map and the vram command show, and what the
    // export warns of among the TIM images it copies.
    EveryBlock,
    // For each image and each earlier one, the first of their blocks that
    // overlap (the later image's palette before its pixels, then the
    // earlier's), by the later image and then the earlier: what the checks
    // warn of. An image's own blocks, and a block loaded again at the same
    // place with the same units, spoil nothing and are left out.
    LaterOverwritesEarlier,
};
std::vector<TimOverlap> FindOverlaps(std::span<const NamedTim> tims, OverlapListing listing);

// The vram command's line, naming both blocks: "deck.tim's image (320,0,
// 32 x 32 units) and sail.tim's palette (320,16, 16 x 1 units) share 16 x 1
// units at 320,16".
std::string DescribeSharedUnits(std::span<const NamedTim> tims, const TimOverlap& overlap);

// The checks' warning, about the later image (overlap.second): "its palette
// block (256 x 1 units at 48, 500) overlaps the palette block (16 x 1 units
// at 48, 500) of a.tim in video memory: the console keeps what is loaded
// last".
std::string DescribeOverwrite(std::span<const NamedTim> tims, const TimOverlap& overlap);

}  // namespace vram
