#include "rsdset/GrpReader.h"
#include "rsdset/MatReader.h"
#include "rsdset/PlyReader.h"
#include "rsdset/SetReader.h"
#include "tests/rsdset/SetFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace rsdset {
namespace {

namespace fixtures = set_fixtures;
using fixtures::DataPath;

// The cube in the test data is written as the dev kit's converters write:
// CR LF, tabs, comments between the lines, exponent numbers, quadrangles,
// polygon ranges and lists, and every material type.
TEST(RsdReader, ReadsASetInTheDevKitsConventions) {
    base::Diagnostics diagnostics;
    RsdSet set = ReadRsdSet((DataPath("cube") / "cube.rsd").string(), diagnostics);
    EXPECT_EQ(fixtures::FindingLines(diagnostics, DataPath("cube")), std::vector<std::string>{});

    EXPECT_EQ(set.ntex, 1);
    ASSERT_EQ(set.textures.count(0), 1u);
    EXPECT_EQ(set.textures.at(0).name, "cube.tim");
    EXPECT_EQ(set.textures.at(0).line, 9);

    const PlyGeometry& ply = set.ply;
    ASSERT_TRUE(ply.complete);
    ASSERT_EQ(ply.vertices.size(), 8u);
    ASSERT_EQ(ply.normals.size(), 6u);
    ASSERT_EQ(ply.polygons.size(), 7u);
    EXPECT_EQ(ply.vertices[0].x, -100.0);  // -1.000000E+02
    EXPECT_EQ(ply.vertices[4].z, 100.0);   // 1e2
    EXPECT_EQ(ply.vertices[6].y, 100.0);   // blanks before and between
    EXPECT_EQ(ply.vertices[6].line, 12);
    EXPECT_EQ(ply.normals[4].y, -1.0);
    const PlyPolygon& front = ply.polygons[0];
    EXPECT_EQ(front.type, PolygonType::Quadrangle);
    EXPECT_EQ(front.vertices, (std::array<std::int64_t, 4>{0, 1, 2, 3}));
    const PlyPolygon& bottom = ply.polygons[6];  // behind a comment line
    EXPECT_EQ(bottom.type, PolygonType::Triangle);
    EXPECT_EQ(bottom.vertices, (std::array<std::int64_t, 4>{3, 7, 6, 0}));
    EXPECT_EQ(bottom.normals, (std::array<std::int64_t, 4>{5, 5, 5, 0}));
    EXPECT_EQ(bottom.line, 29);

    const MatMaterials& mat = set.mat;
    ASSERT_TRUE(mat.complete);
    ASSERT_EQ(mat.entries.size(), 5u);
    const MatEntry& list = mat.entries[1];  // 1,3  9  G  T
    ASSERT_EQ(list.polygons.size(), 2u);
    EXPECT_EQ(list.polygons[0].first, 1);
    EXPECT_EQ(list.polygons[1].first, 3);
    EXPECT_EQ(list.polygons[1].last, 3);
    EXPECT_EQ(list.flag, 9u);
    EXPECT_EQ(list.shading, 'G');
    EXPECT_EQ(list.type, 'T');
    EXPECT_EQ(list.points[1].u, 7);
    EXPECT_EQ(list.points[3].v, 7);
    const MatEntry& gradient = mat.entries[2];
    EXPECT_EQ(gradient.type, 'G');
    EXPECT_EQ(gradient.colours[2].blue, 255);
    EXPECT_EQ(gradient.colours[3].green, 255);
    const MatEntry& textureAndColour = mat.entries[3];  // flag 1d
    EXPECT_EQ(textureAndColour.flag, 0x1du);
    EXPECT_EQ(textureAndColour.colours[0].blue, 255);
    EXPECT_EQ(textureAndColour.colours[3].blue, 255);  // one colour for all corners
    const MatEntry& range = mat.entries[4];            // 5-6 ... H
    EXPECT_EQ(range.polygons[0].first, 5);
    EXPECT_EQ(range.polygons[0].last, 6);
    EXPECT_EQ(range.type, 'H');
    EXPECT_EQ(range.colours[1].green, 255);
    EXPECT_EQ(range.line, 10);

    const GrpGroups& grp = set.grp;
    ASSERT_TRUE(grp.complete);
    ASSERT_EQ(grp.groups.size(), 2u);
    EXPECT_EQ(grp.groups[0].name, "Sides and top");
    EXPECT_EQ(grp.groups[0].polygonCount, 5);
    ASSERT_EQ(grp.groups[0].polygons.size(), 2u);
    EXPECT_EQ(grp.groups[0].polygons[0].last, 3);
    EXPECT_EQ(grp.groups[0].polygons[1].line, 7);
    EXPECT_EQ(grp.groups[1].name, "bottom");
}

// LF alone, zero groups, and a file without a line end at its end.
TEST(RsdReader, ReadsLfFilesAndZeroGroups) {
    base::Diagnostics diagnostics;
    PlyGeometry ply;
    ply.path = "t.ply";
    ParsePlyText("@PLY940102\n3 1 1\n0 0 0\n1 0 0\n0 1 0\n0 0 -1\n0 0 1 2 0 0 0 0 0", ply, diagnostics);
    GrpGroups grp;
    grp.path = "t.grp";
    ParseGrpText("@GRP940102\n#Number of Groups\n0\n", grp, diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << base::FormatDiagnostic(diagnostics.front());
    EXPECT_TRUE(ply.complete);
    EXPECT_EQ(ply.polygons.size(), 1u);
    EXPECT_TRUE(grp.complete);
    EXPECT_TRUE(grp.groups.empty());
}

std::vector<std::string> Findings(const base::Diagnostics& diagnostics) {
    std::vector<std::string> lines;
    for (const base::Diagnostic& diagnostic : diagnostics) lines.push_back(base::FormatDiagnostic(diagnostic));
    return lines;
}

// A number as the first field of a vertex line: what the reader takes, and
// what it refuses. The forms are those of from_chars: no leading '+', no
// hexadecimal, nothing past the largest double.
TEST(RsdReader, TakesTheNumberFormsOfAVertexLine) {
    struct Form {
        const char* text;
        bool taken;
        double value;
    };
    const Form kForms[] = {
        {"12.500000", true, 12.5}, {"-0.25", true, -0.25}, {"1.", true, 1.0},        {".5", true, 0.5},
        {"-.5", true, -0.5},       {"1e2", true, 100.0},   {"1.5E+02", true, 150.0}, {"25e-1", true, 2.5},
        {"007", true, 7.0},        {"+1", false, 0},       {"1e", false, 0},         {"1e+", false, 0},
        {".", false, 0},           {"-", false, 0},        {"--1", false, 0},        {"1,5", false, 0},
        {"0x10", false, 0},        {"inf", false, 0},      {"nan", false, 0},        {"1e400", false, 0},
        {"1.5x", false, 0},        {"1\r2", false, 0},
    };
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.text);
        const std::string line = std::string(form.text) + "\t0 0";
        base::Diagnostics diagnostics;
        PlyGeometry ply;
        ply.path = "t.ply";
        ParsePlyText("@PLY940102\n1 0 0\n" + line + "\n", ply, diagnostics);
        if (form.taken) {
            EXPECT_TRUE(diagnostics.empty());
            ASSERT_EQ(ply.vertices.size(), 1u);
            EXPECT_EQ(ply.vertices[0].x, form.value);
            EXPECT_TRUE(ply.complete);
        } else {
            EXPECT_EQ(
                Findings(diagnostics),
                std::vector<std::string>{"t.ply:3: error: expected a vertex (three numbers), found \"" + line + "\""});
            EXPECT_FALSE(ply.complete);
        }
    }
}

