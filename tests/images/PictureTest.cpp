// The dispatch: files read whole and recognised by their content, the limits, an
// index past the palette in each format, and every truncated prefix of each
// kind of file read soundly.
#include "fuzz/FuzzChecks.h"
#include "tests/images/PictureFixtures.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using images::Picture;
using images::Rgba8;
using testing_support::Decode;
using testing_support::EncodePng;
using testing_support::FileBytes;
using testing_support::SamplePictures;

void WriteBytes(const fs::path& path, const FileBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// PNG, JPEG and BMP are recognised by their signatures whatever the file's name;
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

// A palette index past the palette (a BMP of 94 colours that uses index 94,
// as some sample files are) reads as opaque black: the palette gains black
// entries up to the largest index, the indices stay as stored, and one
// warning naming the file gives the count. A TGA's colour map may also be
// missed below its first entry number; its palette then starts lower.
TEST(DecodePicture, IndexPastThePaletteReadsAsOpaqueBlack) {
    constexpr Rgba8 kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};
    // 94 colours: entry i is (i, 100 + i, 7), as BMP (blue, green, red,
    // reserved), TGA (blue, green, red) and PNG store them.
    std::vector<Rgba8> colours;
    FileBytes bmpPalette, tgaMap;
    for (unsigned i = 0; i < 94; ++i) {
        colours.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(100 + i), 7, 255});
        bmpPalette.insert(bmpPalette.end(), {7, static_cast<std::uint8_t>(100 + i), static_cast<std::uint8_t>(i), 0});
        tgaMap.insert(tgaMap.end(), {7, static_cast<std::uint8_t>(100 + i), static_cast<std::uint8_t>(i)});
    }
    std::vector<Rgba8> padded = colours;
    padded.push_back(kBlack);
    const std::vector<Rgba8> shortPixels = {colours[0], kBlack, colours[93], kBlack};
    const std::vector<std::uint8_t> shortIndices = {0, 94, 93, 94};

    testing_support::PngLayout shortPng{4, 1, testing_support::kPngPalette, 8};
    shortPng.samples = {0, 94, 93, 94};
    shortPng.palette = colours;
    // libpng itself checks an index more than one past the palette, and only warns of it.
    testing_support::PngLayout farPng{3, 1, testing_support::kPngPalette, 4};
    farPng.samples = {9, 0, 2};
    farPng.palette = {kRed, kGreen, kWhite};
    std::vector<Rgba8> farPalette(10, kBlack);
    std::copy(farPng.palette.begin(), farPng.palette.end(), farPalette.begin());
    testing_support::PngLayout twoColourPng{3, 1, testing_support::kPngPalette, 8};
    twoColourPng.samples = {0, 1, 2};
    twoColourPng.palette = {kBlack, kWhite};
    // TGA headers: no ID, a colour map of 24-bit entries from mapFirst,
    // 8-bit indices, the rows from the top (descriptor 0x20) or the bottom.
    const auto tga = [](int mapFirst, int mapLength, int width, const FileBytes& map, const FileBytes& indices) {
        return testing_support::ByteWriter{}
            .Append(testing_support::TgaHeader({0, 1, 1, mapFirst, mapLength, 24, width, 1, 8, 0x20}))
            .Append(map)
            .Append(indices)
            .bytes;
    };
    const FileBytes redGreen = {0, 0, 255, 0, 255, 0};

    const struct {
        const char* name;
        FileBytes bytes;
        std::vector<Rgba8> pixels;
        std::vector<std::uint8_t> indices;
        std::vector<Rgba8> palette;
        const char* warning;
    } cases[] = {
        {"short.bmp",
         testing_support::BmpFile(testing_support::BmpInfoHeader(4, 1, 8, 0, 94), bmpPalette, {0, 94, 93, 94}),
         shortPixels, shortIndices, padded,
         "short.bmp: warning: 2 pixels have a palette index past its palette of 94 colours: read as opaque black"},
        {"short.tga", tga(0, 94, 4, tgaMap, {0, 94, 93, 94}), shortPixels, shortIndices, padded,
         "short.tga: warning: 2 pixels have a colour index outside its colour map of entries 0 to 93: read as "
         "opaque black"},
        {"short.png", EncodePng(shortPng), shortPixels, shortIndices, padded,
         "short.png: warning: 2 pixels have a palette index past its palette of 94 colours: read as opaque black"},
        // One pixel past a palette of two colours.
        {"two.bmp",
         testing_support::BmpFile(testing_support::BmpInfoHeader(2, 1, 8, 0, 2), {0, 0, 0, 0, 255, 255, 255, 0},
                                  {1, 2, 0, 0}),
         {kWhite, kBlack},
         {1, 2},
         {kBlack, kWhite, kBlack},
         "two.bmp: warning: 1 pixel has a palette index past its palette of 2 colours: read as opaque black"},
        {"two.png",
         EncodePng(twoColourPng),
         {kBlack, kWhite, kBlack},
         {0, 1, 2},
         {kBlack, kWhite, kBlack},
         "two.png: warning: 1 pixel has a palette index past its palette of 2 colours: read as opaque black"},
        {"far.png",
         EncodePng(farPng),
         {kBlack, kRed, kWhite},
         {9, 0, 2},
         farPalette,
         "far.png: warning: 1 pixel has a palette index past its palette of 3 colours: read as opaque black"},
        // Entries 4 and 5; index 6 past them, and 2 and 7 on either side.
        {"past.tga",
         tga(4, 2, 2, redGreen, {4, 6}),
         {kRed, kBlack},
         {0, 2},
         {kRed, kGreen, kBlack},
         "past.tga: warning: 1 pixel has a colour index outside its colour map of entries 4 to 5: read as opaque "
         "black"},
        {"both_sides.tga",
         tga(4, 2, 4, redGreen, {2, 4, 5, 7}),
         {kBlack, kRed, kGreen, kBlack},
         {0, 2, 3, 5},
         {kBlack, kBlack, kRed, kGreen, kBlack, kBlack},
         "both_sides.tga: warning: 2 pixels have a colour index outside its colour map of entries 4 to 5: read as "
         "opaque black"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = Decode(c.bytes, c.name);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.picture.pixels, c.pixels);
        EXPECT_EQ(decoded.picture.indices, c.indices);
        EXPECT_EQ(decoded.picture.palette, c.palette);
        ASSERT_EQ(decoded.picture.warnings.size(), 1u);
        EXPECT_EQ(base::FormatDiagnostic(decoded.picture.warnings[0]), c.warning);
        EXPECT_EQ(CheckImageReaders(c.bytes), "");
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
