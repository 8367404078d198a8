// `kestrix link SET.rsd [SET2.rsd ...] -o OUT.tmd [-s FACTOR] [-t X Y Z] [-v]
// [--info] [--keep-uv] [--quads]`: the command line into LinkOptions, then
// the link printed and written.
#pragma once

#include "link/LinkOptions.h"

#include <span>
#include <string>
#include <string_view>

namespace linker {

// Parses the arguments after "link" in order: -s and -t apply to the sets
// after them; a NAME.arg argument is replaced by the arguments its file
// holds. A set named without an extension gets .rsd; one that is not
// found as named is looked for under RSD/. Gives a usage error, or empty;
// help is set by --help.
std::string ParseLinkArguments(std::span<const std::string_view> arguments, LinkOptions& options, bool& help);

// Links the sets: findings on stderr, -v and --info on stdout, the model
// written to a temporary file beside the output and renamed over it when
// whole. Gives 0 when written, 2 when a finding refuses the link (nothing
// written), 1 when the file cannot be written.
int RunLink(const LinkOptions& options);

// `kestrix export ... --link`: links the set just written at rsdPath into
// the .tmd beside it, as RunLink does.
int LinkExportedSet(const std::string& rsdPath);

}  // namespace linker