// Flags are hexadecimal of 32 bits at most, indices integers of 64 bits;
// an index out of range is the linker's to refuse, not the reader's.
TEST(RsdReader, TakesTheFlagAndIndexFormsOfAPolygonLine) {
    struct Form {
        const char* line;
        bool taken;
        std::uint32_t flag;
        std::int64_t firstVertex;
    };
    const Form kForms[] = {
        {"0 0 1 2 0 0 0 0 0", true, 0, 0},
        {"1f 0 1 2 0 0 0 0 0", true, 0x1f, 0},
        {"FFFFFFFF 0 1 2 0 0 0 0 0", true, 0xFFFFFFFFu, 0},
        {"0 -1 1 2 0 0 0 0 0", true, 0, -1},
        {"0 9223372036854775807 1 2 0 0 0 0 0", true, 0, INT64_MAX},
        {"0 -9223372036854775808 1 2 0 0 0 0 0", true, 0, INT64_MIN},
        {"0 007 1 2 0 0 0 0 0", true, 0, 7},
        {"100000000 0 1 2 0 0 0 0 0", false, 0, 0},
        {"-1 0 1 2 0 0 0 0 0", false, 0, 0},
        {"+1 0 1 2 0 0 0 0 0", false, 0, 0},
        {"0x1 0 1 2 0 0 0 0 0", false, 0, 0},
        {"0 +1 1 2 0 0 0 0 0", false, 0, 0},
        {"0 9223372036854775808 1 2 0 0 0 0 0", false, 0, 0},
        {"0 1.0 1 2 0 0 0 0 0", false, 0, 0},
        {"0 0 1 2 0 0 0 0", false, 0, 0},
        {"0 0 1 2 0 0 0 0 0 0", false, 0, 0},
    };
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.line);
        base::Diagnostics diagnostics;
        PlyGeometry ply;
        ply.path = "t.ply";
        ParsePlyText(std::string("@PLY940102\n3 1 1\n0 0 0\n1 0 0\n0 1 0\n0 0 -1\n") + form.line, ply, diagnostics);
        if (form.taken) {
            EXPECT_TRUE(diagnostics.empty());
            ASSERT_EQ(ply.polygons.size(), 1u);
            EXPECT_EQ(ply.polygons[0].flag, form.flag);
            EXPECT_EQ(ply.polygons[0].vertices[0], form.firstVertex);
        } else {
            EXPECT_EQ(Findings(diagnostics),
                      std::vector<std::string>{"t.ply:7: error: expected a polygon (a hexadecimal flag, four vertex "
                                               "and four normal indices), found \"" +
                                               std::string(form.line) + "\""});
            EXPECT_FALSE(ply.complete);
        }
    }
}

