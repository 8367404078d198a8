/*
 * Finds room in video memory for images and their palettes, using a map with one flag per unit.
 * Placing is greedy: palettes go first, then images from the tallest down, each taking the first
 * candidate that is free, and nothing placed is moved again. The keeping variant first settles the
 * earlier placements that may stay, then passes their areas on as taken and has only the remaining
 * images placed afresh. Failure shows as an error in the diagnostics together with an empty
 * result.
 */
#include "vram/Placement.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

namespace vram {
namespace {

using consoleformats::kPageHeight;
using consoleformats::kPageTexels;
using consoleformats::kPageWidth;
using consoleformats::kPaletteAlignment;
using consoleformats::kVramHeight;
using consoleformats::kVramWidth;
using consoleformats::PageReachOf;
using consoleformats::PaletteSize;
using consoleformats::UnitsForPixels;
using consoleformats::VramPoint;
using consoleformats::VramRect;

// Which units are taken, one flag each.
class Occupancy {
public:
    Occupancy() : m_taken(static_cast<std::size_t>(kVramWidth) * kVramHeight, 0) {}

    // Clips the rectangle to video memory, so an area that reaches outside marks only the units
    // that exist.
    void Take(const VramRect& rect) {
        for (int y = std::max(rect.y, 0); y < std::min(rect.Bottom(), kVramHeight); ++y) {
            for (int x = std::max(rect.x, 0); x < std::min(rect.Right(), kVramWidth); ++x) m_taken[Index(x, y)] = 1;
        }
    }
    // The bounds test must come first: the loops index the flags without clipping.
    bool Free(const VramRect& rect) const {
        if (!rect.InsideVram()) return false;
        for (int y = rect.y; y < rect.Bottom(); ++y) {
            for (int x = rect.x; x < rect.Right(); ++x) {
                if (m_taken[Index(x, y)] != 0) return false;
            }
        }
        return true;
    }
    std::size_t FreeUnits() const { return static_cast<std::size_t>(std::count(m_taken.begin(), m_taken.end(), 0)); }

private:
    // Rows follow one another: x 2, y 1 is flag 1026.
    static std::size_t Index(int x, int y) {
        return static_cast<std::size_t>(y) * kVramWidth + static_cast<std::size_t>(x);
    }

    std::vector<std::uint8_t> m_taken;
};

// The count covers the whole map, but PlaceImages marks everything left of firstColumn as taken at
// the start, so only units from there on remain in it.
std::string DescribeFreeUnits(const Occupancy& occupancy, int firstColumn) {
    return std::to_string(occupancy.FreeUnits()) + " units are free right of x " + std::to_string(firstColumn);
}

}  // namespace

// Gives one placement per request, at the same index, or an empty list after adding an error. An
// empty list of requests gives an empty list too, without an error.
std::vector<Placement> PlaceImages(const std::vector<PlacementRequest>& requests, const std::vector<VramRect>& taken,
                                   const PlacementSettings& settings, base::Diagnostics& diagnostics) {
    const auto refuse = [&diagnostics](std::string message) {
        diagnostics.push_back({base::Severity::Error, "", 0, std::move(message)});
        return std::vector<Placement>{};
    };
    std::vector<Placement> placements(requests.size());
    // The display area is kept free even when settings ask for less: a first column of 0 with a
    // display 320 wide gives 320.
    const int firstColumn = std::max(settings.firstColumn, settings.display.width);
    Occupancy occupancy;
    occupancy.Take({0, 0, firstColumn, kVramHeight});
    for (const VramRect& rect : taken) occupancy.Take(rect);

    // All sizes are checked before anything is placed. An image larger than a page would fail at
    // every candidate, and the message about room would hide the real reason.
    for (const PlacementRequest& request : requests) {
        if (request.widthPixels > kPageTexels || request.height > kPageTexels) {
            return refuse(request.name + " is " + std::to_string(request.widthPixels) + " x " +
                          std::to_string(request.height) +
                          " pixels: one texture page addresses at most 256 x 256; make the picture smaller");
        }
    }

    // Palettes first, in the bottom rows, so that images keep the tall
    // free columns.
    const int paletteStart = (firstColumn + kPaletteAlignment - 1) / kPaletteAlignment * kPaletteAlignment;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const int colours = PaletteSize(requests[i].bitsPerPixel);
        if (colours == 0) continue;
        bool placed = false;
        // Searches from the bottom row up and from left to right, so palettes gather in the lowest
        // rows that have a free run.
        for (int y = kVramHeight - 1; y >= 0 && !placed; --y) {
            // The start is already rounded up to a multiple of 16, so steps of 16 keep every x
            // aligned: a first column of 330 starts at 336.
            for (int x = paletteStart; x + colours <= kVramWidth && !placed; x += kPaletteAlignment) {
                const VramRect rect{x, y, colours, 1};
                if (!occupancy.Free(rect)) continue;
                occupancy.Take(rect);
                placements[i].palette = VramPoint{x, y};
                placed = true;
            }
        }
        if (!placed) {
            return refuse("no room in video memory for the palette of " + requests[i].name + " (" +
                          std::to_string(colours) +
                          " colours, at an x that is a multiple of 16): " + DescribeFreeUnits(occupancy, firstColumn));
        }
    }

