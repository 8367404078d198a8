#include "PreviewCommand.h"

#include "PngFile.h"
#include "Rasterizer.h"
#include "RsdChecker.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr char kPreviewUsage[] =
    "usage: kestrix preview SET.rsd -o VIEW.png [--size WxH] [--yaw DEG] [--pitch DEG]\n"
    "Renders an RSD model file set as the console would draw it and writes a PNG image.\n"
    "  -o VIEW.png    the image to write\n"
    "  --size WxH     its size in pixels, 1 to 8192 each (default 512x512)\n"
    "  --yaw DEG      turns the model about its vertical axis (default 0)\n"
    "  --pitch DEG    tilts it towards the viewer: positive looks down on it (default 0)\n"
    "The camera frames the whole model. Exit status: 0 written, 2 on any error.\n";

constexpr int kMaxPreviewSide = 8192;

bool ParseSide(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value >= 1 && value <= kMaxPreviewSide;
}

bool ParseSize(std::string_view text, int& width, int& height) {
    std::size_t x = text.find('x');
    return x != std::string_view::npos && ParseSide(text.substr(0, x), width) && ParseSide(text.substr(x + 1), height);
}

bool ParseDegrees(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// A mistake in the arguments: the message and the usage line, without the
// option list that --help gives.
int UsageError(const std::string& message) {
    std::string_view usage = kPreviewUsage;
    usage = usage.substr(0, usage.find('\n') + 1);
    std::fprintf(stderr, "kestrix preview: %s\n%.*s", message.c_str(), static_cast<int>(usage.size()), usage.data());
    return 2;
}

}  // namespace

int RunPreviewCommand(int argc, char** argv) {
    std::string setPath;
    std::string outputPath;
    PreviewView view;
    for (int i = 0; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kPreviewUsage, stdout);
            return 0;
        }
        bool takesValue = argument == "-o" || argument == "--size" || argument == "--yaw" || argument == "--pitch";
        if (takesValue) {
            if (i + 1 >= argc) return UsageError(std::string(argument) + " needs a value");
            std::string_view value = argv[++i];
            bool good = true;
            if (argument == "-o") {
                outputPath = value;
                good = !value.empty();
            } else if (argument == "--size") {
                good = ParseSize(value, view.width, view.height);
            } else {
                good = ParseDegrees(value, argument == "--yaw" ? view.yawDegrees : view.pitchDegrees);
            }
            if (!good) return UsageError("bad value for " + std::string(argument) + ": " + std::string(value));
        } else if (!argument.empty() && argument[0] == '-') {
            return UsageError("unknown option " + std::string(argument));
        } else if (setPath.empty()) {
            setPath = argument;
        } else {
            return UsageError("more than one set: " + setPath + " and " + std::string(argument));
        }
    }
    if (setPath.empty()) return UsageError("no set to render");
    if (outputPath.empty()) return UsageError("no output image (-o VIEW.png)");

    // Only a set without errors is drawn: the picture of a broken one would
    // mislead. Warnings are left to `kestrix check`.
    Diagnostics diagnostics;
    RsdSet set = LoadRsdSet(setPath, diagnostics);
    if (HasErrors(diagnostics)) {
        for (const Diagnostic& diagnostic : diagnostics) {
            if (diagnostic.severity == Severity::Error)
                std::fprintf(stderr, "%s\n", FormatDiagnostic(diagnostic).c_str());
        }
        std::fprintf(stderr, "kestrix preview: %s has errors; nothing written\n", setPath.c_str());
        return 2;
    }
    RgbImage image = RenderPreview(set, view);
    std::string error;
    if (!WritePngFile(outputPath, image, error)) {
        std::fprintf(stderr, "kestrix preview: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
