/*
 * Reports what the console would draw wrongly from a TMD model and its TIM images, as diagnostics.
 * CheckTmdInput first looks at the images by themselves, for blocks that pass the edge of video
 * memory or overwrite one another, then hands each object to CheckObject. That one decodes the
 * primitives, asks TextureFault about the textured ones and folds equal findings into one line.
 * Positions are compared in texels of the pixel mode rather than in 16-bit units. The count of
 * textured primitives runs through all objects and decides the closing warning.
 */
#include "check/TmdChecker.h"

#include "base/Text.h"
#include "check/RsdChecker.h"
#include "vram/Overlaps.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace check {
namespace {

using base::Hex16;
using base::Plural;
using consoleformats::TexturePage;

// The index is the page's mode number, so the order of the names matters.
constexpr const char* kModeNames[] = {"4-bit", "8-bit", "16-bit", "reserved"};

// A texel of video memory, counted in texels of the page's pixel mode from
// the left edge of video memory.
struct VramTexel {
    // The page's x counts units and is multiplied up first: u = 5 on a 4-bit page at unit 320 is
    // column 320 * 4 + 5 = 1285.
    int column = 0;
    int row = 0;
};

// The texels that a textured primitive's corners name, and for a sprite
// the far corner of its rectangle too.
std::vector<VramTexel> SampledTexels(const consoleformats::TmdPacket& packet, const TexturePage& page, bool sprite) {
    const int perUnit = consoleformats::TexelsPerUnit(page.PixelMode());
    std::vector<VramTexel> texels;
    for (int k = 0; k < packet.corners; ++k) texels.push_back({page.x * perUnit + packet.u[k], page.y + packet.v[k]});
    // The far corner is inclusive, hence the - 1, and is held to 255, the last coordinate in a
    // page: u = 250 with width 16 would be 265 and becomes 255. A sprite without a positive size
    // adds no corner.
    if (sprite && packet.spriteWidth > 0 && packet.spriteHeight > 0) {
        const int u = std::min(255, packet.u[0] + packet.spriteWidth - 1);
        const int v = std::min(255, packet.v[0] + packet.spriteHeight - 1);
        texels.push_back({page.x * perUnit + u, page.y + v});
    }
    return texels;
}

// Ordered from best to worst, because TextureFault picks the best image with std::min.
enum class Reach { Inside, OnePastTheEdge, Outside };

// Whether the texels lie in the TIM image: one column past its right edge
// or one row below it is what a texture coordinate equal to the image's
// width or height names.
Reach ReachOf(const std::vector<VramTexel>& texels, const consoleformats::TimFile& tim) {
    // Both sides must count texels of the same size, so the caller passes only images of the
    // page's own pixel mode. A 4-bit image 16 units wide at unit 320 has left = 1280 and right =
    // 1344: column 1343 is inside, 1344 is one past the edge and 1345 is outside.
    const consoleformats::VramRect area = consoleformats::TimImageRect(tim);
    const int perUnit = consoleformats::TexelsPerUnit(tim.mode);
    const int left = area.x * perUnit;
    const int right = (area.x + area.width) * perUnit;  // one past
    const int top = area.y;
    const int bottom = area.y + area.height;
    Reach reach = Reach::Inside;
    for (const VramTexel& texel : texels) {
        if (texel.column < left || texel.column > right || texel.row < top || texel.row > bottom) {
            // One texel outside settles the answer, while one on the edge does not end the loop,
            // since a later texel may still lie outside.
            return Reach::Outside;
        }
        if (texel.column == right || texel.row == bottom) reach = Reach::OnePastTheEdge;
    }
    return reach;
}

// CheckObject uses the message as the key under which equal faults are counted, so it must not
// name the primitive.
struct TextureFinding {
    base::Severity severity = base::Severity::Error;
    std::string message;  // empty: nothing to report
};

// What is wrong with a textured primitive's TPage or CBA against the
// images: nothing when an image of its pixel mode holds every texel it
// names and, for an indexed mode, an image's palette block holds its palette.
TextureFinding TextureFault(const consoleformats::TmdPacket& packet, bool sprite, const std::vector<GivenTim>& tims) {
    const TexturePage page = consoleformats::TexturePageOf(packet.tpage);
    // The reserved mode leaves first, since the steps below need a mode that an image can match.
    if (page.mode == 3)
        return {base::Severity::Error, "TPage " + Hex16(packet.tpage) + " names the reserved pixel mode 3"};
    const std::vector<VramTexel> texels = SampledTexels(packet, page, sprite);
    // Starts at the worst value, so that no image of the right mode means Outside. Each image is
    // judged alone: texels spread over two neighbouring images lie outside both.
    Reach best = Reach::Outside;
    for (const GivenTim& tim : tims) {
        if (static_cast<int>(tim.file.mode) != page.mode) continue;
        best = std::min(best, ReachOf(texels, tim.file));
    }
    if (best == Reach::Outside) {
        return {base::Severity::Error, "its texels (TPage " + Hex16(packet.tpage) + ": the " + kModeNames[page.mode] +
                                           " page at " + std::to_string(page.x) + ", " + std::to_string(page.y) +
                                           ") lie in no given " + kModeNames[page.mode] + " TIM image"};
    }
    // Mode 2 holds its colours directly and has no palette to look for. The other two need a row
    // of 16 or 256 colours, one unit each.
    if (page.mode != 2) {
        const consoleformats::VramRect palette = consoleformats::PaletteOf(packet.cba, page.mode == 0 ? 16 : 256);
        // The palette may belong to another image than the one with the texels. Testing the two
        // ends is enough, because a rectangle that holds both holds the row between them: 16
        // colours at x = 320 test 320 and 335.
        const bool paletteFound = std::any_of(tims.begin(), tims.end(), [&](const GivenTim& tim) {
            const consoleformats::VramRect area = consoleformats::TimPaletteRect(tim.file);
            return area.Contains(palette.x, palette.y) && area.Contains(palette.x + palette.width - 1, palette.y);
        });
        if (!paletteFound) {
            return {base::Severity::Error, "its palette (CBA " + Hex16(packet.cba) + ": " +
                                               std::to_string(palette.width) + " colours at " +
                                               std::to_string(palette.x) + ", " + std::to_string(palette.y) +
                                               ") lies in no given TIM image's palette"};
        }
    }
    // Comes after the palette test, so that this warning does not hide an error.
    if (best == Reach::OnePastTheEdge) {
        return {base::Severity::Warning,
                "its texture coordinates name the texel one past its TIM image's right or bottom edge (a coordinate "
                "equal to the image's width or height), so the console samples what lies beside the image; "
                "'kestrix link' moves such coordinates onto the last texel"};
    }
    return {};
}

struct Fault {
    base::Severity severity = base::Severity::Error;
    std::size_t count = 0;
    std::size_t firstPrimitive = 0;
};

// Adds to textured without resetting it, since the caller sums over the objects.
void CheckObject(const TmdInput& input, std::size_t index, base::Diagnostics& diagnostics, std::size_t& textured) {
    const consoleformats::TmdObject& object = input.model.objects[index];
    const std::string where = "object " + std::to_string(index) + ": ";
    // One finding for each distinct fault, with the first primitive that has it.
    std::map<std::string, Fault> faults;
    std::size_t polygons = 0;
    std::size_t lines = 0;
    std::size_t sprites = 0;
    for (std::size_t p = 0; p < object.primitives.size(); ++p) {
        const consoleformats::TmdPrimitive& primitive = object.primitives[p];
        const std::uint8_t kind = primitive.mode & consoleformats::kTmdModeKindMask;
        polygons += kind == consoleformats::kTmdModePolygon ? 1 : 0;
        lines += kind == consoleformats::kTmdModeLine ? 1 : 0;
        sprites += kind == consoleformats::kTmdModeSprite ? 1 : 0;
        consoleformats::TmdPacket packet;
        // A primitive that does not decode, or has no texture, still counts towards its kind
        // above.
        if (!consoleformats::DecodeTmdPacket(primitive, packet) || !packet.textured) continue;
        // Counted before the test for images, because the caller's warning is about the very case
        // where there are none.
        ++textured;
        if (input.tims.empty()) continue;
        const TextureFinding finding = TextureFault(packet, kind == consoleformats::kTmdModeSprite, input.tims);
        if (finding.message.empty()) continue;
        // The first use of a message creates an entry with count 0, which the test below takes as
        // the sign to note the primitive.
        Fault& entry = faults[finding.message];
        entry.severity = finding.severity;
        if (entry.count++ == 0) entry.firstPrimitive = p;
    }
    // The map is sorted by message text, so the findings are put back into the order of the model.
    // A primitive has at most one finding, so no two entries share a first primitive.
    std::vector<std::pair<std::string, Fault>> ordered(faults.begin(), faults.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second.firstPrimitive < b.second.firstPrimitive; });
    for (const auto& [fault, entry] : ordered) {
        std::string who = "primitive " + std::to_string(entry.firstPrimitive);
        // The named primitive is left out of the number: a count of 3 starting at primitive 7 is 7
        // and 2 others.
        if (entry.count > 1) who += " and " + Plural(entry.count - 1, "other", "others");
        diagnostics.push_back({entry.severity, input.path, 0, where + who + ": " + fault});
    }
    if (polygons > consoleformats::kTmdPolygonLimit) {
        diagnostics.push_back({base::Severity::Warning, input.path, 0,
                               where + Plural(polygons, "polygon", "polygons") +
                                   ": the library guarantees no more than " +
                                   std::to_string(consoleformats::kTmdPolygonLimit) + " per model"});
    }
    for (const auto& [count, what] : {std::pair{lines, "line"}, std::pair{sprites, "sprite"}}) {
        if (count == 0) continue;
        diagnostics.push_back({base::Severity::Warning, input.path, 0,
                               where + std::to_string(count) + " " + what + (count == 1 ? "" : "s") +
                                   ": the library of the console's hobbyist edition does not draw " + what +
                                   "s from a model"});
    }
}

}  // namespace

