// The dispatch: files read whole and told by their content, the limits, and
// every truncated prefix of each kind of file read soundly.
#include "fuzz/FuzzChecks.h"
#include "tests/images/PictureFixtures.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using images::Picture;
using testing_support::Decode;
using testing_support::FileBytes;
using testing_support::SamplePictures;

void WriteBytes(const fs::path& path, const FileBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// PNG, JPEG and BMP are told by their signatures whatever the file's name;
// a TGA, which has none, by its extension in any case.
TEST(ReadPicture, TellsTheFormatByContent) {
    testing_support::TempDir temp;
    for (const auto& sample : SamplePictures()) {
        SCOPED_TRACE(sample.name);
        const bool tga = sample.name.ends_with(".tga");
        const std::string path = temp / (tga ? "texture.TGA" : "texture.tga");
        WriteBytes(path, sample.bytes);
        Picture picture;
        std::string error;
        EXPECT_TRUE(images::ReadPicture(path, picture, error)) << error;
        EXPECT_GT(picture.width, 0);
        if (!tga) {
            WriteBytes(temp / "texture.dat", sample.bytes);
            EXPECT_TRUE(images::ReadPicture(temp / "texture.dat", picture, error)) << error;
        }
    }
}

TEST(ReadPicture, RefusesWhatIsNoPicture) {
    testing_support::TempDir temp;
    const FileBytes tga = SamplePictures().back().bytes;
    ASSERT_TRUE(Decode(tga, "grey.tga").ok);
    WriteBytes(temp / "grey.dat", tga);
    WriteBytes(temp / "empty.png", {});
    WriteBytes(temp / "text.png", {'h', 'e', 'l', 'l', 'o'});
    fs::create_directory(temp.path() / "folder.png");
    const struct {
        std::string name, error;
    } cases[] = {
        {"grey.dat", ": not a PNG, JPEG, BMP or TGA picture"},
        {"empty.png", ": not a PNG, JPEG, BMP or TGA picture"},
        {"text.png", ": not a PNG, JPEG, BMP or TGA picture"},
        {"folder.png", ": cannot be read: it is a folder"},
        {"missing.png", ": cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        Picture picture;
        std::string error;
        EXPECT_FALSE(images::ReadPicture(temp / c.name, picture, error)) << c.name;
        EXPECT_EQ(error, temp / c.name + c.error);
        EXPECT_TRUE(picture.pixels.empty());
    }
}

TEST(DecodePicture, RefusesPicturesBeyondTheLimits) {
    // A 24-bit BMP of 8 x 4: within 8 a side, not within 16 pixels.
    const FileBytes bmp =
        testing_support::BmpFile(testing_support::BmpInfoHeader(8, 4, 24), {}, FileBytes(8 * 3 * 4, 0));
    Picture picture;
    std::string error;
    EXPECT_TRUE(images::DecodePicture(bmp, "wide.bmp", {8, 32}, picture, error)) << error;
    EXPECT_FALSE(images::DecodePicture(bmp, "wide.bmp", {7, 32}, picture, error));
    EXPECT_EQ(error, "wide.bmp: the picture is 8 x 4 pixels, more than the 7 x 7 that kestrix reads");
    EXPECT_FALSE(images::DecodePicture(bmp, "wide.bmp", {8, 16}, picture, error));
    EXPECT_EQ(error, "wide.bmp: the picture is 8 x 4 pixels, more than the 16 pixels that kestrix reads");
    EXPECT_TRUE(picture.pixels.empty());
}

// Each prefix of each sample is refused with one line naming the file, or
// gives a picture whose pixels, palette and indices agree; under the
// sanitizers, no read strays past the prefix.
TEST(DecodePicture, EveryTruncatedPrefixIsReadSoundly) {
    for (const auto& sample : SamplePictures()) {
        SCOPED_TRACE(sample.name);
        ASSERT_FALSE(sample.bytes.empty());
        ASSERT_EQ(CheckImageReaders(sample.bytes), "");
        ASSERT_TRUE(Decode(sample.bytes, sample.name).ok) << Decode(sample.bytes, sample.name).error;
        for (std::size_t length = 0; length < sample.bytes.size(); ++length) {
            // A copy of just that length, so that the sanitizers see any read past it.
            const FileBytes prefix(sample.bytes.begin(), sample.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_EQ(CheckImageReaders(prefix), "") << length;
        }
    }
}

// Headers that claim the largest picture over a few rows: refused before
// the pixels are allocated or, for compressed data, once the rows it holds
// are read, with memory only for those.
TEST(DecodePicture, LargeClaimsCostNoMemory) {
    // 16384 x 4 pixels, then a header that says 16384 rows.
    FileBytes png = testing_support::EncodePng({16384, 4, testing_support::kPngGrey, 8});
    testing_support::RewritePngChunk(png, 8, 4, {0, 0, 0x40, 0});
    FileBytes jpeg = testing_support::EncodeJpeg(16, 16, testing_support::JpegColours::Grey, FileBytes(256, 9));
    for (std::size_t i = 0; i + 7 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // the frame header: length, precision, then height
            jpeg[i + 5] = 0x40, jpeg[i + 6] = 0;
            break;
        }
    }
    const struct {
        const char* name;
        FileBytes bytes;
        const char* error;
    } cases[] = {
        {"huge.bmp", testing_support::BmpFile(testing_support::BmpInfoHeader(16384, 16384, 32), {}, FileBytes(64, 0)),
         "huge.bmp: truncated in its pixels: 64 of 1073741824 bytes"},
        {"huge.tga",
         testing_support::ByteWriter{}
             .Append(testing_support::TgaHeader({0, 0, 10, 0, 0, 0, 16384, 16384, 32, 0}))
             .Append(FileBytes(4096, 0))
             .bytes,
         "huge.tga: truncated in its pixels"},
        {"huge.png", png, "huge.png: damaged PNG: Not enough image data"},
        {"huge.jpg", jpeg, "huge.jpg: damaged JPEG: its data ends before its last row"},
    };
    for (const auto& c : cases) {
        testing_support::AllocationWatch watch;
        EXPECT_EQ(Decode(c.bytes, c.name).error, c.error);
        EXPECT_LT(watch.Largest(), std::size_t{1} << 20) << c.name;
    }
}

}  // namespace