// The counts are checked against the lines before any line's own fault is
// reported: where they disagree, only that is reported, and nothing is kept.
// Counts whose sum passes 64 bits never agree.
TEST(RsdReader, ReportsDisagreeingPlyCountsAlone) {
    struct Case {
        const char* text;
        const char* finding;
    };
    const Case kCases[] = {
        {"@PLY940102\n2 0 0\nx 0 0\n",
         "t.ply:2: error: the count line gives 2 vertices, 0 normals and 0 polygons, but 1 line of three numbers and 0 "
         "polygon lines follow"},
        {"@PLY940102\n9223372036854775807 9223372036854775807 3\nx\n",
         "t.ply:2: error: the count line gives 9223372036854775807 vertices, 9223372036854775807 normals and 3 "
         "polygons, but 0 lines of three numbers and 0 polygon lines and 1 other line follow"},
        {"@PLY940102\n0 0 9223372036854775807\n0 0 0 0 0 0 0 0 0\n",
         "t.ply:2: error: the count line gives 0 vertices, 0 normals and 9223372036854775807 polygons, but 0 lines of "
         "three numbers and 1 polygon line follow"},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.text);
        base::Diagnostics diagnostics;
        PlyGeometry ply;
        ply.path = "t.ply";
        ParsePlyText(test.text, ply, diagnostics);
        EXPECT_EQ(Findings(diagnostics), std::vector<std::string>{test.finding});
        EXPECT_FALSE(ply.complete);
        EXPECT_TRUE(ply.vertices.empty() && ply.normals.empty() && ply.polygons.empty());
    }
}

