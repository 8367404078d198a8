/*
 * Makes the TIM images for a set of textures: some are copied from TIM files already there, the
 * rest converted from pictures. The TimSet carries everything between the steps, which run in
 * order: ReadTimSet loads the inputs, PlaceTimSet finds room around the copied images, MakeTimSet
 * converts and checks the targets, and WriteTimSet writes. PlaceTimSet only returns the places, so
 * they must be stored in each entry's placement before MakeTimSet reads them. Failures stop a step
 * at the first one and come back as text. DescribeTimSet prints the finished entries as a table.
 */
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

// Keeps the raw bytes beside the parsed image: the bytes are what is written and compared later,
// while the parsed blocks give the places in video memory and the size for the table.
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
    // With /work as the working folder, /work/out/a.tim shows as out/a.tim, while /other/a.tim
    // would need a leading .. and is shown as given. The result is empty when no relative form
    // exists, as for a path that is relative already.
    if (relative.empty() || *relative.begin() == "..") return path;
    return relative.string();
}

// A file that cannot be read counts as different, so MakeTimSet refuses to replace it.
bool SameBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> existing;
    std::string ignored;
    return fileio::ReadWholeFile(path, existing, ignored) && existing == bytes;
}

// How a made image's size came about, for the table: the picture's own
// size when it was scaled, and the halvings that made it fit.
std::string Fitting(const TimSetEntry& entry) {
    // A made image of 256 x 256 from a 512 x 512 picture with one halving reads "scaled from 512 x
    // 512, halved once to fit in video memory". With no halvings only the first part appears.
    if (entry.copied || entry.size == entry.pictureSize) return {};
    std::string text =
        ", scaled from " + std::to_string(entry.pictureSize.width) + " x " + std::to_string(entry.pictureSize.height);
    if (entry.halvings == 1) text += ", halved once to fit in video memory";
    if (entry.halvings == 2) text += ", halved twice to fit in video memory";
    if (entry.halvings > 2) text += ", halved " + std::to_string(entry.halvings) + " times to fit in video memory";
    return text;
}

}  // namespace

std::string TimPathInFolder(const std::string& texture, const std::string& folder) {
    // Only the file name survives, so textures of one name from different folders end up at the
    // same target; ReadTimSet looks for that.
    const std::string name = ReplaceExtension(fs::path(texture).filename().string(), "tim");
    return folder.empty() ? name : (fs::path(folder) / name).string();
}

// Each texture is taken from the first source that applies: a TIM file, then embedded picture
// bytes, then the picture file. On an error the set comes back with the entries read so far, so
// error has to be checked first.
TimSet ReadTimSet(const std::vector<TextureInput>& textures, const std::string& folder,
                  const TimSetSettings& settings) {
    TimSet set;
    std::map<std::string, std::string> targets;  // target to texture, to find two textures of one name
    for (const TextureInput& input : textures) {
        const std::string& texture = input.path;
        TimSetEntry entry;
        entry.texture = texture;
        entry.target = TimPathInFolder(texture, folder);
        // emplace leaves an existing target alone, so found still names the earlier texture for
        // the message.
        const auto [found, inserted] = targets.emplace(entry.target, texture);
        if (!inserted) {
            set.error =
                "textures " + found->second + " and " + texture + " would both make " + entry.target + ": rename one";
            return set;
        }
        // A TIM path given with the input takes precedence over the one derived from the texture's
        // name.
        const std::string beside = input.tim.empty() ? ReplaceExtension(texture, "tim") : input.tim;
        std::error_code code;
        std::string error;
        // The error code form does not throw; a path that is missing or not a regular file leads
        // on to the picture.
        if (fs::is_regular_file(beside, code)) {
            // The user placed this one: it is copied as it stands.
            entry.copied = true;
            entry.source = beside;
            if (!ReadTim(beside, entry, set.error)) return set;
        } else if (!input.embedded.empty()) {
            entry.source = texture;
            if (!images::DecodePicture(input.embedded, texture, entry.picture, error)) {
                set.error = error;
                return set;
            }
            AddPictureWarnings(entry.picture, set);
        } else {
            entry.source = texture;
            if (!images::ReadPicture(texture, entry.picture, error)) {
                set.error = error + " (no TIM image stands beside it either, at " + beside + ")";
                return set;
            }
            AddPictureWarnings(entry.picture, set);
        }
        if (!entry.copied) {
            // The depth is the picture's as read, so that a picture scaled
            // down keeps it: a 16-colour picture stays 4-bit.
            TimSettings timSettings;
            // The other settings stay at their defaults, as in MakeTimSet, so colours are counted
            // here under the same transparency rules as in the conversion.
            timSettings.bitsPerPixel = settings.bitsPerPixel;
            entry.bitsPerPixel = ChooseBitsPerPixel(entry.picture, timSettings);
            // pictureSize records the size as read, and size is the one that gets placed; Fitting
            // reports a difference between them.
            entry.pictureSize = entry.size = {entry.picture.width, entry.picture.height};
        }
        set.entries.push_back(std::move(entry));
    }

    // The copied images take their own places; two of them overlapping is
    // theirs to settle, so only a warning, in the order the later block is
    // loaded.
    std::vector<vram::NamedTim> copied;
    // The pointers to entry.tim stay valid because set.entries no longer grows from here on.
    for (const TimSetEntry& entry : set.entries) {
        if (entry.copied) copied.push_back({entry.source, &entry.tim});
    }
    std::vector<vram::TimOverlap> overlaps = vram::FindOverlaps(copied, vram::OverlapListing::EveryBlock);
    std::stable_sort(overlaps.begin(), overlaps.end(), [](const vram::TimOverlap& a, const vram::TimOverlap& b) {
        // Orders by the later block's image and then its block, and the stable sort leaves pairs
        // with the same later block in the order they were found.
        return std::pair{a.second.tim, a.second.block} < std::pair{b.second.tim, b.second.block};
    });
    for (const vram::TimOverlap& overlap : overlaps) {
        const VramRect& rect = overlap.second.rect;
        // The overlap's numbers index copied, which skips the made entries, and not set.entries.
        set.warnings.push_back(copied[overlap.second.tim].name + " and " + copied[overlap.first.tim].name +
                               " overlap in video memory near " + Point(rect.x, rect.y));
    }
    return set;
}

