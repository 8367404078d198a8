// The polygon budget: a textured sphere of quadrangles and triangles in two
// meshes (its halves, of two materials), simplified with its seams, its
// material border and its outline kept.
#include "models/PolygonFan.h"
#include "prepare/Simplify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>

namespace {

using Position = std::array<float, 3>;

std::array<float, 4> ColourAt(const Position& position) {
    return {position[0] / 2 + 0.5f, position[1] / 2 + 0.5f, position[2] / 2 + 0.5f, 1};
}

// A sphere of rings x segments faces as a modeller makes one: quadrangles,
// and a triangle at each pole; each half a mesh of its own material. The
// texture wraps around once, so the meridian where u goes from 1 back to 0
// is a seam: its positions have a vertex for each side, u = 1 and u = 0.
// Each pole has a vertex for each segment, all at the pole. Each vertex's
// colour follows from its position.
models::Model Sphere(int rings, int segments) {
    models::Model model;
    model.path = "sphere.obj";
    const auto positionOf = [&](int ring, int segment) -> Position {
        if (ring == 0) return {0, 1, 0};
        if (ring == rings) return {0, -1, 0};
        const double theta = std::numbers::pi * ring / rings;
        const double phi = 2 * std::numbers::pi * (segment % segments) / segments;
        return {float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)), float(std::sin(theta) * std::sin(phi))};
    };
    for (int half = 0; half < 2; ++half) {
        models::Mesh& mesh = model.meshes.emplace_back();
        mesh.name = half == 0 ? "north" : "south";
        mesh.material = half;
        std::map<std::pair<int, int>, std::uint32_t> vertices;
        std::map<Position, std::uint32_t> normals;
        const auto corner = [&](int ring, int segment) {
            const auto [at, added] = vertices.try_emplace({ring, segment}, std::uint32_t(mesh.positions.size()));
            const Position position = positionOf(ring, segment);
            if (added) {
                mesh.positions.push_back(position);
                mesh.texcoords.push_back({float(segment) / float(segments), float(ring) / float(rings)});
                mesh.colours.push_back(ColourAt(position));
            }
            const auto [normal, newNormal] = normals.try_emplace(position, std::uint32_t(mesh.normals.size()));
            if (newNormal) mesh.normals.push_back(position);
            mesh.corners.push_back({at->second, normal->second});
        };
        for (int ring = half * rings / 2; ring < (half + 1) * rings / 2; ++ring) {
            for (int segment = 0; segment < segments; ++segment) {
                if (ring == 0) {
                    corner(ring, segment);
                    corner(ring + 1, segment + 1);
                    corner(ring + 1, segment);
                    mesh.cornerCounts.push_back(3);
                } else if (ring == rings - 1) {
                    corner(ring, segment);
                    corner(ring, segment + 1);
                    corner(ring + 1, segment);
                    mesh.cornerCounts.push_back(3);
                } else {
                    corner(ring, segment);
                    corner(ring, segment + 1);
                    corner(ring + 1, segment + 1);
                    corner(ring + 1, segment);
                    mesh.cornerCounts.push_back(4);
                }
            }
        }
    }
    return model;
}

// What a corner shows: its mesh, position and texture coordinates.
using CornerValues = std::tuple<std::size_t, Position, std::array<float, 2>>;

// Every edge of the model by the positions of its ends, from its first end
// to its second as the triangle runs: the values at both ends, for each
// triangle that has the edge in that direction.
using Edges = std::map<std::pair<Position, Position>, std::vector<std::pair<CornerValues, CornerValues>>>;

Edges EdgesOf(const models::Model& model) {
    Edges edges;
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const models::Mesh& mesh = model.meshes[m];
        const auto values = [&](std::size_t corner) {
            const std::uint32_t vertex = mesh.corners[corner].vertex;
            return CornerValues{m, mesh.positions[vertex], mesh.texcoords[vertex]};
        };
        models::ForEachFanTriangle(mesh.cornerCounts, [&](std::size_t a, std::size_t b, std::size_t c) {
            for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
                const CornerValues first = values(from), second = values(to);
                edges[{std::get<1>(first), std::get<1>(second)}].push_back({first, second});
            }
        });
    }
    return edges;
}

std::size_t TriangleCount(const models::Mesh& mesh) {
    return models::FanTriangleCount(mesh.cornerCounts);
}

// A mesh's bounding box: its lowest and highest coordinate on each axis.
std::pair<Position, Position> BoundsOf(const models::Model& model) {
    Position low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (const models::Mesh& mesh : model.meshes) {
        for (const Position& position : mesh.positions) {
            for (std::size_t c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], position[c]);
                high[c] = std::max(high[c], position[c]);
            }
        }
    }
    return {low, high};
}

