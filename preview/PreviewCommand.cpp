/*
 * Turns the text of the preview's options into checked numbers, and runs the preview from reading
 * the model to writing the files. The option parsers split the text where they must and hand each
 * part to ParseWhole or ParseDegrees, which accept a part only as a whole. RunPreview reads a TMD
 * model or an RSD set and stops at the first stage that reports errors. The smooth renderer then
 * gives an image directly, while the console one gives command words that are drawn afterwards;
 * both ways meet again where the output is written.
 */
#include "preview/PreviewCommand.h"

#include "base/Workers.h"
#include "check/RsdChecker.h"
#include "check/TmdChecker.h"
#include "fileio/WholeFile.h"
#include "images/PngFile.h"
#include "link/Linker.h"
#include "preview/ConsoleCommands.h"
#include "preview/ConsoleImage.h"
#include "preview/Rasterizer.h"
#include "preview/console/Packets.h"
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
// On a display 1024 units wide, a zoom of 8 gives an image 8192 pixels wide, the same as
// kMaxPreviewSide.
constexpr int kMostZoom = 8;
constexpr int kMostProjection = 16383;

// A whole number from low to high, the whole text.
bool ParseWhole(std::string_view text, int low, int high, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The test against end refuses trailing text such as "12px", and a number too large for an int
    // fails through ec. The range is tested after value is written: "9000" for a side returns
    // false but leaves 9000 in value, so callers must not use it then.
    return result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

bool ParseSide(std::string_view text, int& value) {
    return ParseWhole(text, 1, kMaxPreviewSide, value);
}

// Two numbers around a separator.
template <typename Parse>
bool ParsePair(std::string_view text, char separator, Parse&& parse) {
    // Splits at the first separator only. In "320x240x2" the second part is "240x2", which the
    // number parser refuses.
    const std::size_t at = text.find(separator);
    return at != std::string_view::npos && parse(text.substr(0, at), text.substr(at + 1));
}

// Three parts separated by commas, each handed to parse with its place.
template <typename Parse>
bool ParseThree(std::string_view text, Parse&& parse) {
    for (int k = 0; k < 3; ++k) {
        // The last part takes all the text that is left, so a fourth number is not dropped
        // unnoticed: "1,2,3,4" hands "3,4" to parse, which refuses it. With fewer than two commas,
        // find gives npos and the whole text fails.
        const std::size_t comma = k < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !parse(k, text.substr(0, comma))) return false;
        text.remove_prefix(k < 2 ? comma + 1 : comma);
    }
    return true;
}

}  // namespace

bool ParsePreviewSize(std::string_view text, int& width, int& height) {
    return ParsePair(
        text, 'x', [&](std::string_view w, std::string_view h) { return ParseSide(w, width) && ParseSide(h, height); });
}

bool ParseDegrees(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan" as doubles; isfinite keeps them out of the angles and
    // of the light's direction.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool ParseDisplaySize(std::string_view text, int& width, int& height) {
    return ParsePair(text, 'x', [&](std::string_view w, std::string_view h) {
        return ParseWhole(w, 1, consoleformats::kVramWidth, width) &&
               ParseWhole(h, 1, consoleformats::kVramHeight, height);
    });
}

bool ParseZoom(std::string_view text, int& zoom) {
    return ParseWhole(text, 1, kMostZoom, zoom);
}

bool ParseProjection(std::string_view text, int& projection) {
    return ParseWhole(text, 1, kMostProjection, projection);
}

bool ParseScreenOffset(std::string_view text, int& x, int& y) {
    return ParsePair(text, ',', [&](std::string_view first, std::string_view second) {
        // Offsets start at 0, so the negative value that stands for the display's centre cannot be
        // given as text.
        return ParseWhole(first, 0, consoleformats::kVramWidth - 1, x) &&
               ParseWhole(second, 0, consoleformats::kVramHeight - 1, y);
    });
}

