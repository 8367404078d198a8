// The fuzz targets' seeds: small valid files of each kind, and the project's
// sample, made in code so that they never go stale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Seed {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The names of the targets, as in fuzz/regressions/<target>/.
inline constexpr std::string_view kFuzzTargets[] = {"tim_probe",    "tim_file",      "ms3d_reader",    "obj_reader",
                                                    "gltf_reader",  "whole_export",  "tmd_reader",     "link_set",
                                                    "tmd_model",    "image_readers", "tim_conversion", "gpu_commands",
                                                    "project_file", "build_state",   "split_repeats"};

// The seeds of one target; none for a name that is not a target.
std::vector<Seed> SeedsFor(std::string_view target);