    // Images, tallest and then widest first; candidates are the corners that
    // taken areas leave and the texture pages' origins.
    std::vector<std::size_t> order(requests.size());
    // Indices are sorted instead of the requests, so that placements stay in the caller's order.
    // The stable sort keeps images of equal size in that order too, which makes the result
    // repeatable.
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto units = [&requests](std::size_t i) {
        return UnitsForPixels(requests[i].widthPixels, requests[i].bitsPerPixel);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (requests[a].height != requests[b].height) return requests[a].height > requests[b].height;
        return units(a) > units(b);
    });
    // Sorted sets without duplicates: the search below takes rows from the top and, within each,
    // columns from the left.
    std::set<int> columns{firstColumn};
    std::set<int> rows{0, kPageHeight};
    // Rounding down may start left of the first column, hence the test: with 330 the loop starts
    // at 320, skips it and adds 384 next.
    for (int x = firstColumn / kPageWidth * kPageWidth; x < kVramWidth; x += kPageWidth) {
        if (x >= firstColumn) columns.insert(x);
    }
    // Only the right and bottom edges are added, since the next image can stand directly beside or
    // below an area. Edges at 1024 or 512 may get in; Free refuses them.
    const auto addEdges = [&](const VramRect& rect) {
        if (rect.Right() >= firstColumn) columns.insert(std::max(rect.Right(), firstColumn));
        rows.insert(rect.Bottom());
    };
    for (const VramRect& rect : taken) addEdges(rect);
    // Palettes are already marked as taken, so their edges have to be candidates as well before
    // the first image is tried.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const std::optional<VramPoint>& palette = placements[i].palette;
        if (palette) addEdges({palette->x, palette->y, PaletteSize(requests[i].bitsPerPixel), 1});
    }

    for (std::size_t i : order) {
        const PlacementRequest& request = requests[i];
        const int width = units(i);
        bool placed = false;
        for (auto row = rows.begin(); row != rows.end() && !placed; ++row) {
            for (auto column = columns.begin(); column != columns.end() && !placed; ++column) {
                const VramRect rect{*column, *row, width, request.height};
                // Page reach is checked before the map because it is simple arithmetic, while Free
                // may scan the whole rectangle. A 256-pixel-wide image fits only where its left
                // edge is at a page's origin.
                if (!PageReachOf(rect.x, rect.y, request.widthPixels, request.height, request.bitsPerPixel).Fits())
                    continue;
                if (!occupancy.Free(rect)) continue;
                occupancy.Take(rect);
                placements[i].image = VramPoint{rect.x, rect.y};
                // Adds to the sets while their iterators are in use. Inserting into a std::set
                // leaves iterators valid, and placed ends both loops right after.
                addEdges(rect);
                placed = true;
            }
        }
        // Many units can be free and an image still find no place, because it needs them as one
        // rectangle that its page can address.
        if (!placed) {
            return refuse("no room in video memory for " + request.name + " (" + std::to_string(width) + " x " +
                          std::to_string(request.height) +
                          " units within one texture page): " + DescribeFreeUnits(occupancy, firstColumn));
        }
    }
    return placements;
}