bool ParseDirection(std::string_view text, std::array<double, 3>& direction) {
    std::array<double, 3> value{};
    // Parsed into a local array, so that direction keeps its earlier value when a later part
    // fails, as in "1,2,x".
    if (!ParseThree(text, [&](int k, std::string_view part) { return ParseDegrees(part, value[k]); })) return false;
    // A vector of length zero points nowhere and could not be scaled to unit length. The
    // comparison catches "-0" as well.
    if (value[0] == 0.0 && value[1] == 0.0 && value[2] == 0.0) return false;
    direction = value;
    return true;
}

bool ParseColour(std::string_view text, std::array<int, 3>& colour) {
    std::array<int, 3> value{};
    if (!ParseThree(text, [&](int k, std::string_view part) { return ParseWhole(part, 0, 255, value[k]); }))
        return false;
    colour = value;
    return true;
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

// The set as `kestrix link` links it with its default options, in memory:
// the console preview of a set is the preview of its TMD model.
consoleformats::TmdModel LinkForPreview(const rsdset::RsdSet& set, base::Diagnostics& diagnostics) {
    consoleformats::TmdModel model;
    // The link fills an object that must already be in the model, so one is added first, and the
    // result has exactly this one. The summary is needed for the call and dropped here.
    model.objects.emplace_back();
    linker::ObjectSummary summary;
    linker::LinkRsdSet(set, linker::SetPlacement{}, linker::EdgeUv::MoveOntoLastTexel, model.objects.back(), summary,
                       diagnostics, linker::LinkOutput::Object, &base::WorkersOfTheRun());
    return model;
}

}  // namespace

int RunPreview(const PreviewOptions& options) {
    // Only a model without errors is drawn: the picture of a broken one
    // would mislead. Warnings are left to `kestrix check`.
    const bool smooth = options.renderer == PreviewRenderer::Smooth;
    base::Diagnostics diagnostics;
    RgbImage image;
    std::vector<std::uint32_t> words;
    if (check::IsTmdPath(options.modelPath)) {
        const check::TmdInput input = check::ReadTmdInput(options.modelPath, options.timPaths, diagnostics);
        check::CheckTmdInput(input, diagnostics);
        // Reading and checking add to the same list, so this one test covers both, before anything
        // is drawn.
        if (base::HasErrors(diagnostics)) return RefuseModel(options.modelPath, diagnostics);
        if (smooth) {
            vram::Vram vram;
            for (const check::GivenTim& tim : input.tims) vram.Load(tim.file);
            image = RenderTmdPreview(input.model, vram, options.view);
        } else {
            std::vector<const consoleformats::TimFile*> images;
            // The pointers refer into input.tims, so input must outlive the call below. The words
            // are held outside this block because they are drawn after input is gone.
            for (const check::GivenTim& tim : input.tims) images.push_back(&tim.file);
            words = MakeConsoleCommands(input.model, images, options.console);
        }
    } else {
        const rsdset::RsdSet set = check::LoadRsdSet(options.modelPath, diagnostics);
        if (base::HasErrors(diagnostics)) return RefuseModel(options.modelPath, diagnostics);
        if (smooth) {
            image = RenderPreview(set, options.view);
        } else {
            // The checks above ran the same link: it finds no error now.
            base::Diagnostics linking;
            const consoleformats::TmdModel model = LinkForPreview(set, linking);
            // The link has a list of its own, so a refusal here prints its errors without the
            // warnings and notes gathered while loading.
            if (base::HasErrors(linking)) return RefuseModel(options.modelPath, linking);
            std::vector<const consoleformats::TimFile*> images;
            for (const auto& [index, texture] : set.textures) {
                // A texture without a loaded file is passed over, as there is nothing to copy to
                // video memory. The pointers stay good while set lives, to the end of this branch.
                if (texture.file) images.push_back(&*texture.file);
            }
            words = MakeConsoleCommands(model, images, options.console);
        }
    }
    if (!smooth) image = DrawConsoleImage(words, options.console);
    std::string error;
    // The image is written first, and the packets only if that succeeded. When the packets fail,
    // the result is 2 although the new image is already in place.
    if (!WriteImage(options.outputPath, image, error) ||
        (!options.packetsPath.empty() && !console::WritePacketFile(options.packetsPath, words, error))) {
        std::fprintf(stderr, "kestrix: preview: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace preview
