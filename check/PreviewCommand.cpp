/*
 * Reads the preview's size and angle options, and turns a set into a PNG file. Both number parsers
 * refuse text with anything left over after the number. RunPreview loads, tests for errors,
 * renders and writes in that order, returning 2 at the first failure.
 */
#include "PreviewCommand.h"

#include "PngFile.h"
#include "Rasterizer.h"
#include "RsdChecker.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace check {
namespace {

constexpr int kMaxPreviewSide = 8192;

// A refused number may already be in value: 9000 is stored before the range test fails.
bool ParseSide(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value >= 1 && value <= kMaxPreviewSide;
}

}  // namespace

// The split is at the first x, so 640x480x2 fails on the leftover x2.
bool ParsePreviewSize(std::string_view text, int& width, int& height) {
    std::size_t x = text.find('x');
    return x != std::string_view::npos && ParseSide(text.substr(0, x), width) && ParseSide(text.substr(x + 1), height);
}

bool ParseDegrees(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // from_chars also accepts inf and nan, which would spoil the rotation's sines and cosines.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

int RunPreview(const std::string& setPath, const std::string& outputPath, const PreviewView& view) {
    // Only a set without errors is drawn: the picture of a broken one would
    // mislead. Warnings are left to `kestrix check`.
    Diagnostics diagnostics;
    RsdSet set = LoadRsdSet(setPath, diagnostics);
    if (HasErrors(diagnostics)) {
        for (const Diagnostic& diagnostic : diagnostics) {
            if (diagnostic.severity == Severity::Error)
                std::fprintf(stderr, "%s\n", FormatDiagnostic(diagnostic).c_str());
        }
        std::fprintf(stderr, "kestrix: preview: %s has errors; nothing written\n", setPath.c_str());
        return 2;
    }
    RgbImage image = RenderPreview(set, view);
    std::string error;
    if (!WritePngFile(outputPath, image, error)) {
        std::fprintf(stderr, "kestrix: preview: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace check