// What the count line says of the material lines comes before their own
// faults, and does not itself leave the file incomplete.
TEST(RsdReader, ReportsTheMaterialCountBeforeTheLinesFaults) {
    struct Case {
        const char* text;
        std::vector<std::string> findings;
        std::size_t entries;
        bool complete;
    };
    const Case kCases[] = {
        {"@MAT940801\n3\n0 0 F C 1 2 3\n1 0 F C 1 2\n",
         {"t.mat:2: error: the count line gives 3 material lines, but 2 follow",
          "t.mat:4: error: type C takes 3 values (R G B), found 2"},
         1,
         false},
        {"@MAT940801\n3\n0 0 F C 1 2 3\n",
         {"t.mat:2: error: the count line gives 3 material lines, but 1 follow"},
         1,
         true},
        {"@MAT940801\n1\n0 0 F C 1 2 3 4\n# more\n1 0 F C\n",
         {"t.mat:5: warning: the count line (line 2) gives 1 material line: this line and those after it are ignored",
          "t.mat:3: warning: type C takes 3 values (R G B), found 4: the rest are ignored"},
         1,
         true},
        {"@MAT940801\n0\n0 0 F C 1 2 3\n",
         {"t.mat:3: warning: the count line (line 2) gives 0 material lines: this line and those after it are ignored"},
         0,
         true},
        {"@MAT940801\n",
         {"t.mat:1: error: the file ends before the count line (the number of material lines)"},
         0,
         false},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.text);
        base::Diagnostics diagnostics;
        MatMaterials mat;
        mat.path = "t.mat";
        ParseMatText(test.text, mat, diagnostics);
        EXPECT_EQ(Findings(diagnostics), test.findings);
        EXPECT_EQ(mat.entries.size(), test.entries);
        EXPECT_EQ(mat.complete, test.complete);
    }
}

// The findings of a set come file by file, each companion's lookup before
// its reading, small files and large alike.
TEST(RsdReader, TellsTheFindingsOfASetInFileOrder) {
    for (std::size_t padding : {std::size_t{10}, std::size_t{600000}}) {
        SCOPED_TRACE(padding);
        testing_support::TempDir temp;
        std::filesystem::create_directories(temp.path() / "sub");
        const std::string comment = "#" + std::string(padding, 'x') + "\n";
        testing_support::WriteFile(
            temp.path() / "big.ply",
            "@PLY940102\n" + comment + "3 1 1\n0 0 0\n1 0 x\n0 1 0\n0 0 -1\n0 0 1 2 0 0 0 0 0\n");
        testing_support::WriteFile(temp.path() / "sub" / "big.mat", "@MAT940801\n" + comment + "1\n0 0 F C 1 2 3 4\n");
        testing_support::WriteFile(temp.path() / "big.rsd", "@RSD940102\nPLY=big.ply\nMAT=sub/big.mat\nNTEX=0\n");
        base::Diagnostics diagnostics;
        ReadRsdSet(temp / "big.rsd", diagnostics, SetReading::WithoutGroups);
        EXPECT_EQ(fixtures::FindingLines(diagnostics, temp.path()),
                  (std::vector<std::string>{
                      "big.ply:5: error: expected a vertex (three numbers), found \"1 0 x\"",
                      "big.rsd:3: error: the linker will not find sub/big.mat: it looks for big.mat beside the .rsd "
                      "file only",
                      "sub/big.mat:4: warning: type C takes 3 values (R G B), found 4: the rest are ignored",
                  }));
    }
}

