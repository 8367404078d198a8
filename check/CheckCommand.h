// `kestrix check`: what the console's tool chain will refuse in a model, and
// what it will take in a way the user may not mean.
#pragma once

#include <string>
#include <vector>

namespace check {

struct CheckOptions {
    std::string modelPath;  // an RSD set (.rsd)
    bool strict = false;    // warnings fail too
};

// Exit codes of `kestrix check`.
inline constexpr int kCheckClean = 0;     // no errors; warnings only without --strict
inline constexpr int kCheckWarnings = 1;  // warnings, with --strict
inline constexpr int kCheckErrors = 2;

// Prints each error and warning of the model on a line of its own, then a
// count, all on stdout, so that one stream shows them in order.
int RunCheck(const CheckOptions& options);

}  // namespace check