// The budget reached: the halves share it alike; no edge lost its partner
// (no crack, within a mesh or between the two); every edge where the sides
// differ, the texture seam and the border between the materials, is still
// there, each side with the texture coordinates it had; the bounding box
// moved no further than the reported error.
TEST(SimplifyModel, KeepsSeamsBordersAndShape) {
    const models::Model sphere = Sphere(24, 48);
    models::Model model = sphere;
    const prepare::SimplifyReport report = prepare::SimplifyModel(model, 500);
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.before, 2208u);
    EXPECT_LE(report.after, 500u);
    EXPECT_GT(report.after, 450u);
    EXPECT_EQ(TriangleCount(model.meshes[0]), TriangleCount(model.meshes[1]));
    EXPECT_EQ(report.after, TriangleCount(model.meshes[0]) + TriangleCount(model.meshes[1]));
    EXPECT_FLOAT_EQ(float(report.size), 2.0f);
    EXPECT_GT(report.error, 0.0);
    EXPECT_LT(report.error, 0.05);

    const Edges before = EdgesOf(sphere);
    const Edges after = EdgesOf(model);
    for (const auto& [ends, sides] : after) {
        ASSERT_EQ(sides.size(), 1u) << "an edge run twice the same way";
        EXPECT_EQ(after.count({ends.second, ends.first}), 1u) << "an edge without its partner: a crack";
    }
    std::size_t seams = 0;
    for (const auto& [ends, sides] : before) {
        const auto& back = before.at({ends.second, ends.first});
        const bool seam = sides[0].first != back[0].second || sides[0].second != back[0].first;
        if (!seam) continue;
        ++seams;
        ASSERT_EQ(after.count(ends), 1u) << "a seam edge is gone";
        EXPECT_EQ(after.at(ends), sides) << "a seam edge's side changed";
    }
    // Each way: the meridian's 24 edges, the equator's 48, and the 48 at
    // each pole, whose vertex has a u for each segment; two of those are
    // the meridian's.
    EXPECT_EQ(seams, 2u * (24 + 48 + 2 * 48 - 2));

    const auto [lowBefore, highBefore] = BoundsOf(sphere);
    const auto [lowAfter, highAfter] = BoundsOf(model);
    const double moved = report.error * report.size;
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_LE(lowAfter[c] - lowBefore[c], moved) << c;
        EXPECT_LE(highBefore[c] - highAfter[c], moved) << c;
    }
    // Each vertex as it was, with its colour, numbered in order of first use.
    for (const models::Mesh& mesh : model.meshes) {
        std::uint32_t next = 0;
        for (const models::Corner& corner : mesh.corners) {
            if (corner.vertex == next) ++next;
            EXPECT_LT(corner.vertex, next);
        }
        EXPECT_EQ(next, mesh.positions.size());
        EXPECT_EQ(mesh.texcoords.size(), mesh.positions.size());
        ASSERT_EQ(mesh.colours.size(), mesh.positions.size());
        for (std::size_t v = 0; v < mesh.positions.size(); ++v) EXPECT_EQ(mesh.colours[v], ColourAt(mesh.positions[v]));
    }
}

// A mesh that cannot go below its share keeps what it reached, and the
// others take up what it left: a square of two triangles, all border,
// beside the sphere.
TEST(SimplifyModel, SharesWhatAStuckMeshLeavesAmongTheOthers) {
    models::Model model = Sphere(24, 48);
    models::Mesh& square = model.meshes.emplace_back();
    square.positions = {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
    square.texcoords.resize(4);
    square.normals = {{0, 0, 1}};
    square.corners = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    square.cornerCounts = {4};
    const prepare::SimplifyReport report = prepare::SimplifyModel(model, 400);
    EXPECT_EQ(report.before, 2210u);
    EXPECT_EQ(TriangleCount(model.meshes[2]), 2u);
    EXPECT_LE(report.after, 400u);
    EXPECT_GT(TriangleCount(model.meshes[0]) + TriangleCount(model.meshes[1]), 390u);
}

// The pass's report, for a budget met, one that the seams and borders do
// not let the simplifier reach, and one the model is within; the model is
// left as it is in the last.
TEST(Simplify, ReportsTheCountsAndTheError) {
    struct Case {
        std::size_t budget;
        std::string message;
    };
    const Case cases[] = {
        {300, "--max-polygons 300: 528 triangles simplified to 300; error 2.64% of the model's size"},
        {40,
         "--max-polygons 40: 528 triangles simplified to 160, not 40: the simplifier cannot go further without "
         "tearing the model's borders and seams; error 15.50% of the model's size"},
        {528, "--max-polygons 528: 528 triangles, within the budget: not simplified"},
    };
    for (const Case& test : cases) {
        const models::Model sphere = Sphere(12, 24);
        models::Model model = sphere;
        base::Diagnostics diagnostics;
        prepare::Settings settings;
        settings.maxPolygons = test.budget;
        prepare::Simplify(model, settings, diagnostics);
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].severity, base::Severity::Warning);
        EXPECT_EQ(diagnostics[0].file, "sphere.obj");
        EXPECT_EQ(diagnostics[0].message, test.message);
        if (test.budget == 528) {
            EXPECT_EQ(model.meshes[0].cornerCounts, sphere.meshes[0].cornerCounts);
        }
    }
}

}  // namespace
