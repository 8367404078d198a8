// The group file: one group per mesh with its polygon range, or none.
#include "rsd/GrpFile.h"
#include "tests/rsd/WriterOutput.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testing_support::MakeModel;
using testing_support::WrittenText;

// Builds models from mesh names and triangle counts, writes their group file as text and compares
// it whole. Every expected text starts with this head, followed by the number of groups and then
// the lines of each group.
constexpr char kHead[] =
    "# Created by MilkShape Kestrix V1.0 by Pellory\n"
    "@GRP940102\n"
    "#Number of Groups\n";

host::MeshDescription MeshOf(std::string name, std::size_t triangles) {
    host::MeshDescription mesh;
    mesh.name = std::move(name);
    mesh.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}};
    mesh.normals = {{0, 0, 1}};
    // The same triangle is repeated, since the expected text depends only on how many there are.
    mesh.triangles.assign(triangles, host::MeshTriangle{{0, 1, 2}, {0, 0, 0}});
    return mesh;
}

std::string Written(const host::ModelDescription& description, ExportOptions options) {
    host::ModelPointer model = MakeModel(description);
    // Without a model the text is empty, which fails the caller's comparison because an expected
    // text has at least the head.
    if (!model) return {};
    return WrittenText([&](std::FILE* stream) { WriteGrpFile(stream, host::GetHandle(*model), options); });
}

TEST(WriteGrpFile, GivesEachMeshItsPolygonRange) {
    const host::ModelDescription model{{MeshOf("Body", 4), MeshOf("Empty", 0), MeshOf("Head", 6)}, {}};
    // Polygon numbers run on through the whole model: Body takes 0 to 3, so Head with its six
    // starts at 4 and ends at 9. Empty has zero ranges, so it gets no range line and does not move
    // the numbering.
    EXPECT_EQ(Written(model, OPT_MAINTAIN_GROUPS), std::string(kHead) +
                                                       "3\n"
                                                       "Body 1 4\n"
                                                       "0-3\n"
                                                       "Empty 0 0\n"
                                                       "Head 1 6\n"
                                                       "4-9\n");
}

TEST(WriteGrpFile, WritesNoGroupsWithoutTheOptionOrMeshes) {
    const std::string none = std::string(kHead) + "0\n";
    EXPECT_EQ(Written({{MeshOf("Body", 4)}, {}}, kAllOptions & ~OPT_MAINTAIN_GROUPS), none);
    EXPECT_EQ(Written({{}, {{"m", {1, 1, 1, 1}, ""}}}, kAllOptions), none);
}

TEST(WriteGrpFile, MakesNamesOneWordThatIsNoComment) {
    // Blanks and control bytes each become an underscore. A # is replaced only in first place, an
    // empty name still yields one character so that the line keeps its first field, and bytes
    // above 0x7F pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"left arm", "left_arm"},
        {"tab\there", "tab_here"},
        {"\x01\x1f\x7f", "___"},
        {"#hidden", "_hidden"},
        {"a#b", "a#b"},
        {"", "_"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& [name, written] : cases) {
        EXPECT_EQ(Written({{MeshOf(name, 1)}, {}}, OPT_MAINTAIN_GROUPS),
                  std::string(kHead) + "1\n" + written + " 1 1\n0-0\n")
            << name;
    }
}

TEST(WriteGrpFile, CutsNamesToThirtyOneBytes) {
    const std::string name(40, 'n');
    EXPECT_EQ(Written({{MeshOf(name, 2)}, {}}, OPT_MAINTAIN_GROUPS),
              std::string(kHead) + "1\n" + std::string(31, 'n') + " 1 2\n0-1\n");
}

}  // namespace
