#pragma once

// The first line of each of the four output files; the format line follows it.
inline constexpr char HeaderComment[] = "# Created by MilkShape Kestrix V1.0 by Pellory\n";
