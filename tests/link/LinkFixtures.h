// Fixtures for the link tests: sets written into a temporary folder, TIM
// images built field by field, and the link run on them.
#pragma once

#include "link/Linker.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace link_fixtures {

// An 8-bit TIM image of width x height texels (width even) at (x, y) in video
// memory, with one 256-colour palette at (paletteX, paletteY).
std::string EightBitTim(int width, int height, int x, int y, int paletteX, int paletteY);

// A 4-bit TIM image (width a multiple of 4) with one 16-colour palette.
std::string FourBitTim(int width, int height, int x, int y, int paletteX, int paletteY);

// A 16-bit TIM image at (x, y), no palette.
std::string SixteenBitTim(int width, int height, int x, int y);

// A descriptor naming name.ply and name.mat (and no .grp file) with the
// given TEX names, written into folder with the .ply and .mat texts.
std::filesystem::path WriteSet(const std::filesystem::path& folder, const std::string& name, const std::string& ply,
                               const std::string& mat, const std::vector<std::string>& textures);

// Links the sets with the default options but for those given.
linker::LinkResult Link(const std::vector<std::filesystem::path>& sets,
                        linker::EdgeUv edgeUv = linker::EdgeUv::MoveOntoLastTexel);

// The model's bytes, or empty when the link was refused.
std::vector<std::uint8_t> Bytes(const linker::LinkResult& result);

// Each finding as link prints it, with the file named relative to folder.
std::vector<std::string> Findings(const linker::LinkResult& result, const std::filesystem::path& folder);

}  // namespace link_fixtures
