#include "rsd/NumberFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Formatted(float value) {
    char text[kMaxFloatChars];
    return std::string(text, FormatFloat(text, value));
}

std::string Formatted(std::int32_t value) {
    char text[kMaxIntChars];
    return std::string(text, FormatInt(text, value));
}

std::string Printed(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

float FromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Compares the formatter with snprintf on every pattern and names the
// first few that differ.
void ExpectSameAsPrintf(const std::vector<std::uint32_t>& patterns) {
    int differences = 0;
    for (std::uint32_t bits : patterns) {
        const float value = FromBits(bits);
        if (Formatted(value) != Printed(value) && ++differences <= 10) {
            ADD_FAILURE() << "pattern 0x" << std::hex << bits << ": " << Formatted(value) << " instead of "
                          << Printed(value);
        }
    }
    EXPECT_EQ(differences, 0) << "of " << patterns.size() << " patterns";
}

TEST(FormatFloat, WritesTheTextOfPercentF) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {1.5f, "1.500000"},
        {-2.0f, "-2.000000"},
        {0.1f, "0.100000"},
        {std::numeric_limits<float>::denorm_min(), "0.000000"},
        {-std::numeric_limits<float>::denorm_min(), "-0.000000"},
        {-1e-7f, "-0.000000"},
        // Exact halves of a millionth round to even.
        {1.0f / 128, "0.007812"},
        {3.0f / 128, "0.023438"},
        {-5.0f / 128, "-0.039062"},
        // Rounding carries into the whole part and across a power of ten.
        {0.99999994f, "1.000000"},
        {0.0999999f, "0.100000"},
        {9.9999995f, "9.999999"},
        {999.9999f, "999.999878"},
        {8388607.5f, "8388607.500000"},
        {16777215.0f, "16777215.000000"},
        {1099511627776.0f, "1099511627776.000000"},
        {18446744073709551616.0f, "18446744073709551616.000000"},
        {FLT_MAX, "340282346638528859811704183484516925440.000000"},
        {-FLT_MAX, "-340282346638528859811704183484516925440.000000"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {FromBits(0x7FC00000), "nan"},
        {FromBits(0xFFC00000), "-nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(Formatted(c.value), c.text) << "for " << Printed(c.value);
}

TEST(FormatFloat, MatchesPrintfAtTheEdges) {
    std::vector<std::uint32_t> patterns;
    // Every exponent with the smallest, largest and nearly extreme
    // mantissas, both signs: subnormals, powers of two and the last float
    // below each of them.
    for (std::uint32_t sign : {0u, 0x80000000u}) {
        for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
            for (std::uint32_t fraction : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
                patterns.push_back(sign | exponent << 23 | fraction);
            }
        }
    }
    // The floats around each power of ten and around each point where the
    // sixth decimal carries into a new power of ten.
    for (int power = -7; power <= 38; ++power) {
        const double ten = std::pow(10.0, power);
        for (double centre : {ten, ten - 5e-7}) {
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(centre));
            for (std::uint32_t near = bits - 4; near != bits + 5; ++near) patterns.push_back(near);
        }
    }
    // Halfway cases: odd multiples of 2^-7 lie exactly between two
    // millionths; check them and their neighbours up to where a float still
    // holds them.
    for (std::uint32_t odd = 1; odd < (1u << 24); odd += 2 * 997) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(std::ldexp(static_cast<float>(odd), -7));
        for (std::uint32_t near = bits - 1; near != bits + 2; ++near) patterns.push_back(near);
    }
    ExpectSameAsPrintf(patterns);
}

TEST(FormatFloat, MatchesPrintfOnRandomPatterns) {
    std::mt19937 random(20260101);
    std::vector<std::uint32_t> patterns;
    // Uniform patterns reach every exponent; most of them are tiny or
    // huge, so as many again are drawn from the range that models use,
    // about 2^-27 to 2^43.
    std::uniform_int_distribution<std::uint32_t> anyBits;
    std::uniform_int_distribution<std::uint32_t> modelExponent(100, 170);
    while (patterns.size() < 4000000) {
        std::uint32_t bits = anyBits(random);
        if (((bits >> 23) & 0xFF) == 0xFF) continue;  // not finite: checked above
        patterns.push_back(bits);
        bits = (bits & 0x807FFFFF) | modelExponent(random) << 23;
        patterns.push_back(bits);
    }
    ExpectSameAsPrintf(patterns);
}

TEST(FormatInt, WritesTheTextOfPercentD) {
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {-1, "-1"},
        {99, "99"},
        {100, "100"},
        {65534, "65534"},
        {-127, "-127"},
        {1000000000, "1000000000"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(Formatted(c.value), c.text);

    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> anyValue(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 200000; ++i) {
        const std::int32_t value = i % 2 == 0 ? anyValue(random) : anyValue(random) >> (i % 31);
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        ASSERT_EQ(Formatted(value), text);
    }
}

}  // namespace
