// Reads an RSD file set by the format's grammar, as any tool may write it:
// comments, LF or CR LF, blanks or tabs, hexadecimal flags, polygon numbers
// as single numbers, ranges and lists, numbers with or without exponents.
// Each file has a reader of its own (DescriptorReader, PlyReader, MatReader,
// GrpReader); this finds the files and runs them.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/DescriptorReader.h"
#include "rsdset/RsdSet.h"

#include <string>

namespace base {
class Workers;
}  // namespace base

namespace rsdset {

// Reads the descriptor at path and the companions it names, each found as
// the linker finds it: by its base name, letter case ignored, beside the
// descriptor. Every fault goes to diagnostics with its file and line; what
// could be read is returned, each companion marked complete when its
// structure was sound. TIM images are not read here (TextureImages.h).
RsdSet ReadRsdSet(const std::string& path, base::Diagnostics& diagnostics, SetReading reading = SetReading::WithGroups);
// The same with the large files' lines read on workers the caller keeps,
// for more work after the reading.
RsdSet ReadRsdSet(const std::string& path, base::Diagnostics& diagnostics, SetReading reading, base::Workers& workers);

}  // namespace rsdset
