#include "link/LinkFindings.h"

#include "check/RsdReader.h"
#include "link/Linker.h"

// The RSD set as check reads it: its structures and diagnostics.
using namespace check;

Diagnostics FindLinkProblems(const RsdSet& set, Workers* workers) {
    Diagnostics diagnostics;
    consoleformats::TmdObject object;
    ObjectSummary summary;
    LinkRsdSet(set, SetPlacement{}, EdgeUv::MoveOntoLastTexel, object, summary, diagnostics, LinkOutput::FindingsOnly,
               workers);
    return diagnostics;
}

Diagnostics FindLinkProblems(const std::string& path) {
    Diagnostics diagnostics;
    RsdSet set = ReadRsdSet(path, diagnostics, SetReading::WithoutGroups);
    ReadTextureImages(set, diagnostics);
    Diagnostics linked = FindLinkProblems(set);
    diagnostics.insert(diagnostics.end(), linked.begin(), linked.end());
    return diagnostics;
}