// A line's spans, one or many, stay whole through a copy of the file.
TEST(RsdReader, KeepsEverySpanOfAMaterialLine) {
    base::Diagnostics diagnostics;
    MatMaterials read;
    read.path = "t.mat";
    ParseMatText("@MAT940801\n2\n7 0 F C 1 2 3\n0-2,4,9-11 0 F C 1 2 3\n", read, diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    const MatMaterials copy = read;
    read.entries.clear();
    ASSERT_EQ(copy.entries.size(), 2u);
    auto spans = [](const MatEntry& entry) {
        std::vector<std::pair<std::int64_t, std::int64_t>> runs;
        for (const PolygonSpan& span : entry.polygons) runs.emplace_back(span.first, span.last);
        return runs;
    };
    using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(spans(copy.entries[0]), (Runs{{7, 7}}));
    EXPECT_EQ(spans(copy.entries[1]), (Runs{{0, 2}, {4, 4}, {9, 11}}));
    EXPECT_EQ(copy.entries[1].polygons[2].line, 4);
}

// Fixed-point numbers of every length up to and past 15 digits read to the
// very double that std::from_chars gives, whichever way the reader takes.
TEST(RsdReader, ReadsFixedPointNumbersToTheNearestDouble) {
    std::mt19937_64 random(16);
    std::string ply;
    std::vector<double> expected;
    for (int i = 0; i < 3000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 18);
        const int fraction = static_cast<int>(random() % (digits + 1));
        std::string text = random() % 2 ? "-" : "";
        for (int k = 0; k < digits; ++k) {
            if (k == digits - fraction) text += k == 0 ? "0." : ".";
            text += static_cast<char>('0' + random() % 10);
        }
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        expected.push_back(value);
        ply += text + " 0 0\n";
    }
    base::Diagnostics diagnostics;
    PlyGeometry geometry;
    geometry.path = "t.ply";
    ParsePlyText("@PLY940102\n" + std::to_string(expected.size()) + " 0 0\n" + ply, geometry, diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << base::FormatDiagnostic(diagnostics.front());
    ASSERT_EQ(geometry.vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(geometry.vertices[i].x), std::bit_cast<std::uint64_t>(expected[i]))
            << "line " << geometry.vertices[i].line;
    }
}

// What a reading of a .ply and a .mat file kept, every field, for comparing
// one reading with another.
std::string Kept(const PlyGeometry& ply) {
    std::string kept = std::to_string(ply.complete) + " " + std::to_string(ply.countLine) + "\n";
    char number[32];
    for (const std::vector<Vertex>* list : {&ply.vertices, &ply.normals}) {
        for (const Vertex& vertex : *list) {
            for (double value : {vertex.x, vertex.y, vertex.z}) {
                std::snprintf(number, sizeof number, "%a ", value);
                kept += number;
            }
            kept += std::to_string(vertex.line) + "\n";
        }
    }
    for (const PlyPolygon& polygon : ply.polygons) {
        kept += std::to_string(polygon.flag) + " " + std::to_string(static_cast<int>(polygon.type));
        for (std::size_t k = 0; k < 4; ++k) {
            kept += " " + std::to_string(polygon.vertices[k]) + " " + std::to_string(polygon.normals[k]);
        }
        kept += " " + std::to_string(polygon.line) + "\n";
    }
    return kept;
}

std::string Kept(const MatMaterials& mat) {
    std::string kept = std::to_string(mat.complete) + " " + std::to_string(mat.count) + "\n";
    for (const MatEntry& entry : mat.entries) {
        for (const PolygonSpan& span : entry.polygons) {
            kept +=
                std::to_string(span.first) + "-" + std::to_string(span.last) + "@" + std::to_string(span.line) + ",";
        }
        kept +=
            " " + std::to_string(entry.flag) + " " + entry.shading + entry.type + " " + std::to_string(entry.texture);
        for (const TexturePoint& point : entry.points)
            kept += " " + std::to_string(point.u) + "," + std::to_string(point.v);
        for (const Rgb& colour : entry.colours) {
            kept += " " + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                    std::to_string(colour.blue);
        }
        kept += " " + std::to_string(entry.line) + "\n";
    }
    return kept;
}

// Reads each case on one thread and on several: the same findings and the
// same lists, and findings only where the case is not the first, the clean
// file.
template <typename Parsed, typename Parse>
void ExpectAlikeOnAnyThreads(std::span<const std::string> cases, const std::string& path, Parse parse) {
    for (const std::string& text : cases) {
        base::Diagnostics serial;
        Parsed one;
        one.path = path;
        parse(text, one, serial, 1);
        EXPECT_EQ(serial.empty(), &text == &cases[0]);
        for (std::size_t threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            base::Diagnostics diagnostics;
            Parsed read;
            read.path = path;
            parse(text, read, diagnostics, threads);
            EXPECT_EQ(Findings(diagnostics), Findings(serial));
            EXPECT_EQ(Kept(read), Kept(one));
        }
    }
}

