// Writes an RSD set's four files from the set as it is held, in the layout
// that the export plug-in writes: its comment lines, "%f" numbers of floats,
// two blanks after a material line's polygon numbers, and by WriteRsdSet its
// line ends (CR LF on Windows, where the plug-in writes in text mode; the
// texts below end their lines in LF everywhere). A set that the plug-in
// exported, read and written again, gives its files back byte for byte; the
// passes that change a set after the export read it, change it, and write it
// with WriteRsdSet.
//
// The counts (vertices, normals, polygons, material lines, groups and each
// group's polygons) are those of the lists held, not the counts the files
// gave; NTEX is the set's ntex and the TEX lines its textures, in the order
// of their numbers. A polygon's flag is written with its type in the low two
// bits. Polygon numbers are written as single numbers and ranges ("5",
// "0-5", a list "2,4-6"); a group writes them on one line, and a group of
// one run writes it as a range even of one polygon ("5-5"), as the plug-in
// does.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/RsdSet.h"

#include <string>

namespace rsdset {

// The text of each file.
std::string MakeDescriptorText(const RsdSet& set);
std::string MakePlyText(const PlyGeometry& ply);
std::string MakeMatText(const MatMaterials& mat);
std::string MakeGrpText(const GrpGroups& grp);

// Writes the descriptor at path and its three companions beside it, each
// under the file name (the part after the last '/' or '\') that its PLY=,
// MAT= or GRP= line gives, where the linker looks for them. Each file is
// written to a temporary file beside it and renamed over its target when
// whole, the descriptor last. A file that cannot be written, or a
// companion without a name, is an error in diagnostics, and false; the
// files written before it stay.
bool WriteRsdSet(const RsdSet& set, const std::string& path, base::Diagnostics& diagnostics);

}  // namespace rsdset