void CheckTmdInput(const TmdInput& input, base::Diagnostics& diagnostics) {
    // ReadTmdInput has already reported why the model could not be read.
    if (!input.read) return;
    for (const GivenTim& tim : input.tims) {
        const consoleformats::VramRect area = consoleformats::TimImageRect(tim.file);
        if (!area.InsideVram()) {
            diagnostics.push_back({base::Severity::Warning, tim.path, 0,
                                   "the image block at " + std::to_string(area.x) + ", " + std::to_string(area.y) +
                                       " passes the edge of video memory (1024 x 512 units)"});
        }
    }
    // Built in the order of input.tims, so that an image index in an overlap is valid for both
    // lists. The entries point into input, which outlives them.
    std::vector<vram::NamedTim> named;
    for (const GivenTim& tim : input.tims) named.push_back({tim.path, &tim.file});
    for (const vram::TimOverlap& overlap : vram::FindOverlaps(named, vram::OverlapListing::LaterOverwritesEarlier)) {
        diagnostics.push_back(
            {base::Severity::Warning, input.tims[overlap.second.tim].path, 0, vram::DescribeOverwrite(named, overlap)});
    }
    std::size_t textured = 0;
    for (std::size_t o = 0; o < input.model.objects.size(); ++o) CheckObject(input, o, diagnostics, textured);
    if (textured > 0 && input.tims.empty()) {
        diagnostics.push_back({base::Severity::Warning, input.path, 0,
                               Plural(textured, "textured primitive", "textured primitives") +
                                   " not checked: give the model's TIM images with --tim"});
    }
}

}  // namespace check
