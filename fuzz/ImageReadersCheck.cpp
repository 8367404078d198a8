/*
 * Decodes the input as a picture and tests whichever outcome follows. A decoded picture goes
 * through its structure, its warnings and a resize in that order, and the first fault found is
 * returned. A refusal is judged by its text and by the picture, which must still be empty. Both
 * outcomes share one file name, kName, which the readers are expected to quote.
 */
#include "fuzz/FuzzChecks.h"

#include "images/Picture.h"
#include "images/PictureSize.h"
#include "images/ResizePicture.h"

#include <algorithm>

namespace {

constexpr std::string_view kName = "input.tga";

// A decoded picture is also fitted within a small square, as pictures are
// fitted to texture pages, small enough to keep each input quick.
constexpr int kFittedSide = 16;

std::string CheckWarnings(const images::Picture& picture) {
    for (const base::Diagnostic& warning : picture.warnings) {
        // The line must be 0, since a picture file has no lines to point at.
        if (warning.severity != base::Severity::Warning || warning.file != kName || warning.line != 0) {
            return "a warning that does not name the file: " + warning.message;
        }
        if (warning.message.empty() || warning.message.find('\n') != std::string::npos) {
            return "a warning that is not one line: " + warning.message;
        }
    }
    return {};
}

// The fitted picture has the size asked for, and a picture opaque
// throughout stays so; the edges alternate with the input's length.
std::string CheckResized(const images::Picture& picture, std::size_t length) {
    const images::PictureSize size = images::FitPictureSize({picture.width, picture.height}, kFittedSide);
    images::Picture resized;
    std::string error;
    const images::PictureEdges edges = length % 2 == 0 ? images::PictureEdges::Clamp : images::PictureEdges::Wrap;
    if (!images::ResizePicture(picture, size, edges, resized, error)) return "resizing failed: " + error;
    if (resized.width != size.width || resized.height != size.height) return "a resized picture of another size";
    const auto count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    if (resized.pixels.size() != count) return "resized pixels that do not fill the picture";
    const auto opaque = [](const images::Rgba8& pixel) { return pixel.alpha == 255; };
    // The source is tested first: a single source pixel with alpha below 255 leaves the resized
    // alpha unchecked.
    if (std::all_of(picture.pixels.begin(), picture.pixels.end(), opaque) &&
        !std::all_of(resized.pixels.begin(), resized.pixels.end(), opaque)) {
        return "an opaque picture that is not opaque once resized";
    }
    return {};
}

std::string CheckDecoded(const images::Picture& picture) {
    // This comes before the count below, where a negative side turned into size_t would become a
    // huge number.
    if (picture.width <= 0 || picture.height <= 0) return "a picture without pixels";
    if (picture.width > kFuzzPictureLimits.largestSide || picture.height > kFuzzPictureLimits.largestSide) {
        return "a picture beyond the limits";
    }
    const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.pixels.size() != count) return "pixels that do not fill the picture";
    // Without a palette the pixels alone make the picture, so there must be no indices either.
    if (picture.palette.empty()) {
        return picture.indices.empty() ? "" : "indices without a palette";
    }
    if (picture.indices.size() != count) return "indices that do not fill the picture";
    for (std::size_t i = 0; i < count; ++i) {
        // The range test has to stand before the next line, which looks the palette up by this
        // index without a check.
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
        // The resize runs only on a picture that CheckDecoded has found whole, with positive sides
        // and a pixel for each place.
        if (fault.empty()) fault = CheckResized(picture, input.size());
        return fault;
    }
    const std::string prefix = std::string(kName) + ": ";
    // The prefix "input.tga: " has 11 characters, so an error of 11 or fewer names the file but
    // gives no reason, and counts as a fault too.
    if (error.size() <= prefix.size() || error.compare(0, prefix.size(), prefix) != 0) {
        return "a refusal that does not name the file: " + error;
    }
    if (error.find('\n') != std::string::npos) return "a refusal of more than one line: " + error;
    // The picture was empty before the call, so anything found in it now was left by a reader that
    // then refused the input.
    if (picture.width != 0 || !picture.pixels.empty() || !picture.palette.empty() || !picture.indices.empty() ||
        !picture.warnings.empty()) {
        return "a refusal that leaves a picture behind";
    }
    return {};
}
