// What the passes before the export are asked to do, from the export's and
// info's options.
#pragma once

namespace prepare {

struct Settings {
    double scale = 1.0;  // --scale: every position is multiplied by it
};

}  // namespace prepare
