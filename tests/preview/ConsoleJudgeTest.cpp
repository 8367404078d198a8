// Whole scenes judged by the emulator's software GPU: a model previewed by
// the program as the console draws it, the GPU command words it wrote with
// --packets replayed through the emulator, and the emulator's display area
// compared with the preview's picture pixel for pixel. Both draw without
// dithering (the emulator's is not the console's), the emulator with its
// fix 0x200, under which it draws textured quadrangles as two triangles.
//
// Where the emulator is known to draw otherwise than the console
// (tests/preview/console/GpuJudgeTest.cpp shows each difference on a small
// scene), the words are rewritten for it into words that the console draws
// alike, so that the rest of the scene is still judged pixel for pixel:
// - each quadrangle as its two triangles (0, 1, 2) and (1, 2, 3), which is
//   how the console draws it: the emulator fills a quadrangle as one
//   outline of its four corners, which differs where the projected corners
//   make it concave or fold it over, and maps a texture along the edges of
//   one whose corners make an upright rectangle, which small faces often do;
// - the mask check on from the start: without it the emulator colours the
//   second pixel of each pair in a row of a Gouraud textured polygon as the
//   first. The console draws alike with the check on so long as nothing
//   drawn has bit 15 set, which holds for scenes without STP texels; that
//   the console's picture does not change is checked each time.
// Semi-transparency in mode 0 cannot be rewritten: the emulator halves the
// two colours apart for the last pixel of a textured row of odd length,
// which is one less in a channel where both are odd. There the differing
// pixels are each one less, in one channel or more, in the emulator's.
#include "consoleformats/Tim.h"
#include "images/PngFile.h"
#include "preview/console/Gpu.h"
#include "tests/host/ProgramRun.h"
#include "tests/preview/CommandWords.h"
#include "tests/preview/LargeConsoleModel.h"
#include "tests/preview/console/EmulatorGpu.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using command_words::CommandLength;
using gpu_judge::EmulatorGpu;
using large_console_model::Transparency;
using testing_support::RunKestrixProgram;
using testing_support::TempDir;
using Pixel = std::pair<int, int>;  // x, y
using Words = std::vector<std::uint32_t>;

constexpr int kVramWidth = 1024;
constexpr int kWidth = 320;  // the display area, as previewed
constexpr int kHeight = 240;

// Each quadrangle as its triangles (0, 1, 2) and (1, 2, 3): the first
// texture word of each carries the palette, the second the page.
Words QuadranglesAsTriangles(const Words& words) {
    Words out;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t length = CommandLength(std::span(words).subspan(at));
        const std::uint32_t command = words[at] >> 24;
        if (command < 0x20 || command >= 0x40 || (command & 0x08) == 0) {
            out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(at),
                       words.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            continue;
        }
        const bool gouraud = (command & 0x10) != 0;
        const bool textured = (command & 0x04) != 0;
        struct Corner {
            std::uint32_t colour = 0;
            std::uint32_t vertex = 0;
            std::uint32_t texture = 0;
        };
        std::array<Corner, 4> corners;
        std::size_t next = at + 1;
        for (std::size_t k = 0; k < 4; ++k) {
            corners[k].colour = (k > 0 && gouraud ? words[next++] : words[at]) & 0xFFFFFF;
            corners[k].vertex = words[next++];
            if (textured) corners[k].texture = words[next++];
        }
        const std::uint32_t palette = corners[0].texture & 0xFFFF0000u;
        const std::uint32_t page = corners[1].texture & 0xFFFF0000u;
        for (const std::array<std::size_t, 3>& triangle : {std::array<std::size_t, 3>{0, 1, 2}, {1, 2, 3}}) {
            for (std::size_t k = 0; k < 3; ++k) {
                const Corner& corner = corners[triangle[k]];
                if (k == 0) {
                    out.push_back(corner.colour | (command & ~0x08u) << 24);
                } else if (gouraud) {
                    out.push_back(corner.colour);
                }
                out.push_back(corner.vertex);
                if (textured) out.push_back((corner.texture & 0xFFFF) | (k == 0 ? palette : k == 1 ? page : 0));
            }
        }
        at += length;
    }
    return out;
}

// The mask check on from the start: every mask setting with it on.
Words MaskChecked(const Words& words) {
    Words out{0xE6000002u};
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t length = CommandLength(std::span(words).subspan(at));
        out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(at),
                   words.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (words[at] >> 24 == 0xE6) out.back() |= 2;
        at += length;
    }
    return out;
}

