// The commands as a user runs them: `kestrix tim`, `kestrix vram` and
// `kestrix export --make-tims`, on files in a fresh folder.
#include "check/RsdChecker.h"
#include "consoleformats/Tim.h"
#include "images/PngFile.h"
#include "preview/Rasterizer.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunKestrixProgram;
using testing_support::TempDir;

// A 20 x 10 picture of 20 colours: 8-bit by default.
void WriteStripes(const std::string& path, int width = 20) {
    // Each column has its own red value, 12 times x, and the rows are alike. The value fits a byte
    // up to width 22 (12 x 21 = 252); a wider picture would wrap round and could repeat colours.
    RgbImage image{width, 10, {}};
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(12 * x), 40, 200});
        }
    }
    std::string error;
    ASSERT_TRUE(WritePngFile(path, image, error)) << error;
}

// An 8-bit BMP of width 4 and height 2 with a palette of 5 entries in an
// order no quantizer would choose: two of them the same colour.
std::string PaletteBmp() {
    std::string bytes;
    // BMP numbers are little-endian: the low byte goes first, and u32 below sends its low half
    // first for the same reason.
    const auto u16 = [&bytes](unsigned value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    };
    const auto u32 = [&u16](unsigned value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    };
    // File header, info header and five 4-byte palette entries: the pixels start at byte 74, and
    // with 8 pixel bytes the file is 82 long.
    const unsigned pixelsAt = 14 + 40 + 5 * 4;
    bytes += "BM";
    u32(pixelsAt + 8);  // file size
    u32(0);             // reserved
    u32(pixelsAt);      // where the pixels start
    u32(40);            // info header size
    u32(4);             // width
    u32(2);             // height, rows bottom up
    u16(1);             // planes
    u16(8);             // bits per pixel
    u32(0);             // no compression
    u32(8);             // pixel bytes
    u32(2835);
    u32(2835);
    u32(5);  // colours in the palette
    u32(0);
    // Palette entries: blue, green, red, reserved.
    for (const std::array<int, 3> rgb : {std::array{255, 255, 255}, std::array{200, 30, 10}, std::array{0, 0, 255},
                                         std::array{200, 30, 10}, std::array{0, 128, 0}}) {
        // The braces matter: they append exactly four characters, zeros included, where a C string
        // would end at the first zero byte.
        bytes += {static_cast<char>(rgb[2]), static_cast<char>(rgb[1]), static_cast<char>(rgb[0]), 0};
    }
    // A BMP row is padded to a multiple of 4 bytes; 4 pixels of 8 bits need no padding. The top
    // row uses entry 3 and not its twin, entry 1, a second time, so merging equal colours would
    // show in the indices.
    bytes += {4, 3, 2, 1};  // the bottom row
    bytes += {0, 1, 3, 4};  // the top row
    return bytes;
}

// Checks with EXPECT, since ASSERT cannot be used in a function that returns a value. After a
// failed parse the test goes on with whatever the TimFile then holds.
consoleformats::TimFile ReadTim(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    consoleformats::TimFile tim;
    std::string error;
    EXPECT_TRUE(consoleformats::ParseTim(consoleformats::AsBytes(bytes), tim, error)) << path << ": " << error;
    return tim;
}

