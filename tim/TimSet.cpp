#include "tim/TimSet.h"

#include "base/Diagnostics.h"
#include "base/Text.h"
#include "fileio/WholeFile.h"
#include "images/Picture.h"
#include "plugin/PathNames.h"
#include "vram/Overlaps.h"
#include "vram/Placement.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

namespace tim {
namespace {

// A picture's reader warnings (a palette index past the palette, say) go
// with the set's, naming the picture.
void AddPictureWarnings(const images::Picture& picture, TimSet& set) {
    for (const base::Diagnostic& warning : picture.warnings)
        set.warnings.push_back(warning.file + ": " + warning.message);
}

using base::Hex16;
using consoleformats::BitsPerPixel;
using consoleformats::CbaWord;
using consoleformats::TPageWord;
using consoleformats::VramRect;

namespace fs = std::filesystem;

std::string Point(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

bool ReadTim(const std::string& path, TimSetEntry& entry, std::string& error) {
    if (!fileio::ReadWholeFile(path, entry.bytes, error)) return false;
    if (!consoleformats::ParseTim(entry.bytes, entry.tim, error)) {
        error = path + ": not a TIM image that can be copied: " + error;
        return false;
    }
    entry.bitsPerPixel = BitsPerPixel(entry.tim.mode);
    entry.width = static_cast<int>(entry.tim.PixelWidth());
    entry.height = entry.tim.imageBlock.height;
    return true;
}

// A path as short as it can be written relative to the working folder.
std::string Shown(const std::string& path) {
    std::error_code code;
    const fs::path here = fs::current_path(code);
    if (code) return path;
    const fs::path relative = fs::path(path).lexically_relative(here);
    if (relative.empty() || *relative.begin() == "..") return path;
    return relative.string();
}

bool SameBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> existing;
    std::string ignored;
    return fileio::ReadWholeFile(path, existing, ignored) && existing == bytes;
}

}  // namespace

std::string TimPathInFolder(const std::string& texture, const std::string& folder) {
    const std::string name = ReplaceExtension(fs::path(texture).filename().string(), "tim");
    return folder.empty() ? name : (fs::path(folder) / name).string();
}

TimSet PlanTimSet(const std::vector<TextureInput>& textures, const std::string& folder,
                  const TimSetSettings& settings) {
    TimSet set;
    std::map<std::string, std::string> targets;  // target to texture, to find two textures of one name
    std::vector<images::Picture> pictures(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const std::string& texture = textures[i].path;
        TimSetEntry entry;
        entry.texture = texture;
        entry.target = TimPathInFolder(texture, folder);
        const auto [found, inserted] = targets.emplace(entry.target, texture);
        if (!inserted) {
            set.error =
                "textures " + found->second + " and " + texture + " would both make " + entry.target + ": rename one";
            return set;
        }
        const std::string beside = textures[i].tim.empty() ? ReplaceExtension(texture, "tim") : textures[i].tim;
        std::error_code code;
        std::string error;
        if (fs::is_regular_file(beside, code)) {
            // The user placed this one: it is copied as it stands.
            entry.copied = true;
            entry.source = beside;
            if (!ReadTim(beside, entry, set.error)) return set;
        } else if (!textures[i].embedded.empty()) {
            entry.source = texture;
            if (!images::DecodePicture(textures[i].embedded, texture, pictures[i], error)) {
                set.error = error;
                return set;
            }
            AddPictureWarnings(pictures[i], set);
        } else {
            entry.source = texture;
            if (!images::ReadPicture(texture, pictures[i], error)) {
                set.error = error + " (no TIM image stands beside it either, at " + beside + ")";
                return set;
            }
            AddPictureWarnings(pictures[i], set);
        }
        set.entries.push_back(std::move(entry));
    }

    // The copied images take their own places; two of them overlapping is
    // theirs to settle, so only a warning, in the order the later block is
    // loaded.
    std::vector<VramRect> taken;
    std::vector<vram::NamedTim> copied;
    for (const TimSetEntry& entry : set.entries) {
        if (!entry.copied) continue;
        copied.push_back({entry.source, &entry.tim});
        for (const VramRect& rect :
             {consoleformats::TimPaletteRect(entry.tim), consoleformats::TimImageRect(entry.tim)}) {
            if (!rect.Empty()) taken.push_back(rect);
        }
    }
    std::vector<vram::TimOverlap> overlaps = vram::FindOverlaps(copied, vram::OverlapListing::EveryBlock);
    std::stable_sort(overlaps.begin(), overlaps.end(), [](const vram::TimOverlap& a, const vram::TimOverlap& b) {
        return std::pair{a.second.tim, a.second.block} < std::pair{b.second.tim, b.second.block};
    });
    for (const vram::TimOverlap& overlap : overlaps) {
        const VramRect& rect = overlap.second.rect;
        set.warnings.push_back(copied[overlap.second.tim].name + " and " + copied[overlap.first.tim].name +
                               " overlap in video memory near " + Point(rect.x, rect.y));
    }

    // The made ones: depth first, then places, then the images themselves.
    std::vector<vram::PlacementRequest> requests;
    std::vector<std::size_t> made;
    std::vector<TimSettings> timSettings;
    for (std::size_t i = 0; i < set.entries.size(); ++i) {
        if (set.entries[i].copied) continue;
        TimSettings timSetting;
        timSetting.bitsPerPixel = settings.bitsPerPixel;
        timSetting.bitsPerPixel = ChooseBitsPerPixel(pictures[i], timSetting);
        requests.push_back(
            {fs::path(set.entries[i].target).filename().string() + " (from " + set.entries[i].source + ")",
             pictures[i].width, pictures[i].height, timSetting.bitsPerPixel});
        made.push_back(i);
        timSettings.push_back(timSetting);
    }
    vram::PlacementSettings placementSettings;
    placementSettings.display = settings.display;
    placementSettings.firstColumn = settings.firstColumn;
    base::Diagnostics placementErrors;
    const std::vector<vram::Placement> placed = vram::PlaceImages(requests, taken, placementSettings, placementErrors);
    if (base::HasErrors(placementErrors)) {
        set.error = placementErrors.front().message;
        return set;
    }
    for (std::size_t k = 0; k < made.size(); ++k) {
        TimSetEntry& entry = set.entries[made[k]];
        TimSettings& timSetting = timSettings[k];
        timSetting.image = placed[k].image;
        timSetting.palette = placed[k].palette;
        TimConversion conversion = ConvertPicture(pictures[made[k]], timSetting);
        if (!conversion.error.empty()) {
            set.error = entry.source + ": " + conversion.error;
            return set;
        }
        for (const std::string& warning : conversion.warnings) set.warnings.push_back(entry.source + ": " + warning);
        entry.tim = std::move(conversion.tim);
        entry.bytes = consoleformats::EncodeTim(entry.tim);
        entry.width = conversion.width;
        entry.height = conversion.height;
        entry.bitsPerPixel = conversion.bitsPerPixel;
    }

    // Never over a different file of the same name; the same bytes stay.
    for (TimSetEntry& entry : set.entries) {
        std::error_code code;
        if (!fs::exists(entry.target, code)) continue;
        if ((entry.copied && fs::equivalent(entry.source, entry.target, code)) ||
            SameBytes(entry.target, entry.bytes)) {
            entry.write = false;
            continue;
        }
        set.error = "cannot write the TIM image of " + entry.texture + " (" +
                    (entry.copied ? "copied from " : "made from ") + entry.source + "): " + entry.target +
                    " is a different file of that name";
        return set;
    }
    return set;
}

bool WriteTimSet(const TimSet& set, std::string& error) {
    for (const TimSetEntry& entry : set.entries) {
        if (entry.write && !fileio::WriteWholeFile(entry.target, entry.bytes, error)) return false;
    }
    return true;
}

std::string DescribeTimSet(const TimSet& set) {
    std::vector<std::array<std::string, 8>> rows{{"TIM", "size", "depth", "pixels", "TPage", "palette", "CBA", "from"}};
    for (const TimSetEntry& entry : set.entries) {
        const consoleformats::TimFile& tim = entry.tim;
        const bool texture = entry.bitsPerPixel != 24;
        rows.push_back({Shown(entry.target), std::to_string(entry.width) + "x" + std::to_string(entry.height),
                        std::to_string(entry.bitsPerPixel) + "-bit", Point(tim.imageBlock.x, tim.imageBlock.y),
                        texture ? Hex16(TPageWord(tim.imageBlock.x, tim.imageBlock.y, tim.mode)) : "-",
                        tim.hasPalette ? Point(tim.paletteBlock.x, tim.paletteBlock.y) : "-",
                        tim.hasPalette ? Hex16(CbaWord(tim.paletteBlock.x, tim.paletteBlock.y)) : "-",
                        (entry.copied ? "copied from " : "made from ") + Shown(entry.source)});
    }
    std::array<std::size_t, 8> widths{};
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace tim
