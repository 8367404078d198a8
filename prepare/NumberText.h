// Numbers in the messages of the passes, the same in every locale.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace prepare {

// How a number is rounded to a count of significant digits.
enum class Rounding { Nearest, Down };

// The value rounded to that many significant digits; 0 stays 0.
inline double RoundToDigits(double value, int digits, Rounding rounding) {
    if (value == 0.0 || !std::isfinite(value)) return value;
    const double scale = std::pow(10.0, digits - 1 - std::floor(std::log10(std::abs(value))));
    const double scaled = value * scale;
    return (rounding == Rounding::Down ? std::floor(scaled) : std::round(scaled)) / scale;
}

// The shortest text that reads back as the value: "2.5", "0.639", "1024".
inline std::string NumberText(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace prepare
