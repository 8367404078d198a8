// The program's exit codes: done; the export failed or wrote nothing; a
// usage error or a model file that cannot be read.
#pragma once

namespace host {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace host
