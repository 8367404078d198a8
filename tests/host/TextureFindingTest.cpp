// Textures found as their modeller meant them: a name written on Windows
// found in another letter case, in the model's folder or in a folder given
// with --textures, and the .rsd naming the file as it is on disk.
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

const fs::path kSamples = KESTRIX_SAMPLES;

// The .rsd of a set of one texture, whose TIM image is tim.
std::string RsdNaming(const std::string& tim) {
    return "# Created by MilkShape Kestrix V1.0 by Pellory\n@RSD940102\nPLY=chair.ply\nMAT=chair.mat\nGRP=chair.grp\n"
           "# Number of Texture Files\nNTEX=1\nTEX[0]=" +
           tim + "\n";
}

class TextureFinding : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"model", "model/textures", "pics", "out"})
            fs::create_directories(dir.path() / folder);
    }

    // An OBJ model of one textured triangle whose material names texture as
    // the modeller wrote it.
    void WriteModel(const std::string& texture) const {
        WriteFile(dir.path() / "model/chair.obj",
                  "mtllib chair.mtl\nv 0 0 0\nv 100 0 0\nv 0 100 0\nvt 0 0\nvt 1 0\nvt 0 1\nusemtl wood\n"
                  "f 1/1 2/2 3/3\n");
        WriteFile(dir.path() / "model/chair.mtl", "newmtl wood\nKd 1 1 1\nmap_Kd " + texture + "\n");
    }

    // A 64 x 32 TIM image, or, from the sample's pictures, a picture.
    void PutTim(const std::string& at) const { fs::copy_file(kSamples / "deck.tim", dir.path() / at); }
    void PutPicture(const std::string& at) const { fs::copy_file(kSamples / "pictures/deck.png", dir.path() / at); }

    ProgramRun Export(std::vector<std::string> options) const {
        std::vector<std::string> arguments{"export", "model/chair.obj", "-o", "out/chair.rsd"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunKestrixProgram(arguments, dir.path());
    }

    std::string Rsd() const { return ReadFile(dir.path() / "out/chair.rsd"); }
    std::string At(const std::string& path) const { return (fs::canonical(dir.path()) / path).string(); }

    TempDir dir;
};

// Chair.tga for chair.tim: the plug-in probes the image as it is on disk, and
// info shows the same.
TEST_F(TextureFinding, TimImageInTheModelsFolderIgnoringCase) {
    WriteModel("Chair.tga");
    PutTim("model/chair.tim");
    const ProgramRun run = Export({});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Rsd(), RsdNaming(At("model/chair.tim")));

    const ProgramRun info = RunKestrixProgram({"info", "model/chair.obj"}, dir.path());
    EXPECT_NE(info.out.find("texture 0 " + At("model/chair.tga") + ": TIM " + At("model/chair.tim") + ", 64 x 32"),
              std::string::npos)
        << info.out;
}

// The exact name wins; then the first in byte order ("CHAIR.tim" before
// "chair.tim").
TEST_F(TextureFinding, ExactNameFirstThenByteOrder) {
    WriteModel("Chair.tga");
    PutTim("model/chair.tim");
    PutTim("model/CHAIR.tim");
    EXPECT_EQ(Export({}).exitCode, 0);
    EXPECT_EQ(Rsd(), RsdNaming(At("model/CHAIR.tim")));
    PutTim("model/Chair.tim");
    EXPECT_EQ(Export({}).exitCode, 0);
    EXPECT_EQ(Rsd(), RsdNaming(At("model/Chair.tim")));
}

// A Windows path keeps its file name, found in the model's folder in any
// case; backslashes are folders. --make-tims makes the image from the picture
// found and names it after it.
TEST_F(TextureFinding, PicturesNamedAsOnWindows) {
    WriteModel("C:\\work\\mymodels\\zombie\\Zombie.jpg");
    PutPicture("model/ZOMBIE.JPG");
    ProgramRun run = Export({"--make-tims"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("made from model/ZOMBIE.JPG"), std::string::npos) << run.out;
    EXPECT_EQ(Rsd(), RsdNaming(At("out/ZOMBIE.tim")));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "out/ZOMBIE.tim"));

    fs::remove_all(dir.path() / "out");
    fs::create_directory(dir.path() / "out");
    WriteModel("textures\\Chair.tga");
    PutPicture("model/textures/chair.tga");
    run = Export({"--make-tims"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("made from model/textures/chair.tga"), std::string::npos) << run.out;
    EXPECT_EQ(Rsd(), RsdNaming(At("out/chair.tim")));
}

// --textures: the picture, or the TIM image the plug-in probes on --link,
// by its file name in any case in each folder given, in order.
TEST_F(TextureFinding, TexturesFolders) {
    WriteModel("Chair.tga");
    PutPicture("pics/CHAIR.TGA");
    ProgramRun run = Export({"--make-tims", "--textures", "model/textures", "--textures", "pics"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("made from pics/CHAIR.TGA"), std::string::npos) << run.out;

    fs::remove_all(dir.path() / "out");
    fs::create_directory(dir.path() / "out");
    PutTim("pics/chair.tim");
    run = Export({"--link", "--textures", "pics"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Rsd(), RsdNaming(At("pics/chair.tim")));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "out/chair.tmd"));

    // Only on the console road, and only folders.
    EXPECT_EQ(Export({"--textures", "pics"}).err,
              "kestrix: export: --textures needs --make-tims or --link (see 'kestrix export --help')\n");
    run = Export({"--link", "--textures", "nowhere"});
    EXPECT_EQ(run.err, "kestrix: export: --textures nowhere: not a folder\n");
    EXPECT_EQ(run.exitCode, 2);
}

// The message names every place looked; a TIM image whose .tim is in capitals
// is one the plug-in cannot open, which it says, but --make-tims copies it.
TEST_F(TextureFinding, NotFoundNamesEveryPlaceLooked) {
    WriteModel("Chair.tga");
    ProgramRun run = Export({"--make-tims", "--textures", "pics"});
    EXPECT_EQ(run.err, "kestrix: " + At("model/Chair.tga") +
                           ": not found, and no TIM image stands beside it either (looked for Chair.tga and Chair.tim "
                           "in " +
                           At("model") + " and pics, ignoring letter case)\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));

    PutTim("model/CHAIR.TIM");
    run = Export({"--link", "--textures", "pics"});
    EXPECT_NE(run.err.find("kestrix: " + At("model/Chair.tim") + ": TIM image of texture " + At("model/Chair.tga") +
                           " not found (looked for Chair.tim in " + At("model") +
                           " and pics, ignoring letter case; rename " + At("model/CHAIR.TIM") +
                           " to end in .tim, which the plug-in opens, or export with --make-tims); no file written\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));

    run = Export({"--make-tims"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("copied from model/CHAIR.TIM"), std::string::npos) << run.out;
    EXPECT_EQ(Rsd(), RsdNaming(At("out/CHAIR.tim")));
}

}  // namespace
