// The pass that cuts polygons where their texture repeats. The console's
// texture coordinates are bytes within one texture page, so it cannot
// repeat a picture across a polygon: each polygon must lie within one
// repeat of its picture.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"
#include "prepare/PreparedModel.h"
#include "prepare/Settings.h"

#include <array>
#include <string>

namespace prepare {

// A polygon that would be cut into more pieces than this is refused.
inline constexpr long long kMostPieces = 256;

// How a mesh's texture is read: its wrap in s and in t, and its size in
// texels across and down (0 where it is not known: then no coordinate is
// clamped onto an edge).
struct RepeatTexture {
    std::array<models::TextureWrap, 2> wrap{models::TextureWrap::Repeat, models::TextureWrap::Repeat};
    std::array<int, 2> texels{0, 0};
};

// Cuts the mesh's polygons so that each lies within one repeat of its
// texture, with coordinates from 0 to 1. A polygon within 0 to 1 already is
// left as it is. For the others, in s and in t alike: coordinates past a
// repeat's edge by at most half a texel are clamped onto it; a polygon
// within one repeat is shifted by a whole number into it; one that spans
// more is cut along the lines s = k and t = k (k whole) into pieces, each
// shifted into its repeat (mirrored in the odd ones for MirroredRepeat).
// ClampToEdge cuts only along 0 and 1, and clamps the pieces beyond them
// onto the edge. A new corner takes its position, normal, colour and
// coordinates from the edge it cuts, computed alike in every polygon that
// has the edge, so that no crack opens. A polygon whose positions follow
// its coordinates in one plane (every triangle) is cut whole, its pieces
// convex; any other is cut triangle by triangle of its fan. The mesh's
// vertices and normals are numbered again in order of first use. Adds the
// polygons cut and their pieces to splits. Gives the refusal, naming the
// mesh, the polygon and its repeat count, when a polygon would become more
// than kMostPieces pieces; the mesh is then unchanged.
std::string SplitMeshRepeats(models::Mesh& mesh, const RepeatTexture& texture, RepeatSplits& splits);

// On the console road, with textures: SplitMeshRepeats on every textured
// mesh, its texture's size taken from the TIM images planned, or else from
// the TIM image beside the texture.
void SplitRepeats(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
