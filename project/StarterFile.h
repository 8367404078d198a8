// `kestrix build --init`: a commented starter project file that lists the
// models in the folder.
#pragma once

#include <string>
#include <vector>

namespace project {

// The model files (.ms3d, .obj, .gltf, .glb, any letter case) in the folder
// and the folders below it, as paths from it with '/', in byte order;
// hidden folders and the folders named out and build are left out, as what
// builds write.
std::vector<std::string> FindModelFiles(const std::string& folder);

// The starter file: every key, commented where it keeps its default, and a
// table for each model file, named after its file ("ship", "ship-obj" where
// two share a name).
std::string FormatStarterProjectFile(const std::vector<std::string>& modelFiles);

// Writes the starter file at path for the models in its folder, whole or
// not at all; false, with error, when a file stands there already or it
// cannot be written.
bool WriteStarterProjectFile(const std::string& path, std::string& error);

}  // namespace project
