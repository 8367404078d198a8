// Small .ms3d models for the tests.
#pragma once

#include "samples/Ms3dWriter.h"

#include <filesystem>
#include <string>

namespace testing_support {

// One triangle in one group with one material: the smallest model that has
// every section.
inline sample::Model SmallMs3dModel() {
    sample::Model model;
    model.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    sample::Triangle triangle;
    triangle.vertices = {0, 1, 2};
    triangle.s = {0, 1, 0};
    triangle.t = {0, 0, 1};
    model.triangles = {triangle};
    model.groups = {{"tri", {0}, 0}};
    model.materials = {{"red", {1, 0, 0, 1}, ""}};
    return model;
}

}  // namespace testing_support