// The printed numbers follow from --at 640,256. TPage: column 640 / 64 = 10, plus 0x10 for the
// lower half of memory, plus 0x80 for 8-bit, gives 0x9A. Without --clut the palette goes right
// below the 10 rows, at 256 + 10 = 266, and CBA is 266 x 64 + 640 / 16 = 0x42A8.
TEST(TimProgram, ConvertsAndSaysWhereItStands) {
    TempDir temp;
    WriteStripes(temp / "stripes.png");
    ProgramRun run = RunKestrixProgram({"tim", "stripes.png", "-o", "stripes.tim", "--at", "640,256"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "stripes.tim: 20 x 10 pixels, 8-bit, pixels at 640,256, TPage 0x009A, palette at 640,266, CBA 0x42A8, "
              "20 colours\n");
    EXPECT_EQ(run.err, "");
    const consoleformats::TimFile tim = ReadTim(temp.path() / "stripes.tim");
    // Block widths count 16-bit units, and two 8-bit pixels share one.
    EXPECT_EQ(tim.imageBlock.width, 10);
    EXPECT_EQ(tim.paletteBlock.y, 266);

    // A width of odd pixels at 4 bits is padded, and said so.
    WriteStripes(temp / "odd.png", 21);
    // Page 5 starts at column 320, so column 380 is 60 units or 240 texels in at 4 bits. 240 + 21
    // = 261 passes the 256 a page addresses by 5. Four pixels share a unit, so a width of 21 does
    // not come out even. Both are warnings only: the program still exits 0 and writes the file.
    run = RunKestrixProgram({"tim", "odd.png", "-o", "four.tim", "--bpp", "4", "--at", "380,0", "--clut", "0,500"},
                            temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("kestrix: odd.png: warning: the image reaches 5 texels across beyond texture page 5"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("kestrix: odd.png: warning: the width of 21 pixels"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(temp.path() / "four.tim"));
}

// The quantizer runs on one thread unless OMP_NUM_THREADS says otherwise;
// the image is the same byte for byte with any count.
TEST(TimProgram, TheSameImageWithAnyThreadCount) {
    TempDir temp;
    // Each of the 19,200 pixels has a colour of its own: 2y tells the rows apart, and x + y, even
    // where it wraps at 256, tells the columns of a row apart. The quantizer must therefore really
    // reduce them to 256, which is where a dependence on thread count could show.
    RgbImage image{160, 120, {}};
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(2 * y),
                                                     static_cast<std::uint8_t>((x * y) >> 5)});
        }
    }
    std::string error;
    ASSERT_TRUE(WritePngFile(temp / "many.png", image, error)) << error;
    std::string first;
    for (const char* threads : {"", "1", "4", "15"}) {
        setenv("OMP_NUM_THREADS", threads, 1);
        const ProgramRun run = RunKestrixProgram({"tim", "many.png", "-o", "many.tim", "--bpp", "8"}, temp.path());
        // Cleared before the assertion, which leaves the test when it fails; otherwise the setting
        // would stay for tests that run later in this process.
        unsetenv("OMP_NUM_THREADS");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string bytes = ReadFile(temp.path() / "many.tim");
        // The first pass sets the reference for the later ones. All passes write many.tim, so its
        // bytes are read before the next run.
        if (first.empty()) first = bytes;
        EXPECT_EQ(bytes, first) << "OMP_NUM_THREADS=" << threads;
    }
}

