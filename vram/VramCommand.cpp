#include "vram/VramCommand.h"

#include "fileio/WholeFile.h"
#include "images/PngFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace vram {
namespace {

void Report(const std::string& message) {
    std::fprintf(stderr, "kestrix: %s\n", message.c_str());
}

}  // namespace

bool WriteVramMap(const std::string& path, const RgbImage& picture, std::string& error) {
    return fileio::WriteWholeFileWith(
        path,
        [&picture](const std::string& temporary, std::string& why) { return WritePngFile(temporary, picture, why); },
        error);
}

int RunVramCommand(const std::vector<std::string>& timPaths, const std::string& output, const DisplayArea& display) {
    std::vector<NamedTim> tims;
    for (const std::string& path : timPaths) {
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
        NamedTim named{path, {}};
        if (!consoleformats::ParseTim(bytes, named.tim, error)) {
            Report(path + ": not a TIM image that can be drawn: " + error);
            return 2;
        }
        tims.push_back(std::move(named));
    }
    const std::vector<TimOverlap> overlaps = FindOverlaps(tims);
    for (const TimOverlap& overlap : overlaps) Report("overlap: " + DescribeOverlap(tims, overlap));
    std::string error;
    if (!WriteVramMap(output, DrawVramMap(tims, display), error)) {
        Report(error);
        return 2;
    }
    return overlaps.empty() ? 0 : 1;
}

}  // namespace vram
