// The numbers of the output files, formatted without stdio: the same bytes
// as "%f" of a float widened to double and as "%d", in the C locale, at a
// fraction of the cost.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest text of each formatter: "-", the 39 digits of FLT_MAX,
// the point and six decimals; "-" and the ten digits of INT32_MIN. Each
// formatter needs this much room at out, and may overwrite bytes of it
// behind the end that it gives.
inline constexpr std::size_t kMaxFloatChars = 47;
inline constexpr std::size_t kMaxIntChars = 11;

// Writes value as printf's "%f" writes (double)value under round-to-nearest:
// the exact value rounded to six decimals, ties to even, a "-" for every
// value with the sign bit set (so "-0.000000"), and "inf", "-inf", "nan",
// "-nan" for the values that are not finite. Writes no NUL; gives the end.
char* FormatFloat(char* out, float value);

// Writes value as "%d" writes it; writes no NUL and gives the end.
char* FormatInt(char* out, std::int32_t value);