// The display area of video memory, row by row.
std::vector<std::uint16_t> DisplayOf(const std::vector<std::uint16_t>& memory) {
    std::vector<std::uint16_t> display;
    for (int y = 0; y < kHeight; ++y) {
        const auto row = memory.begin() + static_cast<std::ptrdiff_t>(y) * kVramWidth;
        display.insert(display.end(), row, row + kWidth);
    }
    return display;
}

std::vector<std::uint16_t> OurDisplay(const Words& words) {
    console::Gpu gpu;
    gpu.Write(words);
    return DisplayOf(gpu.Read(0, 0, kVramWidth, consoleformats::kVramHeight));
}

class WholeScene : public testing::Test {
protected:
    void SetUp() override {
        static std::string why;
        static const std::unique_ptr<EmulatorGpu> loaded = EmulatorGpu::Load(why);
        if (loaded == nullptr) GTEST_SKIP() << "the judge is not installed: " << why;
        m_emulator = loaded.get();
    }

    // Previews with the arguments, unzoomed and undithered, keeping the
    // picture and the words.
    void Preview(const fs::path& folder, std::vector<std::string> arguments) {
        arguments.insert(arguments.end(),
                         {"-o", "judged.png", "--packets", "judged.bin", "--zoom", "1", "--no-dither"});
        const testing_support::ProgramRun run = RunKestrixProgram(arguments, folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string error;
        ASSERT_TRUE(ReadPngFile((folder / "judged.png").string(), m_picture, error)) << error;
        ASSERT_EQ(m_picture.width, kWidth);
        ASSERT_EQ(m_picture.height, kHeight);
        const std::string bytes = testing_support::ReadFile(folder / "judged.bin");
        m_words = command_words::WordsOfFile({bytes.begin(), bytes.end()});
        std::size_t background = 0;
        for (std::size_t i = 0; i < m_picture.pixels.size(); i += 3) {
            if (std::equal(m_picture.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                           m_picture.pixels.begin() + static_cast<std::ptrdiff_t>(i + 3), m_picture.pixels.begin()))
                ++background;
        }
        EXPECT_LT(background, m_picture.pixels.size() / 3 * 9 / 10) << "the model draws next to nothing";
    }

    // The words replayed through the emulator: the pixels where its display
    // area differs from the preview's picture, and the emulator's units.
    std::set<Pixel> Judge(const Words& words) {
        m_emulator->Reset();
        m_emulator->Write(words);
        m_theirs = DisplayOf(m_emulator->VideoMemory());
        std::set<Pixel> differing;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const consoleformats::TexelColour theirs = consoleformats::TexelFromColour16(Theirs(x, y));
                const std::uint8_t* ours = &m_picture.pixels[3 * static_cast<std::size_t>(y * kWidth + x)];
                if (ours[0] != theirs.red || ours[1] != theirs.green || ours[2] != theirs.blue)
                    differing.insert({x, y});
            }
        }
        return differing;
    }

    // Judges the words mended for the emulator after checking that the
    // console draws them as it draws the words previewed.
    std::set<Pixel> JudgeMended(const Words& mended) {
        EXPECT_EQ(OurDisplay(mended), OurDisplay(m_words)) << "the rewrite changes what the console draws";
        return Judge(mended);
    }

    std::uint16_t Theirs(int x, int y) const { return m_theirs[static_cast<std::size_t>(y * kWidth + x)]; }
    std::uint16_t Ours(int x, int y) const {
        const std::uint8_t* pixel = &m_picture.pixels[3 * static_cast<std::size_t>(y * kWidth + x)];
        return static_cast<std::uint16_t>(pixel[0] >> 3 | (pixel[1] >> 3) << 5 | (pixel[2] >> 3) << 10);
    }

    static std::string Describe(const std::set<Pixel>& pixels) {
        std::string text = std::to_string(pixels.size()) + " differing pixels:";
        int shown = 0;
        for (const auto& [x, y] : pixels) {
            if (shown++ == 12) break;
            text += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
        return text;
    }

    const Words& words() const { return m_words; }

private:
    EmulatorGpu* m_emulator = nullptr;
    RgbImage m_picture;
    Words m_words;
    std::vector<std::uint16_t> m_theirs;
};

const std::pair<const char*, const char*> kViews[] = {{"-30", "20"}, {"150", "-10"}, {"80", "45"}};

