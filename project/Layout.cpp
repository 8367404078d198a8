/*
 * Pairs each requested TIM image with at most one image of the last build, settles its file name,
 * and lets vram::PlaceImagesKeeping find the places around those to be kept. The working vectors
 * run parallel to the requests, so index i means the same image in each of them; only the claimed
 * flags follow the previous images. The pairing comes first, because the name, the place offered
 * and the reported origin depend on it.
 */
#include "project/Layout.h"

#include "project/ProjectFile.h"

#include <filesystem>
#include <set>

namespace project {
namespace {

bool SamePoint(const consoleformats::VramPoint& a, const consoleformats::VramPoint& b) {
    return a.x == b.x && a.y == b.y;
}

bool SamePlacement(const vram::Placement& a, const vram::Placement& b) {
    if (!SamePoint(a.image, b.image) || a.palette.has_value() != b.palette.has_value()) return false;
    // The check above leaves both with a palette or both without, so reading b's is sound once a
    // has one.
    return !a.palette || SamePoint(*a.palette, *b.palette);
}

bool SameFixedPlace(const std::optional<vram::Placement>& a, const std::optional<vram::Placement>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || SamePlacement(*a, *b);
}

// The picture's path is not compared, so a picture renamed with the same bytes, size and depth
// still finds its image. A copied image matches only a copied one at the same place; for the
// others the place is left out, since it is not chosen yet.
bool SameImage(const TimRequest& request, const TimState& tim) {
    if (request.fixed.has_value() != tim.fixed) return false;
    if (request.fixed && !SamePlacement(*request.fixed, tim.placement)) return false;
    return request.pictureHash == tim.pictureHash && request.width == tim.width && request.height == tim.height &&
           request.bitsPerPixel == tim.bitsPerPixel;
}

// The file name's stem of the picture, as a name of the output folder's
// files: letters, digits, '-' and '_'; anything else becomes '_'.
std::string StemOf(const std::string& picture) {
    std::string stem = std::filesystem::path(picture).stem().string();
    for (char& c : stem) {
        // '_' is not in the test, as replacing it with itself changes nothing. "my deck.png" gives
        // "my_deck".
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!kept) c = '_';
    }
    return stem.empty() ? "image" : stem;
}

}  // namespace

bool SameImage(const TimRequest& request, const TimNeed& need) {
    return request.pictureHash == need.pictureHash && request.width == need.width && request.height == need.height &&
           request.bitsPerPixel == need.bitsPerPixel && SameFixedPlace(request.fixed, need.fixed);
}

std::vector<LaidTim> LayOutTims(const std::vector<TimRequest>& requests, const std::vector<TimState>& previous,
                                const LayoutSettings& settings, base::Diagnostics& diagnostics) {
    std::vector<LaidTim> laid(requests.size());
    std::vector<const TimState*> earlier(requests.size(), nullptr);
    // An image of the last build goes to one request only; otherwise two images would inherit the
    // same file name.
    std::vector<bool> claimed(previous.size(), false);
    std::vector<bool> sameImage(requests.size(), false);
    for (std::size_t i = 0; i < requests.size(); ++i) laid[i].request = requests[i];

    // The same image first, then the same picture.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        for (std::size_t p = 0; p < previous.size() && earlier[i] == nullptr; ++p) {
            if (claimed[p] || !SameImage(requests[i], previous[p])) continue;
            claimed[p] = true;
            earlier[i] = &previous[p];
            sameImage[i] = true;
        }
    }
    // A pass of its own, after all exact matches are claimed. Say the last build made a picture at
    // 8 bits, and it is now wanted at 16 and at 8, in that order: in a single pass the 16-bit
    // request would take the old image by its path, and the unchanged 8-bit one would lose its
    // name and place.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        for (std::size_t p = 0; p < previous.size() && earlier[i] == nullptr; ++p) {
            if (claimed[p] || previous[p].picture != requests[i].picture) continue;
            claimed[p] = true;
            earlier[i] = &previous[p];
        }
    }

    std::set<std::string> names;  // as identifiers: letter case and '-' against '_' ignored
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (earlier[i] == nullptr) continue;
        laid[i].name = earlier[i]->name;
        names.insert(IdentifierOf(laid[i].name));
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (earlier[i] != nullptr) continue;
        const std::string stem = StemOf(requests[i].picture);
        std::string name = stem;
        for (int suffix = 2; names.count(IdentifierOf(name)) != 0; ++suffix) name = stem + "_" + std::to_string(suffix);
        names.insert(IdentifierOf(name));
        laid[i].name = name + ".tim";
    }

    std::vector<vram::PlacementRequest> placing;
    std::vector<vram::EarlierPlacement> places(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const TimRequest& request = requests[i];
        // Added before any continue, so that the list keeps one entry per request, in their order.
        placing.push_back(
            {laid[i].name + " (from " + request.shown + ")", request.width, request.height, request.bitsPerPixel});
        // Set whatever the layout mode, so laying out afresh does not move a copied image.
        if (request.fixed) {
            places[i] = {request.fixed, vram::Keeping::Always};
            continue;
        }
        const TimState* before = earlier[i];
        // An old place is offered only to an image that covers the same area: 64 pixels take 16
        // columns of video memory at 4 bits but 32 at 8 bits. The place of an image that was
        // copied last time came from its own header, and is not offered either.
        const bool sameShape = before != nullptr && !before->fixed && before->width == request.width &&
                               before->height == request.height && before->bitsPerPixel == request.bitsPerPixel;
        if (sameShape && settings.mode == LayoutMode::KeepPlaces)
            places[i] = {before->placement, vram::Keeping::WhereFree};
    }
    const vram::KeptPlacements kept =
        vram::PlaceImagesKeeping(placing, places, settings.reserved, settings.placement, diagnostics);
    // Must come before the loop, which reads a placement for every request. With no requests, an
    // empty result is not a failure.
    if (kept.placements.empty() && !requests.empty()) return {};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        laid[i].placement = kept.placements[i];
        // A copied image that is new to the project has a place given in advance but no earlier
        // image, so it counts as placed.
        if (kept.origins[i] == vram::PlacementOrigin::Placed || earlier[i] == nullptr) {
            laid[i].origin = LaidOrigin::Placed;
        } else {
            laid[i].origin = sameImage[i] ? LaidOrigin::Kept : LaidOrigin::Remade;
        }
    }
    return laid;
}

}  // namespace project
