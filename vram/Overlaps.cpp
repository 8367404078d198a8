/*
 * Compares the palette and image rectangles of a list of TIM images pair by pair, and words the
 * overlaps found. The list of all overlapping block pairs is the base; the other listing filters
 * it down to one overlap for each pair of images. Overlaps refer to images by index, so the
 * describing functions must be given the same list that was searched.
 */
#include "vram/Overlaps.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vram {
namespace {

using consoleformats::TimFile;
using consoleformats::VramRect;

// The blocks of an image that hold units, the palette first.
std::vector<TimBlockArea> TimBlockAreas(std::size_t tim, const TimFile& file) {
    std::vector<TimBlockArea> areas;
    for (const TimBlockArea& area : {TimBlockArea{tim, TimBlock::Palette, consoleformats::TimPaletteRect(file)},
                                     TimBlockArea{tim, TimBlock::Image, consoleformats::TimImageRect(file)}}) {
        // An image without a palette contributes no palette area, so later steps need not test for
        // one.
        if (!area.rect.Empty()) areas.push_back(area);
    }
    return areas;
}

// Every pair of blocks that share a unit, in the order of the blocks.
std::vector<TimOverlap> EveryBlockOverlap(std::span<const NamedTim> tims) {
    std::vector<TimBlockArea> areas;
    for (std::size_t i = 0; i < tims.size(); ++i) {
        const std::vector<TimBlockArea> own = TimBlockAreas(i, *tims[i].file);
        areas.insert(areas.end(), own.begin(), own.end());
    }
    std::vector<TimOverlap> overlaps;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // Starting after i gives each pair once and keeps first ahead of second in list order,
        // which the later-over-earlier filter relies on.
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            const VramRect& a = areas[i].rect;
            const VramRect& b = areas[j].rect;
            if (!a.Overlaps(b)) continue;
            // The shared part runs from the larger of the left and top edges to the smaller of the
            // right and bottom ones. For 32 x 32 at 320,0 and 16 x 1 at 320,16 it is 16 x 1 at
            // 320,16.
            const int x = std::max(a.x, b.x);
            const int y = std::max(a.y, b.y);
            overlaps.push_back(
                {areas[i], areas[j], {x, y, std::min(a.Right(), b.Right()) - x, std::min(a.Bottom(), b.Bottom()) - y}});
        }
    }
    return overlaps;
}

const std::vector<std::uint16_t>& UnitsOf(std::span<const NamedTim> tims, const TimBlockArea& area) {
    const TimFile& file = *tims[area.tim].file;
    return area.block == TimBlock::Palette ? file.palette : file.image;
}

// The same units at the same place: loading the block again changes nothing.
bool LoadedAgain(std::span<const NamedTim> tims, const TimOverlap& overlap) {
    // The shape is compared as well as the units, because 16 x 2 and 32 x 1 hold equally many
    // units but put them in different places.
    const VramRect& a = overlap.second.rect;
    const VramRect& b = overlap.first.rect;
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           UnitsOf(tims, overlap.second) == UnitsOf(tims, overlap.first);
}

std::vector<TimOverlap> LaterOverEarlier(std::span<const NamedTim> tims) {
    // By the later image and the earlier, the first of their blocks that
    // overlap: the later image's palette before its pixels.
    std::map<std::pair<std::size_t, std::size_t>, TimOverlap> firsts;
    // Palette is declared before Image in TimBlock and so compares smaller; the later image's
    // block decides first, the earlier image's block breaks ties.
    const auto order = [](const TimOverlap& o) { return std::pair{o.second.block, o.first.block}; };
    for (const TimOverlap& overlap : EveryBlockOverlap(tims)) {
        // The test is for each pair of blocks, so two images that load the same palette are still
        // listed when their pixels overlap.
        if (overlap.first.tim == overlap.second.tim || LoadedAgain(tims, overlap)) continue;
        const auto key = std::pair{overlap.second.tim, overlap.first.tim};
        const auto found = firsts.find(key);
        if (found == firsts.end() || order(overlap) < order(found->second)) firsts[key] = overlap;
    }
    std::vector<TimOverlap> overlaps;
    // The map's key order gives the result its order: by later image, then by earlier.
    for (const auto& [key, overlap] : firsts) overlaps.push_back(overlap);
    return overlaps;
}

std::string Point(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

const char* BlockName(TimBlock block) {
    return block == TimBlock::Palette ? "palette" : "image";
}

}  // namespace

std::vector<TimOverlap> FindOverlaps(std::span<const NamedTim> tims, OverlapListing listing) {
    return listing == OverlapListing::EveryBlock ? EveryBlockOverlap(tims) : LaterOverEarlier(tims);
}

std::string DescribeSharedUnits(std::span<const NamedTim> tims, const TimOverlap& overlap) {
    const auto area = [&tims](const TimBlockArea& a) {
        return tims[a.tim].name + "'s " + BlockName(a.block) + " (" + Point(a.rect.x, a.rect.y) + ", " +
               std::to_string(a.rect.width) + " x " + std::to_string(a.rect.height) + " units)";
    };
    const VramRect& common = overlap.common;
    return area(overlap.first) + " and " + area(overlap.second) + " share " + std::to_string(common.width) + " x " +
           std::to_string(common.height) + " units at " + Point(common.x, common.y);
}

// The text starts with "its" and names only the earlier image, so the caller has to say which
// later image it is about.
std::string DescribeOverwrite(std::span<const NamedTim> tims, const TimOverlap& overlap) {
    const auto block = [](const TimBlockArea& a) {
        return std::string(BlockName(a.block)) + " block (" + std::to_string(a.rect.width) + " x " +
               std::to_string(a.rect.height) + " units at " + std::to_string(a.rect.x) + ", " +
               std::to_string(a.rect.y) + ")";
    };
    return "its " + block(overlap.second) + " overlaps the " + block(overlap.first) + " of " +
           tims[overlap.first.tim].name + " in video memory: the console keeps what is loaded last";
}

}  // namespace vram