namespace {

// The units an image and its palette take at a placement; the palette's is
// empty without one.
struct PlacedAreas {
    VramRect image;
    VramRect palette;
};

PlacedAreas AreasOf(const PlacementRequest& request, const Placement& placement) {
    PlacedAreas areas;
    areas.image = {placement.image.x, placement.image.y, UnitsForPixels(request.widthPixels, request.bitsPerPixel),
                   request.height};
    // Without a palette the rectangle keeps its default of no size, which callers recognise with
    // Empty.
    if (placement.palette)
        areas.palette = {placement.palette->x, placement.palette->y, PaletteSize(request.bitsPerPixel), 1};
    return areas;
}

bool OverlapsAny(const VramRect& rect, const std::vector<VramRect>& taken) {
    return std::any_of(taken.begin(), taken.end(), [&rect](const VramRect& other) { return rect.Overlaps(other); });
}

// Whether the placement is one PlaceImages could have given, in the memory
// that taken leaves.
bool CanStand(const PlacementRequest& request, const Placement& placement, const std::vector<VramRect>& taken,
              int firstColumn) {
    const bool indexed = PaletteSize(request.bitsPerPixel) != 0;
    // A picture whose depth has changed between indexed and direct since the earlier placement
    // cannot keep it: the palette would be missing or left over.
    if (indexed != placement.palette.has_value()) return false;
    const PlacedAreas areas = AreasOf(request, placement);
    if (!areas.image.InsideVram() || areas.image.x < firstColumn || OverlapsAny(areas.image, taken)) return false;
    if (!PageReachOf(areas.image.x, areas.image.y, request.widthPixels, request.height, request.bitsPerPixel).Fits())
        return false;
    if (!indexed) return true;
    // The palette is also tested against its own image, which is not in taken yet.
    return areas.palette.InsideVram() && areas.palette.x >= firstColumn && areas.palette.x % kPaletteAlignment == 0 &&
           !areas.palette.Overlaps(areas.image) && !OverlapsAny(areas.palette, taken);
}

void TakeAreas(const PlacedAreas& areas, std::vector<VramRect>& taken) {
    taken.push_back(areas.image);
    if (!areas.palette.Empty()) taken.push_back(areas.palette);
}

}  // namespace

// Works in three passes that share taken: placements kept always, those kept where still free,
// then the rest through PlaceImages. Entry i of earlier belongs to request i. The first pass can
// only warn; an error comes from the last.
KeptPlacements PlaceImagesKeeping(const std::vector<PlacementRequest>& requests,
                                  const std::vector<EarlierPlacement>& earlier, std::span<const VramRect> reserved,
                                  const PlacementSettings& settings, base::Diagnostics& diagnostics) {
    const int firstColumn = std::max(settings.firstColumn, settings.display.width);
    KeptPlacements result;
    result.placements.resize(requests.size());
    result.origins.assign(requests.size(), PlacementOrigin::Placed);
    std::vector<VramRect> taken(reserved.begin(), reserved.end());
    const auto earlierOf = [&earlier](std::size_t i) -> const EarlierPlacement* {
        // The earlier list may be shorter than the requests; a missing entry and one without a
        // placement both mean there is nothing to keep.
        return i < earlier.size() && earlier[i].placement ? &earlier[i] : nullptr;
    };

    // Images that stand where their own files put them come first: nothing
    // moves them.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const EarlierPlacement* standing = earlierOf(i);
        if (standing == nullptr || standing->keeping != Keeping::Always) continue;
        const PlacedAreas areas = AreasOf(requests[i], *standing->placement);
        // Tested before the image's own areas are added, so it is compared only with reserved
        // areas and images settled before it. An overlap gives a warning, and the placement is
        // kept all the same.
        if (OverlapsAny(areas.image, taken) || (!areas.palette.Empty() && OverlapsAny(areas.palette, taken))) {
            diagnostics.push_back({base::Severity::Warning, "", 0,
                                   requests[i].name + " stands where its own file places it, at " +
                                       std::to_string(areas.image.x) + "," + std::to_string(areas.image.y) +
                                       ", over a reserved area or another image that stands so: the console keeps "
                                       "what is loaded last"});
        }
        TakeAreas(areas, taken);
        result.placements[i] = *standing->placement;
        result.origins[i] = PlacementOrigin::Kept;
    }
    // Runs after the whole first pass, so that an image that may move cannot claim units of a
    // fixed image further down the list. Of two such images wanting the same units, the one
    // earlier in the list keeps them.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const EarlierPlacement* standing = earlierOf(i);
        if (standing == nullptr || standing->keeping != Keeping::WhereFree) continue;
        // A refused image stays marked Placed, which sends it to the last pass for a new place.
        if (!CanStand(requests[i], *standing->placement, taken, firstColumn)) continue;
        TakeAreas(AreasOf(requests[i], *standing->placement), taken);
        result.placements[i] = *standing->placement;
        result.origins[i] = PlacementOrigin::Kept;
    }

    std::vector<PlacementRequest> fresh;
    std::vector<std::size_t> freshIndex;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (result.origins[i] == PlacementOrigin::Kept) continue;
        fresh.push_back(requests[i]);
        // Remembers where each fresh request came from: with three requests and the middle one
        // kept, this holds 0 and 2, and the second fresh placement goes back to index 2.
        freshIndex.push_back(i);
    }
    // Must return here: PlaceImages gives an empty list for no requests, which the test below
    // would take for a failure.
    if (fresh.empty()) return result;
    const std::vector<Placement> placed = PlaceImages(fresh, taken, settings, diagnostics);
    // One image without room discards the whole result, kept placements included; the reason is in
    // diagnostics.
    if (placed.empty()) return {};
    for (std::size_t j = 0; j < placed.size(); ++j) result.placements[freshIndex[j]] = placed[j];
    return result;
}

}  // namespace vram
