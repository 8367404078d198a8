/*
 * Gives single triangles a colour per corner by rewriting or adding material entries. The whole
 * request is checked first, so one bad polygon number leaves the set as it was. Then each
 * triangle's present material, or the default one, is copied and turned into its four-colour type,
 * keeping its texture and other flags. The copy replaces the old entry if that served this
 * triangle alone; otherwise it joins the end of the list.
 */
#include "rsdset/VertexColours.h"

#include "rsdset/MaterialRules.h"

#include <cmath>
#include <string>
#include <vector>

namespace rsdset {
namespace {

// A component from 0 to 1 as a step from 0 to white, rounded to nearest.
int ColourValue(float component, int white) {
    // Written as a negation so that NaN also gives 0 and never reaches lround.
    if (!(component > 0.0f)) return 0;
    if (component >= 1.0f) return white;
    // Halves round away from zero: 0.5 gives 64 of 128, and 128 of 255 (from 127.5).
    return int(std::lround(double(component) * white));
}

// Whether the entry's spans name that polygon and no other.
bool CoversAlone(const MatEntry& entry, std::int64_t polygon) {
    for (const PolygonSpan& span : entry.polygons) {
        if (span.first != polygon || span.last != polygon) return false;
    }
    // An entry without spans passes the loop untested, yet covers nothing.
    return !entry.polygons.empty();
}

}  // namespace

void ApplyVertexColours(RsdSet& set, std::span<const PolygonColours> colours, base::Diagnostics& diagnostics) {
    const std::vector<PlyPolygon>& polygons = set.ply.polygons;
    const std::int64_t polygonCount = std::int64_t(polygons.size());
    for (const PolygonColours& coloured : colours) {
        std::string wrong;
        if (coloured.polygon < 0 || coloured.polygon >= polygonCount) {
            wrong = "polygon " + std::to_string(coloured.polygon) + " is not in the set (" +
                    std::to_string(polygonCount) + " polygons)";
        } else if (polygons[std::size_t(coloured.polygon)].type != PolygonType::Triangle) {
            wrong = "polygon " + std::to_string(coloured.polygon) + " is not a triangle";
        }
        if (!wrong.empty()) {
            diagnostics.push_back(
                {base::Severity::Error, set.ply.path, 0, wrong + ": the vertex colours of the model are not written"});
            return;
        }
    }

    // These indices are taken once and stay valid through the loop: entries are replaced in place,
    // and new ones wait in added until it ends.
    const PolygonMaterials materials = AssignMaterials(set.mat, polygons.size());
    std::vector<MatEntry> added;
    for (const PolygonColours& coloured : colours) {
        const int index = materials.entries[std::size_t(coloured.polygon)];
        MatEntry entry = index == kNoMaterial ? DefaultMaterial() : set.mat.entries[std::size_t(index)];
        const bool textured = entry.IsTextured();
        // Full white is 128 on a textured material and 255 on a plain one, so a component of 1 is
        // stored as either.
        const int white = textured ? 128 : 255;
        entry.type = textured ? 'H' : 'G';
        // The corner colours are to show as given, so light-source calculation is turned off.
        entry.flag |= kFlagFixedColour;
        for (std::size_t c = 0; c < 3; ++c) {
            const std::array<float, 3>& colour = coloured.corners[c];
            entry.colours[c] = {ColourValue(colour[0], white), ColourValue(colour[1], white),
                                ColourValue(colour[2], white)};
        }
        entry.colours[3] = {};  // a triangle has no fourth corner
        if (index != kNoMaterial && CoversAlone(set.mat.entries[std::size_t(index)], coloured.polygon)) {
            set.mat.entries[std::size_t(index)] = std::move(entry);
        } else {
            entry.polygons.clear();
            entry.polygons.push_back({coloured.polygon, coloured.polygon, 0});
            entry.line = 0;
            added.push_back(std::move(entry));
        }
    }
    for (MatEntry& entry : added) set.mat.entries.push_back(std::move(entry));
}

}  // namespace rsdset
