#include "preview/PreviewCommand.h"

#include "check/RsdChecker.h"
#include "check/TmdChecker.h"
#include "fileio/WholeFile.h"
#include "images/PngFile.h"
#include "preview/Rasterizer.h"
#include "vram/Vram.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace preview {
namespace {

constexpr int kMaxPreviewSide = 8192;

bool ParseSide(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value >= 1 && value <= kMaxPreviewSide;
}

}  // namespace

bool ParsePreviewSize(std::string_view text, int& width, int& height) {
    std::size_t x = text.find('x');
    return x != std::string_view::npos && ParseSide(text.substr(0, x), width) && ParseSide(text.substr(x + 1), height);
}

bool ParseDegrees(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

namespace {

// Writes the image beside the target and renames it over the target when whole.
bool WriteImage(const std::string& path, const RgbImage& image, std::string& error) {
    return fileio::WriteWholeFileWith(
        path, [&image](const std::string& temporary, std::string& why) { return WritePngFile(temporary, image, why); },
        error);
}

// Prints the errors of a model that will not be drawn.
int RefuseModel(const std::string& path, const base::Diagnostics& diagnostics) {
    for (const base::Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == base::Severity::Error)
            std::fprintf(stderr, "%s\n", base::FormatDiagnostic(diagnostic).c_str());
    }
    std::fprintf(stderr, "kestrix: preview: %s has errors; nothing written\n", path.c_str());
    return 2;
}

}  // namespace

int RunPreview(const PreviewOptions& options) {
    // Only a model without errors is drawn: the picture of a broken one
    // would mislead. Warnings are left to `kestrix check`.
    base::Diagnostics diagnostics;
    RgbImage image;
    if (check::IsTmdPath(options.modelPath)) {
        const check::TmdInput input = check::ReadTmdInput(options.modelPath, options.timPaths, diagnostics);
        check::CheckTmdInput(input, diagnostics);
        if (base::HasErrors(diagnostics)) return RefuseModel(options.modelPath, diagnostics);
        vram::Vram vram;
        for (const check::GivenTim& tim : input.tims) vram.Load(tim.file);
        image = RenderTmdPreview(input.model, vram, options.view);
    } else {
        const rsdset::RsdSet set = check::LoadRsdSet(options.modelPath, diagnostics);
        if (base::HasErrors(diagnostics)) return RefuseModel(options.modelPath, diagnostics);
        image = RenderPreview(set, options.view);
    }
    std::string error;
    if (!WriteImage(options.outputPath, image, error)) {
        std::fprintf(stderr, "kestrix: preview: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace preview