// A large file is read on several threads, a run of lines each: what is kept
// and reported is the same with one thread, two or eight, for files that read
// cleanly (comments, blank lines, CR LF, tabs and every number form between
// the lines) and for files with a fault in a late line, a line too many or
// too few, a count line giving more than the file could hold, or a line that
// only the field-by-field reading reports.
TEST(RsdReader, ReadsALargeFileAlikeOnAnyNumberOfThreads) {
    constexpr int kVertices = 30000;
    constexpr int kPolygons = 30000;
    std::string vertexLines;
    for (int i = 0; i < kVertices; ++i) {
        if (i % 997 == 0) vertexLines += "# vertex " + std::to_string(i) + "\n\n \t\r\n";
        const std::string whole = std::to_string(i % 1000);
        const std::string fraction = std::to_string(1000000 + (i * 7919) % 1000000).substr(1);
        const std::string forms[] = {whole + "." + fraction + " -0.5 1e-3", whole + "." + fraction + "\t-2.5E+2  0.25",
                                     "-" + whole + "." + fraction + " 3 4"};
        vertexLines += forms[i % 3] + (i % 5 == 0 ? "\r\n" : "\n");
    }
    std::string polygonLines;
    for (int i = 0; i < kPolygons; ++i) {
        polygonLines += (i % 4 == 1   ? "1"
                         : i % 9 == 0 ? "1F"
                                      : "0") +
                        std::string(" ") + std::to_string(i % kVertices) + " " + std::to_string((i + 1) % kVertices) +
                        " 2 3 0 1\t2 " + std::to_string(i % 7) + "\n";
    }
    const std::string ply = "@PLY940102\n" + std::to_string(kVertices) + " 0 " + std::to_string(kPolygons) + "\n" +
                            vertexLines + "# polygons\n" + polygonLines;
    std::string materialLines;
    for (int i = 0; i < kPolygons; ++i) {
        if (i % 1000 == 0) materialLines += "# materials from " + std::to_string(i) + "\r\n";
        materialLines += i % 50 == 7 ? std::to_string(i) + ",0-3,9 0 F C 1 2 3\n"
                                     : std::to_string(i) + "  3 G D 1 " + std::to_string(i % 256) +
                                           " 0 1 1 2 2 3 3 255 128 " + std::to_string(i % 300) + "\r\n";
    }
    const std::string mat = "@MAT940801\n" + std::to_string(kPolygons) + "\n" + materialLines;
    ASSERT_GT(ply.size(), 1024u * 1024u);
    ASSERT_GT(mat.size(), 1024u * 1024u);

    const auto late = [](const std::string& text, const std::string& line, const std::string& replacement) {
        std::string changed = text;
        const std::size_t at = changed.rfind(line);
        return changed.replace(at, line.size(), replacement);
    };
    const std::string plyCases[] = {
        ply,
        late(ply, "\n0 29990 29991", "\n0 29990 x"),              // a fault in the last piece
        late(ply, "\n0 29990 29991", "\n0 29990 29991 2\n0"),     // a line too many
        ply.substr(0, ply.rfind("0 29990 29991")),                // too few
        late(ply, "\n30000 0 30000\n", "\n30000 0 900000000\n"),  // more than it could hold
    };
    ExpectAlikeOnAnyThreads<PlyGeometry>(plyCases, "t.ply",
                                         [](const std::string& text, PlyGeometry& read, base::Diagnostics& diagnostics,
                                            std::size_t threads) { ParsePlyText(text, read, diagnostics, threads); });
    const std::string matCases[] = {
        mat,
        late(mat, "\n29991  3 G D 1 ", "\n29991  3 G D x "),      // a fault in the last piece
        late(mat, "\n29991  3 G D 1 ", "\n29991  3 G D 1 2 3 "),  // a warning: values beyond the type's
        mat + "0 0 F C 1 2 3\n",                                  // a line too many
        mat.substr(0, mat.rfind("29991  3 G D")),                 // too few
        late(mat, "\n30000\n", "\n900000000\n"),                  // more than it could hold
    };
    ExpectAlikeOnAnyThreads<MatMaterials>(
        matCases, "t.mat",
        [](const std::string& text, MatMaterials& read, base::Diagnostics& diagnostics, std::size_t threads) {
            ParseMatText(text, read, diagnostics, threads);
        });
}

}  // namespace
}  // namespace rsdset