// A picture's own palette reaches the TIM image entry for entry, and its
// indices as stored.
TEST(TimProgram, KeepsAPicturesOwnPalette) {
    TempDir temp;
    testing_support::WriteFile(temp.path() / "indexed.bmp", PaletteBmp());
    const ProgramRun run = RunKestrixProgram({"tim", "indexed.bmp", "-o", "indexed.tim"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Five entries fit a 16-colour palette, so 4 bits are chosen without --bpp.
    EXPECT_NE(run.out.find("4 x 2 pixels, 4-bit"), std::string::npos) << run.out;
    const consoleformats::TimFile tim = ReadTim(temp.path() / "indexed.tim");
    // Must hold before the next line, which steps five entries into the vector.
    ASSERT_EQ(tim.palette.size(), 16u);
    const std::vector<std::uint16_t> firstFive(tim.palette.begin(), tim.palette.begin() + 5);
    // Red sits in the lowest five bits, then green, then blue, and each is rounded to the nearest
    // of 32 levels. 200, 30, 10 becomes 24, 4, 1, that is 24 + 4 x 32 + 1 x 1024 = 0x0498;
    // dropping the low three bits would give 25, 3, 1. The repeated colour stays at both entry 1
    // and entry 3.
    EXPECT_EQ(firstFive, (std::vector<std::uint16_t>{0x7FFF, 0x0498, 0x7C00, 0x0498, 0x0200}));
    // The leftmost pixel is in the lowest four bits, so the top row 0, 1, 3, 4 reads 0x4310. It
    // comes first, although the BMP stores the bottom row first.
    EXPECT_EQ(tim.image, (std::vector<std::uint16_t>{0x4310, 0x1234}));
}

// A refusal prints one line, exits 2, writes nothing and leaves an older
// file as it was.
TEST(TimProgram, RefusalsWriteNothing) {
    TempDir temp;
    WriteStripes(temp / "stripes.png");
    // Not a TIM image on purpose: it stands for an older output that must survive, and one case
    // below also gives it as input.
    testing_support::WriteFile(temp.path() / "old.tim", "older");
    // Each case but the last few breaks one rule on a good picture. At 1020 the 10 units end at
    // 1030, past column 1024; at row 505 the 10 rows end at 515, past 512. A palette at x 8 is not
    // on a multiple of 16, and a 24-bit image has no palette to place. ./stripes.png is the input
    // under another spelling, so a plain comparison of the two names would miss that the picture
    // is about to be overwritten.
    const std::vector<std::string> refused[] = {
        {"tim", "stripes.png", "-o", "old.tim", "--at", "1020,0"},
        {"tim", "stripes.png", "-o", "old.tim", "--clut", "8,300"},
        {"tim", "stripes.png", "-o", "old.tim", "--clut", "320,5"},
        {"tim", "stripes.png", "-o", "old.tim", "--bpp", "24", "--clut", "0,480"},
        {"tim", "stripes.png", "-o", "old.tim", "--at", "0,505"},
        {"tim", "stripes.png", "-o", "old.tim", "--bpp", "12"},
        {"tim", "stripes.png", "-o", "old.tim", "--at", "3"},
        {"tim", "stripes.png", "-o", "old.tim", "--transparent", "1,2"},
        {"tim", "stripes.png", "-o", "old.tim", "--alpha-threshold", "300"},
        {"tim", "stripes.png", "-o", "old.tim", "--black", "grey"},
        {"tim", "stripes.png"},
        {"tim", "missing.png", "-o", "old.tim"},
        {"tim", "old.tim", "-o", "new.tim"},
        {"tim", "stripes.png", "-o", "./stripes.png"},
        {"vram", "old.tim", "-o", "old.tim"},
    };
    for (const auto& arguments : refused) {
        const ProgramRun run = RunKestrixProgram(arguments, temp.path());
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(arguments);
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the program's name.
        EXPECT_EQ(run.err.rfind("kestrix: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(temp.path() / "old.tim"), "older");
    }
    // Still just stripes.png and old.tim: neither new.tim nor a leftover temporary file may
    // appear.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2);
}

// The sample's folder of pictures, copied into model/.
void CopyPictureSample(const TempDir& temp) {
    // Brings no TIM image along, so exports have to make them from the pictures. out/ starts
    // empty, which the failure tests rely on when they check that nothing was written.
    fs::create_directories(temp.path() / "model");
    fs::create_directories(temp.path() / "out");
    for (const char* name : {"ship.ms3d", "deck.png", "sail.png"}) {
        fs::copy_file(fs::path(KESTRIX_SAMPLES) / "pictures" / name, temp.path() / "model" / name);
    }
}

RgbImage Preview(const fs::path& rsd) {
    using namespace check;
    using namespace preview;
    base::Diagnostics diagnostics;
    const rsdset::RsdSet set = LoadRsdSet(rsd.string(), diagnostics);
    for (const base::Diagnostic& diagnostic : diagnostics) {
        EXPECT_EQ(diagnostic.severity, base::Severity::Warning) << base::FormatDiagnostic(diagnostic);
    }
    PreviewView view;
    view.width = view.height = 96;
    view.yawDegrees = -30;
    view.pitchDegrees = 20;
    return RenderPreview(set, view);
}

// From pictures alone: a set that checks clean of errors and draws as the
// set with the hand-made TIM images does.
TEST(MakeTims, TheSampleFromPictures) {
    TempDir temp;
    CopyPictureSample(temp);
    ProgramRun run = RunKestrixProgram(
        {"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims", "--vram-map", "out/map.png"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // At 4 bits the deck's 64 pixels take 16 units, so the sail starts at 320 + 16 = 336, still in
    // page 5, which spans columns 320 to 383. The palettes sit side by side on the last row, 16
    // units each. CBA is 511 x 64 + 320 / 16 = 0x7FD4 for the deck and one more for the sail.
    EXPECT_EQ(run.out,
              "TIM           size   depth  pixels  TPage   palette  CBA     from\n"
              "out/deck.tim  64x32  4-bit  320,0   0x0005  320,511  0x7FD4  made from model/deck.png\n"
              "out/sail.tim  32x32  4-bit  336,0   0x0005  336,511  0x7FD5  made from model/sail.png\n");
    EXPECT_TRUE(fs::exists(temp.path() / "out/map.png"));
    const std::string rsd = ReadFile(temp.path() / "out/ship.rsd");
    // The .rsd file names its textures by full path with symbolic links resolved. The temporary
    // folder may itself be reached through a link, hence canonical.
    EXPECT_NE(rsd.find("TEX[0]=" + (fs::canonical(temp.path()) / "out/deck.tim").string() + "\n"), std::string::npos)
        << rsd;

    run = RunKestrixProgram({"check", "out/ship.rsd"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;  // warnings only, as for the hand-made set
    // Exit code 0 here means that the made images and palettes do not overlap.
    run = RunKestrixProgram({"vram", "out/deck.tim", "out/sail.tim", "-o", "out/check.png"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;

    TempDir handMade;
    fs::create_directories(handMade.path() / "out");
    // The reference set copies the sample's ready TIM images instead of making them. Depths and
    // places may differ between the two sets, so it is the drawn pixels that are compared, not the
    // files.
    run = RunKestrixProgram({"export", fs::path(KESTRIX_SAMPLES) / "ship.ms3d", "-o", "out/ship.rsd", "--copy-tims"},
                            handMade.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const RgbImage made = Preview(temp.path() / "out/ship.rsd");
    const RgbImage expected = Preview(handMade.path() / "out/ship.rsd");
    EXPECT_EQ(made.pixels, expected.pixels);

    // The same model makes the same images, and a second run leaves them.
    TempDir again;
    CopyPictureSample(again);
    // Run in another folder, so a path or a time that found its way into the TIM images would show
    // as a difference.
    run = RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims"}, again.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"out/deck.tim", "out/sail.tim"}) {
        EXPECT_EQ(ReadFile(again.path() / name), ReadFile(temp.path() / name)) << name;
    }
    // The files now exist with the very bytes this run would write, and that must not count as a
    // conflict. A file with other contents under the same name does, as FailsBeforeWritingAnything
    // shows.
    run = RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims"}, again.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// The linker takes the set, and the TMD model's texture pages and palettes
// find their texels in the made images where they stand.
TEST(MakeTims, TheLinkedModelFindsItsTexels) {
    TempDir temp;
    CopyPictureSample(temp);
    ProgramRun run =
        RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims", "--link"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The .tmd file holds only page and palette addresses, no file names, so the check is given
    // the images to look those addresses up in.
    run = RunKestrixProgram({"check", "out/ship.tmd", "--tim", "out/deck.tim", "--tim", "out/sail.tim"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // Stricter than the exit code, which is also 0 when there are warnings.
    EXPECT_NE(run.out.find("no errors, no warnings"), std::string::npos) << run.out;
}

// Pictures held inside a .glb are made from their bytes.
TEST(MakeTims, PicturesInsideTheModelFile) {
    TempDir temp;
    fs::create_directories(temp.path() / "out");
    // The model goes in alone, with no pictures beside it, so the images can only come from data
    // inside the .glb file.
    fs::copy_file(fs::path(KESTRIX_SAMPLES) / "ship.glb", temp.path() / "ship.glb");
    const ProgramRun run = RunKestrixProgram({"export", "ship.glb", "-o", "out/ship.rsd", "--make-tims"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::size_t made = 0;
    for (const auto& file : fs::directory_iterator(temp.path() / "out")) {
        if (file.path().extension() != ".tim") continue;
        const consoleformats::TimFile tim = ReadTim(file.path());
        EXPECT_GE(tim.imageBlock.x, 320) << file.path();
        ++made;
    }
    // Without this count, an export that made no images would pass, since the loop would have
    // nothing to check.
    EXPECT_EQ(made, 2u) << run.out;
}

// A TIM image beside a texture is copied as the user placed it, and the made
// ones go around it.
TEST(MakeTims, CopiesAPlacedImageAndPlacesAroundIt) {
    TempDir temp;
    CopyPictureSample(temp);
    // Now the deck has both a picture and a TIM image in model/, and the TIM image must win.
    fs::copy_file(fs::path(KESTRIX_SAMPLES) / "deck.tim", temp.path() / "model/deck.tim");
    const ProgramRun run = RunKestrixProgram(
        {"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims", "--bpp", "8"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Byte for byte the user's file: neither --bpp 8 nor the placing may touch it.
    EXPECT_EQ(ReadFile(temp.path() / "out/deck.tim"), ReadFile(fs::path(KESTRIX_SAMPLES) / "deck.tim"));
    const consoleformats::TimFile sail = ReadTim(temp.path() / "out/sail.tim");
    EXPECT_EQ(sail.mode, consoleformats::TimPixelMode::Indexed8);
    // The deck takes 32 x 32 units at 320,0 and its palette 256 colours at 0,480.
    EXPECT_EQ(sail.imageBlock.x, 352);
    // The sail starts right after the deck, in column 320 + 32 = 352 of the same rows.
    EXPECT_EQ(sail.imageBlock.y, 0);
    // The sail's 256 colours fit on the last row from column 320; the deck's palette ends at
    // column 255 and is not in the way.
    EXPECT_EQ(sail.paletteBlock.x, 320);
    EXPECT_EQ(sail.paletteBlock.y, 511);
}

// Two placed images that overlap are copied all the same, with a warning
// for each block of the later one that lands on the earlier one.
TEST(MakeTims, WarnsOfPlacedImagesThatOverlap) {
    TempDir temp;
    CopyPictureSample(temp);
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"tim", "model/deck.png", "-o", "model/deck.tim", "--at", "320,0", "--clut", "320,40"},
             {"tim", "model/sail.png", "-o", "model/sail.tim", "--at", "330,4", "--clut", "320,40", "--bpp", "8"}}) {
        const ProgramRun run = RunKestrixProgram(arguments, temp.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const ProgramRun run =
        RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string model = (fs::canonical(temp.path()) / "model").string();
    EXPECT_EQ(run.err, "kestrix: warning: " + model + "/sail.tim and " + model +
                           "/deck.tim overlap in video memory near 320,40\n"
                           "kestrix: warning: " +
                           model + "/sail.tim and " + model + "/deck.tim overlap in video memory near 330,4\n");
    EXPECT_EQ(ReadFile(temp.path() / "out/sail.tim"), ReadFile(temp.path() / "model/sail.tim"));
}

TEST(MakeTims, DisplayAndFirstColumn) {
    TempDir temp;
    CopyPictureSample(temp);
    const ProgramRun run = RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims",
                                              "--display", "640x480", "--vram-from", "700"},
                                             temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"out/deck.tim", "out/sail.tim"}) {
        const consoleformats::TimFile tim = ReadTim(temp.path() / name);
        EXPECT_GE(tim.imageBlock.x, 700) << name;
        // 700 is not a multiple of 16, so the first column a palette can use is 44 x 16 = 704.
        // Images have no such step and may start at 700.
        EXPECT_GE(tim.paletteBlock.x, 704) << name;
        EXPECT_EQ(tim.paletteBlock.x % 16, 0) << name;
    }
}

// Failures before anything is written: a different file of the same name,
// no free video memory left, a texture without a picture.
TEST(MakeTims, FailsBeforeWritingAnything) {
    TempDir temp;
    CopyPictureSample(temp);
    // Stands where the sail's image would go, with contents the export would not produce.
    testing_support::WriteFile(temp.path() / "out/sail.tim", "another image");
    ProgramRun run = RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims"}, temp.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("sail.png): " + (fs::canonical(temp.path()) / "out/sail.tim").string() +
                           " is a different file of that name"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(temp.path() / "out/sail.tim"), "another image");
    // The deck has no conflict of its own; its absence shows that all targets are checked before
    // the first is written.
    EXPECT_FALSE(fs::exists(temp.path() / "out/deck.tim"));
    EXPECT_FALSE(fs::exists(temp.path() / "out/ship.rsd"));
    // Clears the conflict, so that the next runs fail for their own reasons and out/ can be
    // expected empty.
    fs::remove(temp.path() / "out/sail.tim");

    // From column 1010 only 14 units are left, fewer than the 16 that even a 4-bit palette needs.
    run = RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims", "--vram-from", "1010"},
                            temp.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no room in video memory for the palette of deck.tim (from "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("units are free right of x 1010"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(temp.path() / "out"));

    // With neither a picture nor a TIM image for the deck there is nothing to make or copy, and
    // the message must mention both.
    fs::remove(temp.path() / "model/deck.png");
    run = RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims"}, temp.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("deck.png"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no TIM image stands beside it either"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(temp.path() / "out"));

    // Options that cannot go together or are out of range: --bpp without --make-tims, a depth of
    // 24 bits for textures, making images while leaving textures out, and a display wider than the
    // 1024 units of memory. These exit with 2, where the failures above, found while exporting,
    // exit with 1.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--bpp", "4"},
             {"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims", "--bpp", "24"},
             {"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims", "--no-textures"},
             {"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--make-tims", "--display", "2000x10"},
         }) {
        run = RunKestrixProgram(arguments, temp.path());
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(arguments);
        EXPECT_TRUE(fs::is_empty(temp.path() / "out"));
    }
}

}  // namespace