// Copied images are fixed obstacles and only the made ones are requested. The requests therefore
// skip the copied entries, and their positions do not match positions in set.entries once there is
// a copied one.
std::vector<vram::Placement> PlaceTimSet(const TimSet& set, const TimSetSettings& settings, base::Diagnostics& errors) {
    std::vector<VramRect> taken;
    std::vector<vram::PlacementRequest> requests;
    for (const TimSetEntry& entry : set.entries) {
        if (entry.copied) {
            for (const VramRect& rect :
                 {consoleformats::TimPaletteRect(entry.tim), consoleformats::TimImageRect(entry.tim)}) {
                // An image without a palette has no palette rectangle to keep free.
                if (!rect.Empty()) taken.push_back(rect);
            }
            continue;
        }
        requests.push_back({fs::path(entry.target).filename().string() + " (from " + entry.source + ")",
                            entry.size.width, entry.size.height, entry.bitsPerPixel});
    }
    vram::PlacementSettings placementSettings;
    placementSettings.display = settings.display;
    placementSettings.firstColumn = settings.firstColumn;
    return vram::PlaceImages(requests, taken, placementSettings, errors);
}

// Converts the made entries in memory and then decides which files need writing; nothing reaches
// the disk here. It needs each made entry's placement filled in. An error leaves the entries
// before it converted.
void MakeTimSet(TimSet& set) {
    for (TimSetEntry& entry : set.entries) {
        if (entry.copied) continue;
        TimSettings timSettings;
        // Passes on the depth chosen when the picture was read, so a scaled picture is not counted
        // again and given another depth.
        timSettings.bitsPerPixel = entry.bitsPerPixel;
        timSettings.image = entry.placement.image;
        timSettings.palette = entry.placement.palette;
        TimConversion conversion = ConvertPicture(entry.picture, timSettings);
        if (!conversion.error.empty()) {
            set.error = entry.source + ": " + conversion.error;
            return;
        }
        for (const std::string& warning : conversion.warnings) set.warnings.push_back(entry.source + ": " + warning);
        entry.tim = std::move(conversion.tim);
        // Encoded now because the target check below compares these bytes with the file on disk.
        entry.bytes = consoleformats::EncodeTim(entry.tim);
        entry.width = conversion.width;
        entry.height = conversion.height;
        entry.bitsPerPixel = conversion.bitsPerPixel;
    }

    // Never over a different file of the same name; the same bytes stay.
    for (TimSetEntry& entry : set.entries) {
        std::error_code code;
        // Checked for the whole set before WriteTimSet starts, so a clash on the last entry is
        // reported before the first file is written.
        if (!fs::exists(entry.target, code)) continue;
        // A copied TIM may already be the very file at the target; equivalent finds that without
        // reading it, even if the two paths are spelled differently.
        if ((entry.copied && fs::equivalent(entry.source, entry.target, code)) ||
            SameBytes(entry.target, entry.bytes)) {
            entry.write = false;
            continue;
        }
        set.error = "cannot write the TIM image of " + entry.texture + " (" +
                    (entry.copied ? "copied from " : "made from ") + entry.source + "): " + entry.target +
                    " is a different file of that name";
        return;
    }
}

// Needs MakeTimSet to have run, which fills the bytes of made entries and clears write for files
// already in place. It stops at the first failure, and files written before that stay.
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
        // A 24-bit image can only be displayed, not used as a texture, so its TPage column shows a
        // dash.
        const bool texture = entry.bitsPerPixel != 24;
        rows.push_back({Shown(entry.target), std::to_string(entry.width) + "x" + std::to_string(entry.height),
                        std::to_string(entry.bitsPerPixel) + "-bit", Point(tim.imageBlock.x, tim.imageBlock.y),
                        texture ? Hex16(TPageWord(tim.imageBlock.x, tim.imageBlock.y, tim.mode)) : "-",
                        tim.hasPalette ? Point(tim.paletteBlock.x, tim.paletteBlock.y) : "-",
                        tim.hasPalette ? Hex16(CbaWord(tim.paletteBlock.x, tim.paletteBlock.y)) : "-",
                        (entry.copied ? "copied from " : "made from ") + Shown(entry.source) + Fitting(entry)});
    }
    std::array<std::size_t, 8> widths{};
    for (const auto& row : rows) {
        // The titles are the first row, so a column is at least as wide as its heading and the
        // padding below cannot go negative.
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Two spaces separate the columns: in a column 12 wide, "TIM" is followed by 12 - 3 +
            // 2 = 11. The last column gets none, so lines do not end in spaces.
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace tim
