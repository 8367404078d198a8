// The build state: written and read back whole, and refused rather than
// half-trusted when it is cut short, changed or of another kind.
#include "project/BuildState.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using project::BuildState;
using project::FileState;

// The fixture holds both forms of each optional value: a palette and none, an input with a hash
// and one without, a need with a fixed place and one free, a model full of records and one with no
// records.
BuildState SomeState() {
    BuildState state;
    state.program = "1.0.0";
    state.folder = "/home/me/my game/out";
    state.madeFolder = true;
    state.mapMadeFrom = 0x0123456789ABCDEFu;
    project::TimState deck;
    deck.name = "deck.tim";
    // Records are split into words at spaces and "%" opens an escape, so a path holding both comes
    // back whole if the writer escapes them.
    deck.picture = "/home/me/my game/textures/deck 100%.png";
    deck.pictureHash = 42;
    deck.width = 64;
    deck.height = 32;
    deck.bitsPerPixel = 4;
    deck.placement = {{320, 0}, {{320, 511}}};
    deck.fileHash = 7;
    // The copy keeps the deck's picture, hashes and size, so the lines below set just what
    // differs. At 16 bits there is no palette, hence the empty second half of its placement.
    project::TimState sky = deck;
    sky.name = "sky.tim";
    sky.bitsPerPixel = 16;
    sky.fixed = true;
    sky.placement = {{640, 256}, std::nullopt};
    state.tims = {deck, sky};

    project::ModelState ship;
    ship.name = "ship";
    ship.settings = 1;
    ship.places = 2;
    ship.inputs = {{"/home/me/my game/ship.ms3d", 3}, {"/home/me/my game/ship.tim", std::nullopt}};
    project::TimNeed need;
    // A raw newline would end the record in the middle of the string, so this value tests the
    // escaping hardest.
    need.texture = "C:\\textures\\deck 100%.png\n";
    need.picture = deck.picture;
    need.pictureHash = 42;
    need.width = 64;
    need.height = 32;
    need.bitsPerPixel = 4;
    project::TimNeed fixed = need;
    fixed.texture = "";
    fixed.bitsPerPixel = 16;
    fixed.fixed = vram::Placement{{640, 256}, std::nullopt};
    ship.tims = {need, fixed};
    ship.outputs = {{"ship.rsd", 4}, {"ship.ply", 5}};
    // Lines such as inputs and outputs belong to the model or TMD above them. A model with none,
    // placed last, shows that its own line is enough to bring it back.
    project::ModelState empty;
    empty.name = "empty";
    state.models = {ship, empty};
    project::TmdState fleet;
    fleet.name = "fleet";
    fleet.inputs = {{"ship.rsd", 4}, {"deck.tim", 7}};
    fleet.outputs = {{"fleet.tmd", 8}};
    state.tmds = {fleet};
    state.files = {{"manifest.json", 9}, {"manifest.h", 10}};
    return state;
}

TEST(BuildState, ReadsBackWhatItWrote) {
    const std::string text = project::FormatBuildState(SomeState());
    BuildState read;
    std::string error;
    ASSERT_TRUE(project::ParseBuildState(text, read, error)) << error;
    // Comparing text with text covers each field the writer puts out without needing an equality
    // operator. A field the writer left out would pass unnoticed, which is why single values are
    // checked below as well.
    EXPECT_EQ(project::FormatBuildState(read), text);
    EXPECT_EQ(read.folder, "/home/me/my game/out");
    ASSERT_EQ(read.tims.size(), 2u);
    EXPECT_EQ(read.tims[0].picture, "/home/me/my game/textures/deck 100%.png");
    ASSERT_TRUE(read.tims[0].placement.palette.has_value());
    EXPECT_EQ(read.tims[0].placement.palette->y, 511);
    EXPECT_TRUE(read.tims[1].fixed);
    EXPECT_FALSE(read.tims[1].placement.palette.has_value());
    ASSERT_EQ(read.models.size(), 2u);
    EXPECT_EQ(read.models[0].inputs[1].hash, std::nullopt);
    EXPECT_EQ(read.models[0].tims[0].texture, "C:\\textures\\deck 100%.png\n");
    EXPECT_EQ(read.models[0].tims[1].texture, "");
    ASSERT_TRUE(read.models[0].tims[1].fixed.has_value());
    EXPECT_EQ(read.models[0].tims[1].fixed->image.x, 640);
    EXPECT_TRUE(read.models[1].inputs.empty());
    EXPECT_EQ(read.tmds[0].outputs[0].path, "fleet.tmd");
    EXPECT_EQ(read.files[1].hash, 10u);
}

