// The checks that the fuzz targets run on each input. They are built without
// libFuzzer too, so that the test suite runs every seed and regression input
// through the same code. Each gives an empty string when the input was
// handled soundly, else the fault it found.
#pragma once

#include "images/Picture.h"
#include "models/Model.h"
#include "platform/modellib/HostModel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using FuzzInput = std::span<const std::uint8_t>;

// The bytes as a texture's TIM image: the probe must succeed and read nothing
// from beyond the end of the file.
std::string CheckTimProbe(FuzzInput input);

// The bytes as a TIM image: the parser refuses them with a reason, or every
// unit it gives stands in the file and decodes to the image's size.
std::string CheckTimFile(FuzzInput input);

// The bytes as an .ms3d model file: the reader refuses them with a message,
// or what it builds holds the file's groups and materials and the model
// library accepts it.
std::string CheckMs3dReader(FuzzInput input);

// The bytes as an .obj file, and behind kLibrarySeparator the content of
// every .mtl library it names; or as a .gltf or .glb file (by its first
// bytes), and behind kBufferSeparator the content of every buffer file it
// names. The reader refuses them with a message, or what it builds is
// finite and the model library accepts it.
inline constexpr std::string_view kLibrarySeparator = "--MTL--";
inline constexpr std::string_view kBufferSeparator = "--BIN--";
std::string CheckObjReader(FuzzInput input);
std::string CheckGltfReader(FuzzInput input);

// An options byte (bit 0 --keep-uv, bit 1 a scale and translation), then a
// .ply, a .mat and up to kLinkImages TIM images (TEX[0], TEX[1], ...)
// separated by kFileSeparator, linked as a set:
// the link refuses with messages, or the model it makes reads back whole,
// one primitive per polygon; check's findings are the linker's.
inline constexpr std::string_view kFileSeparator = "--FILE--";
inline constexpr std::size_t kLinkImages = 3;
std::string CheckLinkSet(FuzzInput input);

// The bytes as a picture file named input.tga, so that every reader may
// take it: PNG, JPEG and BMP are recognised by their signatures, anything else is
// read as a TGA. The readers refuse it with one line naming the file, or
// give a picture whose pixels, palette and indices agree, within limits
// that keep each allocation under the fuzzer's, with warnings of one line
// naming the file; that picture, resized to fit 16 x 16, has that size.
inline constexpr images::PictureLimits kFuzzPictureLimits{4096, 1 << 16};
std::string CheckImageReaders(FuzzInput input);

// The bytes as a TMD model: the reader refuses them with a message, or what
// it reads, written again, reads back the same.
std::string CheckTmdReader(FuzzInput input);

// Settings bytes (depth, flags, alpha threshold, colour key, the image's and
// the palette's places), then picture bytes: a picture that decodes is
// converted; either the conversion refuses it, or the TIM image reads back
// at the picture's size where it was asked to stand, its palette where one
// can, transparent exactly where the rules say, a kept palette's indices
// unchanged.
inline constexpr std::size_t kTimSettingsSize = 14;
std::string CheckTimConversion(FuzzInput input);

// Wrap and texel bytes, then corners (coordinates and positions) and
// polygons over them, as a textured mesh: the pass that cuts polygons where
// their texture repeats refuses a polygon by its number, or gives a mesh
// whose corners are in range, numbered in order of use and within the
// picture, each polygon's pieces covering its area with no crack between
// them, and polygons that share an edge cut alike along it.
std::string CheckSplitRepeats(FuzzInput input);

// A TMD model, then, behind each kTimSeparator, a TIM image: what the
// reader takes, check checks with the images that parse, and preview draws
// whole, at the size asked for, smooth and as the console draws it.
std::string CheckTmdModel(FuzzInput input);

// The bytes as the console GPU's command words, little-endian: whatever
// they say, the GPU reads and writes nothing outside video memory, and
// draws the same whether it takes them in one write or two.
std::string CheckGpuCommands(FuzzInput input);

// An options byte, an .ms3d model, then, behind each kTimSeparator, the TIM
// image of the model's next distinct texture, in the order of its materials.
// The model is exported with those options through the plug-in module into a
// fresh folder with the images beside it: either the export succeeds and
// the four files are complete and consistent, or it fails, says so in one
// message and writes nothing. A model that the reader refuses is no fault.
inline constexpr std::string_view kTimSeparator = "--TIM--";
std::string CheckWholeExport(FuzzInput input);

// The model's distinct texture names in the order of its materials: the
// order in which the images follow the model in a whole-export input.
std::vector<std::string> DistinctTextures(const models::Model& model);

// Loads the plug-in module that CheckWholeExport runs, which it otherwise
// does on its first input; libFuzzer counts the coverage of the modules
// loaded before it starts.
void LoadExportPlugIn();

// The bytes as a project file (kestrix.toml): the reader refuses them with
// errors that each name the file, a line and what is wrong, or what it reads
// holds models, TMDs and options that the build can take.
std::string CheckProjectFile(FuzzInput input);

// The bytes as the lines of a build state, given the right hash on a last
// line of their own: the reader refuses them with a reason, or what it
// reads, written again, reads back the same.
std::string CheckBuildState(FuzzInput input);

// A folder of this process's own for the files that the checks write; it is
// removed with everything in it when the process ends.
const std::filesystem::path& ScratchFolder();

// Writes the bytes as the whole file at path; false when it cannot.
bool WriteBytes(const std::filesystem::path& path, FuzzInput bytes);

// For the targets: a fault ends the run, so that libFuzzer keeps the input.
inline void ReportFault(const std::string& fault) {
    if (fault.empty()) return;
    std::fprintf(stderr, "fault: %s\n", fault.c_str());
    std::abort();
}
