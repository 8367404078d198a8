// `kestrix check`: what the console's tool chain will refuse in a model, and
// what it will take in a way the user may not mean.
#pragma once

#include "base/Diagnostics.h"

#include <string>
#include <vector>

namespace check {

struct CheckOptions {
    std::string modelPath;              // an RSD set, or a TMD model (.tmd)
    bool strict = false;                // warnings fail too
    std::vector<std::string> timPaths;  // a TMD model's TIM images
};

// Exit codes of `kestrix check`.
inline constexpr int kCheckClean = 0;     // no errors; warnings only without --strict
inline constexpr int kCheckWarnings = 1;  // warnings, with --strict
inline constexpr int kCheckErrors = 2;

// The findings about the model: an RSD set and its TIM images, or a TMD
// model and the TIM images given.
base::Diagnostics CheckModel(const CheckOptions& options);

// Prints each error and warning of the model on a line of its own, then a
// count, all on stdout, so that one stream shows them in order.
int RunCheck(const CheckOptions& options);

}  // namespace check