// Cut anywhere, or with any byte changed, the state is refused whole.
TEST(BuildState, RefusesEveryCutAndEveryChangedByte) {
    const std::string text = project::FormatBuildState(SomeState());
    BuildState read;
    std::string error;
    // The length stops one short of the whole text, so the last cut loses just the final newline,
    // and the first leaves nothing at all.
    for (std::size_t length = 0; length < text.size(); ++length) {
        EXPECT_FALSE(project::ParseBuildState(text.substr(0, length), read, error)) << length;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        // Flipping the lowest bit always gives a different byte: "0" becomes "1", and a space
        // becomes "!". The loop also runs over the closing line, so damage to the hash itself is
        // covered.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(project::ParseBuildState(changed, read, error)) << at;
    }
}

// Lines that the hash vouches for but the reader refuses.
TEST(BuildState, RefusesWhatNoBuildWrites) {
    // The closing line carries the hash of all the text before it. With a correct one, the cases
    // get past that check and reach the errors in the records themselves.
    const auto withHash = [](const std::string& lines) {
        return lines + "end " + project::HashToText(project::HashText(lines)) + "\n";
    };
    const struct {
        const char* lines;
        const char* error;
    } cases[] = {
        {"kestrix-build-state 2\n", "line 1: not a build state of this program's format"},
        {"kestrix-build-state 1\nmodel ship 0000000000000001 0000000000000002\noutput 0000000000000001 ../x\n",
         "line 3: an output that is not a file name in the output folder"},
        {"kestrix-build-state 1\noutput 0000000000000001 a.rsd\n", "line 2: output before a model or a TMD"},
        {"kestrix-build-state 1\ntmd fleet\nneed 0000000000000001 1 1 4 - - - - a b\n", "line 3: need outside a model"},
        {"kestrix-build-state 1\ntim a.tim 0000000000000001 64 32 4 0 1024 0 - - 0000000000000001 p\n",
         "line 2: a number out of range"},
        {"kestrix-build-state 1\ntim a.tim 0000000000000001 64 32 5 0 0 0 - - 0000000000000001 p\n",
         "line 2: a depth that is not 4, 8 or 16"},
        {"kestrix-build-state 1\ntim a.tim 0000000000000001 64 32 4 0 0 0 - 5 0000000000000001 p\n",
         "line 2: half a place"},
        {"kestrix-build-state 1\nprogram 1.0 extra\n", "line 2: too many words"},
        {"kestrix-build-state 1\nprogram %4\n", "line 2: a damaged string"},
        {"kestrix-build-state 1\nmap 12345\n", "line 2: a damaged hash"},
        {"kestrix-build-state 1\nbuild everything\n", "line 2: an unknown record"},
    };
    // A new state and error for each case keep a message from an earlier one from passing for this
    // one's.
    for (const auto& c : cases) {
        BuildState read;
        std::string error;
        EXPECT_FALSE(project::ParseBuildState(withHash(c.lines), read, error)) << c.lines;
        EXPECT_EQ(error, c.error) << c.lines;
    }
}

TEST(BuildState, IsReadFromItsFileOrSaysWhyNot) {
    testing_support::TempDir folder;
    const std::string path = folder / ".kestrix-state";
    // A file that does not exist is told apart from a damaged one, since a first build is no cause
    // for distrust.
    EXPECT_EQ(project::ReadBuildState(path).reading, project::StateReading::Missing);

    std::string error;
    ASSERT_TRUE(project::WriteBuildState(path, SomeState(), error)) << error;
    const project::StateRead read = project::ReadBuildState(path);
    EXPECT_EQ(read.reading, project::StateReading::Read);
    EXPECT_EQ(project::FormatBuildState(read.state), project::FormatBuildState(SomeState()));

    testing_support::WriteFile(path, "not a state\n");
    const project::StateRead damaged = project::ReadBuildState(path);
    EXPECT_EQ(damaged.reading, project::StateReading::Damaged);
    // The text has neither the right header nor a closing line, and the missing end is what gets
    // reported. The wrong header is named when the hash is good, as in the first case of the test
    // above.
    EXPECT_EQ(damaged.error, "it is cut short");
    EXPECT_TRUE(damaged.state.models.empty());
}

}  // namespace
