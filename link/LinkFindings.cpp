#include "link/LinkFindings.h"

#include "link/Linker.h"
#include "rsdset/RsdReader.h"

// The RSD set as check reads it: its structures and diagnostics.
using namespace rsdset;

base::Diagnostics FindLinkProblems(const RsdSet& set, base::Workers* workers) {
    base::Diagnostics diagnostics;
    consoleformats::TmdObject object;
    ObjectSummary summary;
    LinkRsdSet(set, SetPlacement{}, EdgeUv::MoveOntoLastTexel, object, summary, diagnostics, LinkOutput::FindingsOnly,
               workers);
    return diagnostics;
}

base::Diagnostics FindLinkProblems(const std::string& path) {
    base::Diagnostics diagnostics;
    RsdSet set = ReadRsdSet(path, diagnostics, SetReading::WithoutGroups);
    ReadTextureImages(set, diagnostics);
    base::Diagnostics linked = FindLinkProblems(set);
    diagnostics.insert(diagnostics.end(), linked.begin(), linked.end());
    return diagnostics;
}
