// Reads an RSD file set by the format's grammar, as any tool may write it:
// comments, LF or CR LF, blanks or tabs, hexadecimal flags, polygon numbers
// as single numbers, ranges and lists, numbers with or without exponents.
#pragma once

#include "rsdset/RsdSet.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace base {
class Workers;
}  // namespace base
namespace rsdset {

// The linker never reads the .grp file: a set read for linking skips it.
enum class SetReading { WithGroups, WithoutGroups };

// Reads the descriptor at path and the companions it names, each found as
// the linker finds it: by its base name, letter case ignored, beside the
// descriptor. Every fault goes to diagnostics with its file and line; what
// could be read is returned, each companion marked complete when its
// structure was sound. TIM images are not read here.
RsdSet ReadRsdSet(const std::string& path, base::Diagnostics& diagnostics, SetReading reading = SetReading::WithGroups);
// The same with the large files' lines read on workers the caller keeps,
// for more work after the reading.
RsdSet ReadRsdSet(const std::string& path, base::Diagnostics& diagnostics, SetReading reading, base::Workers& workers);

// Where a TEX line's image was found: by its base name, letter case
// ignored, beside the descriptor or in ../TIM as the linker finds it, or
// only by the path the line holds.
enum class TextureFound { WhereTheLinkerLooks, ByItsPath };
std::optional<std::filesystem::path> FindTextureImage(const RsdSet& set, const TextureReference& texture,
                                                      TextureFound& how);

// Finds, reads and decodes the image of every TEX line below NTEX into the
// set: a missing or unreadable image is an error, one found only by its
// path a warning.
void ReadTextureImages(RsdSet& set, base::Diagnostics& diagnostics);

// The readers of the single files, on text already in memory; path is used in
// the diagnostics only. The lines of a large .ply or .mat file are read on
// up to threads threads, or with 0 as many as the machine's cores allow (up
// to 8): what is read and told is the same with any number.
void ParseRsdText(std::string_view text, RsdSet& set, base::Diagnostics& diagnostics,
                  SetReading reading = SetReading::WithGroups);
void ParsePlyText(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, std::size_t threads = 0);
void ParseMatText(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, std::size_t threads = 0);

// The same with the lines read in pieces of about pieceBytes on threads
// threads (2 at least), whatever the file's size: for the checks that a
// reading in pieces, cut anywhere, keeps and tells what one thread does.
void ParsePlyTextInPieces(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, std::size_t threads,
                          std::size_t pieceBytes);
void ParseMatTextInPieces(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, std::size_t threads,
                          std::size_t pieceBytes);
void ParseGrpText(std::string_view text, GrpGroups& grp, base::Diagnostics& diagnostics);

}  // namespace rsdset
