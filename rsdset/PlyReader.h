// The reader of an RSD set's .ply file: the count line, then the vertices,
// the normals and the polygons. A large file's lines are read on several
// threads, with the same result and findings as on one.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/RsdSet.h"

#include <cstddef>
#include <string_view>

namespace rsdset {

struct LineReading;

// Reads the text into ply, whose path names the file in the diagnostics. The
// lines of a large file are read on up to threads threads, or with 0 as many
// as the machine's cores allow (up to 8); the result and the findings do not
// depend on the number.
void ParsePlyText(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, std::size_t threads = 0);

// The same with the lines read in pieces of about pieceBytes on threads
// threads (2 at least), whatever the file's size: for the checks that a
// reading in pieces, cut anywhere, gives and reports what one thread does.
void ParsePlyTextInPieces(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, std::size_t threads,
                          std::size_t pieceBytes);

// The same on the workers and pieces that reading gives.
void ParsePlyText(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, const LineReading& reading);

}  // namespace rsdset
