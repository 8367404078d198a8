// `kestrix export --quads`: the set that the plug-in wrote, read back, its
// pairs of triangles merged into quadrangles where the console draws them
// as before (rsdset/Quadrangles.h), and written again in the plug-in's
// layout, so that whatever links the set gains.
#pragma once

#include <string>

namespace host {

// Merges the set at rsdPath in place; with verbose, prints how many
// triangles were merged on stdout. Gives kExitDone, or kExitFailed where
// the set cannot be read back or written again (reported on stderr; the
// files stay as the plug-in wrote them, or as far as they were replaced).
int MergeExportedQuadrangles(const std::string& rsdPath, bool verbose);

}  // namespace host
