#include "fuzz/FuzzChecks.h"

#include "images/Picture.h"

namespace {

constexpr std::string_view kName = "input.tga";

std::string CheckWarnings(const images::Picture& picture) {
    for (const base::Diagnostic& warning : picture.warnings) {
        if (warning.severity != base::Severity::Warning || warning.file != kName || warning.line != 0) {
            return "a warning that does not name the file: " + warning.message;
        }
        if (warning.message.empty() || warning.message.find('\n') != std::string::npos) {
            return "a warning that is not one line: " + warning.message;
        }
    }
    return {};
}

std::string CheckDecoded(const images::Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return "a picture without pixels";
    if (picture.width > kFuzzPictureLimits.largestSide || picture.height > kFuzzPictureLimits.largestSide) {
        return "a picture beyond the limits";
    }
    const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.pixels.size() != count) return "pixels that do not fill the picture";
    if (picture.palette.empty()) {
        return picture.indices.empty() ? "" : "indices without a palette";
    }
    if (picture.indices.size() != count) return "indices that do not fill the picture";
    for (std::size_t i = 0; i < count; ++i) {
        if (picture.indices[i] >= picture.palette.size()) return "an index past the palette";
        if (!(picture.pixels[i] == picture.palette[picture.indices[i]])) return "a pixel that is not its palette entry";
    }
    return {};
}

}  // namespace

std::string CheckImageReaders(FuzzInput input) {
    images::Picture picture;
    std::string error;
    if (images::DecodePicture(input, kName, kFuzzPictureLimits, picture, error)) {
        std::string fault = CheckDecoded(picture);
        if (fault.empty()) fault = CheckWarnings(picture);
        return fault;
    }
    const std::string prefix = std::string(kName) + ": ";
    if (error.size() <= prefix.size() || error.compare(0, prefix.size(), prefix) != 0) {
        return "a refusal that does not name the file: " + error;
    }
    if (error.find('\n') != std::string::npos) return "a refusal of more than one line: " + error;
    if (picture.width != 0 || !picture.pixels.empty() || !picture.palette.empty() || !picture.indices.empty() ||
        !picture.warnings.empty()) {
        return "a refusal that leaves a picture behind";
    }
    return {};
}
