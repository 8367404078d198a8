/*
 * Turns TIM paths into a map picture and an exit code. Each file is read and parsed before any is
 * compared or drawn, so the first bad one ends the run with no map. Overlaps are reported before
 * the map is written and so are seen even if that fails.
 */
#include "vram/VramCommand.h"

#include "fileio/WholeFile.h"
#include "vram/Overlaps.h"

#include <cstdio>
#include <filesystem>

namespace vram {
namespace {

void Report(const std::string& message) {
    std::fprintf(stderr, "kestrix: %s\n", message.c_str());
}

}  // namespace

int RunVramCommand(const std::vector<std::string>& timPaths, const std::string& output, const DisplayArea& display) {
    std::vector<consoleformats::TimFile> files(timPaths.size());
    for (std::size_t i = 0; i < timPaths.size(); ++i) {
        const std::string& path = timPaths[i];
        // Compares the files themselves, so another spelling of the same path is caught too. The
        // error_code form gives false, not an exception, when the output does not exist yet.
        if (std::error_code code; std::filesystem::equivalent(path, output, code)) {
            Report(output + ": would be written over the TIM image of that name; choose another name");
            return 2;
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!fileio::ReadWholeFile(path, bytes, error)) {
            Report(error);
            return 2;
        }
        if (!consoleformats::ParseTim(bytes, files[i], error)) {
            Report(path + ": not a TIM image that can be drawn: " + error);
            return 2;
        }
    }
    std::vector<NamedTim> tims;
    // These entries point into files, which must not be resized while tims is in use.
    for (std::size_t i = 0; i < timPaths.size(); ++i) tims.push_back({timPaths[i], &files[i]});
    const std::vector<TimOverlap> overlaps = FindOverlaps(tims, OverlapListing::EveryBlock);
    for (const TimOverlap& overlap : overlaps) Report("overlap: " + DescribeSharedUnits(tims, overlap));
    std::string error;
    if (!WriteVramMap(output, DrawVramMap(tims, display), error)) {
        Report(error);
        return 2;
    }
    return overlaps.empty() ? 0 : 1;
}

}  // namespace vram