// The sample as exported with its shipped TIM images, and as exported from
// pictures alone with --make-tims, from several sides: as drawn, with no
// rewrite.
TEST_F(WholeScene, Sample) {
    TempDir temp;
    const testing_support::ProgramRun run =
        testing_support::ExportSample(temp.path(), KESTRIX_SAMPLES, {"--copy-tims"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    fs::create_directories(temp.path() / "pictures" / "out");
    for (const char* name : {"ship.ms3d", "deck.png", "sail.png"})
        fs::copy_file(fs::path(KESTRIX_SAMPLES) / "pictures" / name, temp.path() / "pictures" / name);
    const testing_support::ProgramRun made =
        RunKestrixProgram({"export", "ship.ms3d", "-o", "out/ship.rsd", "--make-tims"}, temp.path() / "pictures");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (const fs::path& folder : {temp.path(), temp.path() / "pictures"}) {
        for (const auto& [yaw, pitch] : kViews) {
            SCOPED_TRACE(folder.string() + ": yaw " + yaw + ", pitch " + pitch);
            Preview(folder, {"preview", "out/ship.rsd", "--yaw", yaw, "--pitch", pitch});
            const std::set<Pixel> differing = Judge(words());
            EXPECT_TRUE(differing.empty()) << Describe(differing);
        }
    }
}

// Writes the large model and its images into folder: the arguments that
// preview it.
std::vector<std::string> WriteLargeModel(const fs::path& folder, Transparency transparency) {
    const large_console_model::Files files = large_console_model::MakeLargeConsoleModel(transparency);
    testing_support::WriteFile(folder / "large.tmd", files.tmd);
    std::vector<std::string> arguments{"preview", "large.tmd"};
    for (std::size_t i = 0; i < files.images.size(); ++i) {
        const std::string name = "large" + std::to_string(i) + ".tim";
        testing_support::WriteFile(folder / name, files.images[i]);
        arguments.insert(arguments.end(), {"--tim", name});
    }
    return arguments;
}

// The large model, opaque: every remaining difference is the emulator's
// quadrangles or its Gouraud textured pairs.
TEST_F(WholeScene, LargeModel) {
    TempDir temp;
    const std::vector<std::string> arguments = WriteLargeModel(temp.path(), Transparency::None);
    for (const auto& [yaw, pitch] : kViews) {
        SCOPED_TRACE(std::string("yaw ") + yaw + ", pitch " + pitch);
        std::vector<std::string> view = arguments;
        view.insert(view.end(), {"--yaw", yaw, "--pitch", pitch});
        Preview(temp.path(), view);
        const std::size_t asDrawn = Judge(words()).size();
        const Words triangles = QuadranglesAsTriangles(words());
        const std::size_t asTriangles = JudgeMended(triangles).size();
        const std::set<Pixel> differing = JudgeMended(MaskChecked(triangles));
        EXPECT_TRUE(differing.empty()) << Describe(differing);
        std::printf(
            "large model, yaw %s, pitch %s: %zu differing pixels as drawn, %zu with quadrangles as triangles, "
            "%zu with the mask check too\n",
            yaw, pitch, asDrawn, asTriangles, differing.size());
    }
}

// Semi-transparent in modes 1 to 3: every remaining difference is the
// emulator's quadrangles. In all four modes, the rest are mode 0's: each
// one less in a channel or more in the emulator's.
TEST_F(WholeScene, SemiTransparentLargeModel) {
    TempDir temp;
    for (const Transparency transparency : {Transparency::ModesOneToThree, Transparency::AllFourModes}) {
        const std::vector<std::string> arguments = WriteLargeModel(temp.path(), transparency);
        for (const auto& [yaw, pitch] : kViews) {
            SCOPED_TRACE(std::string(transparency == Transparency::AllFourModes ? "all four modes" : "modes 1 to 3") +
                         ", yaw " + yaw + ", pitch " + pitch);
            std::vector<std::string> view = arguments;
            view.insert(view.end(), {"--yaw", yaw, "--pitch", pitch});
            Preview(temp.path(), view);
            const std::size_t asDrawn = Judge(words()).size();
            const std::set<Pixel> differing = JudgeMended(QuadranglesAsTriangles(words()));
            if (transparency == Transparency::ModesOneToThree) {
                EXPECT_TRUE(differing.empty()) << Describe(differing);
            } else {
                EXPECT_FALSE(differing.empty());
                for (const auto& [x, y] : differing) {
                    for (int shift = 0; shift < 15; shift += 5) {
                        const int ours = (Ours(x, y) >> shift) & 31;
                        const int theirs = (Theirs(x, y) >> shift) & 31;
                        EXPECT_TRUE(theirs == ours || theirs == ours - 1)
                            << "(" << x << ", " << y << "): ours " << ours << ", the emulator's " << theirs;
                    }
                }
            }
            std::printf(
                "semi-transparent large model, %s, yaw %s, pitch %s: %zu differing pixels as drawn, %zu with "
                "quadrangles as triangles\n",
                transparency == Transparency::AllFourModes ? "all four modes" : "modes 1 to 3", yaw, pitch, asDrawn,
                differing.size());
        }
    }
}

}  // namespace
