// A terrain of 8 x 8 quadrangles whose heights go 0, 1, 2, as an OBJ file:
// the polygon budget's model, whose 32 vertices of its outline the
// simplifier keeps. Shared by the program's tests and the Windows
// comparison's model generator.
#pragma once

#include <string>

namespace testing_support {

inline std::string TerrainObj() {
    std::string obj;
    for (int row = 0; row <= 8; ++row) {
        for (int column = 0; column <= 8; ++column) {
            obj += "v " + std::to_string(column) + " " + std::to_string((row * column) % 3) + " " +
                   std::to_string(row) + "\n";
        }
    }
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int first = row * 9 + column + 1;
            obj += "f " + std::to_string(first) + " " + std::to_string(first + 9) + " " + std::to_string(first + 10) +
                   " " + std::to_string(first + 1) + "\n";
        }
    }
    return obj;
}

}  // namespace testing_support
