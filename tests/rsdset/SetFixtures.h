// Fixtures for the tests of RSD sets (their reader, check and preview): the
// hand-made sets of the test data copied to a temporary folder, edits of
// single lines, TIM images built from their fields, and findings as check
// prints them.
#pragma once

#include "base/Diagnostics.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace set_fixtures {

// The folder of a hand-made set in the test data.
std::filesystem::path DataPath(const std::string& name);

// Copies every file of the data folder `set` into folder.
void CopySet(const std::string& set, const std::filesystem::path& folder);

// Replaces line `number` (from 1) of the file, keeping its line end.
void ReplaceLine(const std::filesystem::path& file, int number, const std::string& text);

// A 4-bit TIM image with one 16-colour palette; indices holds one palette
// index per pixel, rows top to bottom, and width must be a multiple of 4.
std::string FourBitTim(const std::uint16_t (&palette)[16], int width, int height, const std::vector<int>& indices);

// The 8 x 8 texture of the cube set: palette index (x + y) % 16.
std::string CubeTim();

// Each finding as check prints it, with the file named relative to folder.
std::vector<std::string> FindingLines(const base::Diagnostics& diagnostics, const std::filesystem::path& folder);

}  // namespace set_fixtures
