// kestrix: reads a model file into the host's model library, loads the
// export plug-in and drives it as a user of the modeller would.
#include "CommandLine.h"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return host::RunKestrix(arguments);
}
