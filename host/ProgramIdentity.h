// What tells one build of the program from another, for `kestrix build`:
// a project built by another build of the program is built again, since
// its exports may differ, though the version number be the same.
#pragma once

#include <string>

namespace host {

// The version and a hash of the bytes of the program's file and of every
// module beside it (the plug-in, the platform libraries, the picture
// module): "1.0.0+3f1c...". The version alone when the program's file
// cannot be found or read.
std::string IdentifyProgram(const std::string& version);

}  // namespace host
