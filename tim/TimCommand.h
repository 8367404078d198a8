// `kestrix tim IMAGE -o OUT.tim`: the command line into settings, the
// conversion, the file written whole and the line for the user's code.
#pragma once

#include "tim/TimConvert.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tim {

struct TimCommand {
    std::string input;
    std::string output;
    TimSettings settings;
};

// Parses the options as the host's command line gives them (values by
// option name, flags by name) into command. Gives a usage error naming the
// option, or empty.
std::string ParseTimCommand(const std::string& input, const std::map<std::string, std::string>& values,
                            const std::set<std::string>& flags, TimCommand& command);

// "4", "8", "16" or "24".
std::optional<int> ParseBitsPerPixel(std::string_view text);
// "X,Y", each from 0 to 65535.
std::optional<VramPoint> ParseVramPoint(std::string_view text);
// A whole number from low to high.
std::optional<int> ParseNumber(std::string_view text, int low, int high);

// Converts and writes; prints warnings and refusals on stderr and the line
// for the user's code on stdout. Gives 0, 1 when the file could not be
// written, 2 for a picture that cannot be read or a refusal.
int RunTimCommand(const TimCommand& command);

}  // namespace tim
