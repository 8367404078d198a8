// The four options that the dialog chooses and the writers read.
#pragma once

#include <cstdint>

using ExportOptions = std::int32_t;

inline constexpr ExportOptions OPT_TEXTURES = 1;
inline constexpr ExportOptions OPT_COLOURS = 2;
inline constexpr ExportOptions OPT_SMOOTH_SHADED = 4;
inline constexpr ExportOptions OPT_MAINTAIN_GROUPS = 8;
inline constexpr ExportOptions kAllOptions = OPT_TEXTURES | OPT_COLOURS | OPT_SMOOTH_SHADED | OPT_MAINTAIN_GROUPS;
