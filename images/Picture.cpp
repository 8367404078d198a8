// Tells a picture's format by its content and hands it to that format's
// reader; reads files whole.
#include "images/Picture.h"

#include "base/Text.h"
#include "fileio/WholeFile.h"
#include "images/PictureReaders.h"

#include <algorithm>
#include <filesystem>

namespace images {

namespace {

// ReadPicture checks the path and loads the bytes, then passes them to DecodePicture, which picks
// one reader and puts the file's name into its error or warnings. The readers call back into the
// helpers here: CheckPictureSize first, then AllocatePicture, or StartPicture followed by
// GrowPicture, and for indexed pictures PaintFromPalette once indices and palette are filled. The
// Picture passed along is the only state they share, and a failed read leaves it empty.
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};
constexpr std::uint8_t kBmpSignature[] = {'B', 'M'};

// A 16384 x 16384 picture of 32-bit pixels, its headers and more: no file
// that the readers accept needs to be larger.
constexpr std::uintmax_t kLargestFile = (std::uintmax_t{1} << 30) + (std::uintmax_t{1} << 24);

// The length is tested first, so input shorter than the signature, even empty, gives false without
// a read past its end.
bool StartsWith(Bytes bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// Ignores ASCII case whatever the locale. For "a.TGA" the size is 5 and the dot is at 1; the
// difference of 4 means a dot and three letters.
bool HasTgaExtension(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || name.size() - dot != 4) return false;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "tga";
}

// A picture file read whole: a regular file, of no more bytes than any picture
// that kestrix reads.
bool ReadPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (code) {
        error = path + ": cannot be read: " + code.message();
        return false;
    }
    if (fs::is_directory(status)) {
        error = path + ": cannot be read: it is a folder";
        return false;
    }
    // Pipes and devices stop here, since the limit below needs a size known before reading.
    if (!fs::is_regular_file(status)) {
        error = path + ": cannot be read: it is not a file";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, code);
    if (code) {
        error = path + ": cannot be read: " + code.message();
        return false;
    }
    if (size > kLargestFile) {
        error = path + ": is " + std::to_string(size) + " bytes, larger than any picture that kestrix reads";
        return false;
    }
    return fileio::ReadWholeFile(path, bytes, error);
}

}  // namespace

bool CheckPictureSize(std::int64_t width, std::int64_t height, const PictureLimits& limits, std::string& error) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) {
        error = "the picture is " + size + " pixels: it has none";
        return false;
    }
    // Sides first: their product is then well within 64 bits.
    if (width > limits.largestSide || height > limits.largestSide) {
        error = "the picture is " + size + " pixels, more than the " + std::to_string(limits.largestSide) + " x " +
                std::to_string(limits.largestSide) + " that kestrix reads";
        return false;
    }
    // With the default limits the side checks already imply this one; it matters for tighter ones.
    // A largestPixelCount of 1000000 refuses 2000 x 600, which is 1200000 pixels.
    if (width * height > limits.largestPixelCount) {
        error = "the picture is " + size + " pixels, more than the " + std::to_string(limits.largestPixelCount) +
                " pixels that kestrix reads";
        return false;
    }
    return true;
}

void StartPicture(int width, int height, Picture& picture) {
    // This clears the warnings too, so a reader must add its own after this call.
    picture = Picture{};
    picture.width = width;
    picture.height = height;
}

namespace {

// Capacity doubles, as a vector's does, but never past the whole picture.
template <typename T>
void GrowTo(std::vector<T>& values, std::size_t count, std::size_t whole) {
    // Doubling keeps row-by-row growth from copying the pixels for each row. At 100 x 50, capacity
    // typically goes 100, 200, 400 and on to 3200, then to 5000 instead of 6400.
    if (count > values.capacity()) values.reserve(std::min(whole, std::max(count, 2 * values.capacity())));
    values.resize(count);
}

}  // namespace

// rows is the total wanted so far, not an addition. Growth can move the storage, so pointers into
// pixels or indices must be fetched again after each call.
void GrowPicture(int rows, PixelKind kind, Picture& picture) {
    const auto width = static_cast<std::size_t>(picture.width);
    const std::size_t whole = width * static_cast<std::size_t>(picture.height);
    const std::size_t count = width * static_cast<std::size_t>(rows);
    GrowTo(picture.pixels, count, whole);
    if (kind == PixelKind::Indexed) GrowTo(picture.indices, count, whole);
}

void AllocatePicture(int width, int height, PixelKind kind, Picture& picture) {
    StartPicture(width, height, picture);
    GrowPicture(height, kind, picture);
}

void AddPictureWarning(Picture& picture, std::string message) {
    picture.warnings.push_back({base::Severity::Warning, {}, 0, std::move(message)});
}

// The first pass only counts, so the palette is complete before any pixel is looked up. With 4
// colours and indices 0, 5, 9, 9, three pixels are past the end and the palette grows to 10
// entries.
void PaintFromPalette(Picture& picture) {
    const std::size_t stored = picture.palette.size();
    std::size_t past = 0;
    std::uint8_t largest = 0;
    for (const std::uint8_t index : picture.indices) {
        largest = std::max(largest, index);
        if (index >= stored) ++past;
    }
    if (past > 0) {
        // Done only when an index is past the end: otherwise a palette of 16 colours whose largest
        // used index is 3 would be cut to 4.
        picture.palette.resize(std::size_t{largest} + 1, Rgba8{0, 0, 0, 255});
        AddPictureWarning(picture, base::Plural(static_cast<std::int64_t>(past), "pixel has", "pixels have") +
                                       " a palette index past its palette of " +
                                       base::Plural(static_cast<std::int64_t>(stored), "colour", "colours") +
                                       ": read as opaque black");
    }
    for (std::size_t i = 0; i < picture.indices.size(); ++i) picture.pixels[i] = picture.palette[picture.indices[i]];
}

bool DecodePicture(Bytes bytes, std::string_view name, const PictureLimits& limits, Picture& picture,
                   std::string& error) {
    picture = Picture{};
    bool (*decode)(Bytes, const PictureLimits&, Picture&, std::string&) = nullptr;
    // Content goes before the name, so a PNG named "x.tga" still reaches DecodePng.
    if (StartsWith(bytes, kPngSignature)) {
        decode = DecodePng;
    } else if (StartsWith(bytes, kJpegSignature)) {
        decode = DecodeJpeg;
    } else if (StartsWith(bytes, kBmpSignature)) {
        decode = DecodeBmp;
    } else if (HasTgaExtension(name)) {
        decode = DecodeTga;
    } else {
        error = std::string(name) + ": not a PNG, JPEG, BMP or TGA picture";
        return false;
    }
    if (!decode(bytes, limits, picture, error)) {
        error = std::string(name) + ": " + error;
        // A reader may fail after filling some rows; these are dropped along with its warnings.
        picture = Picture{};
        return false;
    }
    for (base::Diagnostic& warning : picture.warnings) warning.file = name;
    return true;
}

bool DecodePicture(Bytes bytes, std::string_view name, Picture& picture, std::string& error) {
    return DecodePicture(bytes, name, PictureLimits{}, picture, error);
}

bool ReadPicture(const std::string& path, Picture& picture, std::string& error) {
    // Cleared here as well, because ReadPictureFile can fail before DecodePicture gets to do it.
    picture = Picture{};
    std::vector<std::uint8_t> bytes;
    if (!ReadPictureFile(path, bytes, error)) return false;
    return DecodePicture(bytes, path, picture, error);
}

}  // namespace images
