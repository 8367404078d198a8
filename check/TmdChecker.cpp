#include "TmdChecker.h"

#include "RsdChecker.h"
#include "Vram.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace check {
namespace {

std::string Hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

constexpr const char* kModeNames[] = {"4-bit", "8-bit", "16-bit", "reserved"};

// The units of video memory that a textured primitive's corners sample, and
// for a sprite the far corner of its rectangle too.
std::vector<std::pair<int, int>> SampledUnits(const consoleformats::TmdPacket& packet, const TexturePage& page,
                                              bool sprite) {
    std::vector<std::pair<int, int>> units;
    for (int k = 0; k < packet.corners; ++k) {
        units.emplace_back(TexelUnitX(page, packet.u[k]), page.y + packet.v[k]);
    }
    if (sprite && packet.spriteWidth > 0 && packet.spriteHeight > 0) {
        const int u = std::min(255, packet.u[0] + packet.spriteWidth - 1);
        const int v = std::min(255, packet.v[0] + packet.spriteHeight - 1);
        units.emplace_back(TexelUnitX(page, u), page.y + v);
    }
    return units;
}

// The fault of a textured primitive's TPage or CBA against the images, or
// empty when an image of its pixel mode holds every texel it samples and,
// for an indexed mode, an image's palette block holds its palette.
std::string TextureFault(const consoleformats::TmdPacket& packet, bool sprite, const std::vector<GivenTim>& tims) {
    const TexturePage page = TexturePageOf(packet.tpage);
    if (page.mode == 3) return "TPage " + Hex4(packet.tpage) + " names the reserved pixel mode 3";
    const std::vector<std::pair<int, int>> units = SampledUnits(packet, page, sprite);
    const bool imageFound = std::any_of(tims.begin(), tims.end(), [&](const GivenTim& tim) {
        const VramArea area = ImageArea(tim.file);
        return static_cast<int>(tim.file.mode) == page.mode &&
               std::all_of(units.begin(), units.end(),
                           [&](const std::pair<int, int>& unit) { return area.Contains(unit.first, unit.second); });
    });
    if (!imageFound) {
        return "its texels (TPage " + Hex4(packet.tpage) + ": the " + kModeNames[page.mode] + " page at " +
               std::to_string(page.x) + ", " + std::to_string(page.y) + ") lie in no given " + kModeNames[page.mode] +
               " TIM image";
    }
    if (page.mode == 2) return {};
    const VramArea palette = PaletteOf(packet.cba, page.mode == 0 ? 16 : 256);
    const bool paletteFound = std::any_of(tims.begin(), tims.end(), [&](const GivenTim& tim) {
        const VramArea area = PaletteArea(tim.file);
        return area.Contains(palette.x, palette.y) && area.Contains(palette.x + palette.width - 1, palette.y);
    });
    if (!paletteFound) {
        return "its palette (CBA " + Hex4(packet.cba) + ": " + std::to_string(palette.width) + " colours at " +
               std::to_string(palette.x) + ", " + std::to_string(palette.y) + ") lies in no given TIM image's palette";
    }
    return {};
}

struct Fault {
    std::size_t count = 0;
    std::size_t firstPrimitive = 0;
};

void CheckObject(const TmdInput& input, std::size_t index, Diagnostics& diagnostics, std::size_t& textured) {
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
        if (!consoleformats::DecodeTmdPacket(primitive, packet) || !packet.textured) continue;
        ++textured;
        if (input.tims.empty()) continue;
        const std::string fault = TextureFault(packet, kind == consoleformats::kTmdModeSprite, input.tims);
        if (fault.empty()) continue;
        Fault& entry = faults[fault];
        if (entry.count++ == 0) entry.firstPrimitive = p;
    }
    std::vector<std::pair<std::string, Fault>> ordered(faults.begin(), faults.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second.firstPrimitive < b.second.firstPrimitive; });
    for (const auto& [fault, entry] : ordered) {
        std::string who = "primitive " + std::to_string(entry.firstPrimitive);
        if (entry.count > 1) who += " and " + Plural(entry.count - 1, "other", "others");
        diagnostics.push_back({Severity::Error, input.path, 0, where + who + ": " + fault});
    }
    if (polygons > static_cast<std::size_t>(kLinkerPolygonLimit)) {
        diagnostics.push_back({Severity::Warning, input.path, 0,
                               where + Plural(polygons, "polygon", "polygons") +
                                   ": the library guarantees no more than " + std::to_string(kLinkerPolygonLimit) +
                                   " per model"});
    }
    for (const auto& [count, what] : {std::pair{lines, "line"}, std::pair{sprites, "sprite"}}) {
        if (count == 0) continue;
        diagnostics.push_back({Severity::Warning, input.path, 0,
                               where + std::to_string(count) + " " + what + (count == 1 ? "" : "s") +
                                   ": the library of the console's hobbyist edition does not draw " + what +
                                   "s from a model"});
    }
}

}  // namespace

void CheckTmdInput(const TmdInput& input, Diagnostics& diagnostics) {
    if (!input.read) return;
    for (const GivenTim& tim : input.tims) {
        const VramArea area = ImageArea(tim.file);
        if (area.x + area.width > kVramWidth || area.y + area.height > kVramHeight) {
            diagnostics.push_back({Severity::Warning, tim.path, 0,
                                   "the image block at " + std::to_string(area.x) + ", " + std::to_string(area.y) +
                                       " passes the edge of video memory (1024 x 512 units)"});
        }
    }
    std::size_t textured = 0;
    for (std::size_t o = 0; o < input.model.objects.size(); ++o) CheckObject(input, o, diagnostics, textured);
    if (textured > 0 && input.tims.empty()) {
        diagnostics.push_back({Severity::Warning, input.path, 0,
                               Plural(textured, "textured primitive", "textured primitives") +
                                   " not checked: give the model's TIM images with --tim"});
    }
}

}  // namespace check
