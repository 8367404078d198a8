/*
 * Runs the linker over one RSD set with default placement and edge handling and keeps only its
 * findings; the overload taking a path reads the set and its images first, then calls the other.
 */
#include "link/LinkFindings.h"

#include "link/Linker.h"
#include "rsdset/SetReader.h"
#include "rsdset/TextureImages.h"

namespace linker {

base::Diagnostics FindLinkProblems(const rsdset::RsdSet& set, base::Workers* workers) {
    base::Diagnostics diagnostics;
    consoleformats::TmdObject object;
    ObjectSummary summary;
    LinkRsdSet(set, SetPlacement{}, EdgeUv::MoveOntoLastTexel, object, summary, diagnostics, LinkOutput::FindingsOnly,
               workers);
    return diagnostics;
}

base::Diagnostics FindLinkProblems(const std::string& path) {
    base::Diagnostics diagnostics;
    rsdset::RsdSet set = rsdset::ReadRsdSet(path, diagnostics, rsdset::SetReading::WithoutGroups);
    rsdset::ReadTextureImages(set, diagnostics);
    base::Diagnostics linked = FindLinkProblems(set);
    // The linker's findings follow the readers' in the combined list.
    diagnostics.insert(diagnostics.end(), linked.begin(), linked.end());
    return diagnostics;
}

}  // namespace linker
