/*
 * Resolves material lines to polygons by painting each entry's spans over per-polygon arrays in
 * file order.
 */
#include "rsdset/MaterialRules.h"

#include <algorithm>
#include <cstdint>

namespace rsdset {

const MatEntry& DefaultMaterial() {
    static const MatEntry kDefault = [] {
        MatEntry entry;
        entry.colours.fill({128, 128, 128});
        return entry;
    }();
    return kDefault;
}

PolygonMaterials AssignMaterials(const MatMaterials& mat, std::size_t polygonCount) {
    PolygonMaterials materials;
    materials.entries.assign(polygonCount, kNoMaterial);
    materials.firstLines.assign(polygonCount, 0);
    for (std::size_t e = 0; e < mat.entries.size(); ++e) {
        const MatEntry& entry = mat.entries[e];
        for (const PolygonSpan& span : entry.polygons) {
            const auto first = static_cast<std::size_t>(span.first);
            // Spans include their last number: 2 to 9 with 5 polygons gives end 5, painting 2 to
            // 4.
            const auto end = std::min(static_cast<std::size_t>(span.last) + 1, polygonCount);
            for (std::size_t p = first; p < end; ++p) {
                // Must precede the overwrite below, since kNoMaterial is what marks a polygon as
                // not yet covered.
                if (materials.entries[p] == kNoMaterial) materials.firstLines[p] = entry.line;
                materials.entries[p] = static_cast<int>(e);
            }
        }
    }
    return materials;
}

}  // namespace rsdset
