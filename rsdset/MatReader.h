// The reader of an RSD set's .mat file: the count line, then the material
// lines, as many as it gives. A large file's lines are read on several
// threads, with the same result and findings as on one.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/RsdSet.h"

#include <cstddef>
#include <string_view>

namespace rsdset {

struct LineReading;

// Reads the text into mat, whose path names the file in the diagnostics. The
// lines of a large file are read on up to threads threads, or with 0 as many
// as the machine's cores allow (up to 8); the result and the findings do not
// depend on the number.
void ParseMatText(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, std::size_t threads = 0);

// The same with the lines read in pieces of about pieceBytes on threads
// threads (2 at least), whatever the file's size: for the checks that a
// reading in pieces, cut anywhere, gives and reports what one thread does.
void ParseMatTextInPieces(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, std::size_t threads,
                          std::size_t pieceBytes);

// The same on the workers and pieces that reading gives.
void ParseMatText(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, const LineReading& reading);

// The memory for a large .mat file's entries, as reading it takes it first,
// taken ahead, while another file is read; nothing where its header cannot
// be read, which the reading then reports.
void PrepareMatEntries(std::string_view text, MatMaterials& mat, const LineReading& reading);

}  // namespace rsdset
