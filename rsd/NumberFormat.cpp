#include "NumberFormat.h"

#include <bit>
#include <cstring>

namespace {

struct DigitPairs {
    char text[200];
};

// "00" to "99", so that digits are written two at a time.
constexpr DigitPairs MakeDigitPairs() {
    DigitPairs pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.text[2 * i] = static_cast<char>('0' + i / 10);
        pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}

constexpr DigitPairs kDigitPairs = MakeDigitPairs();

void WritePair(char* out, std::uint64_t pair) { std::memcpy(out, kDigitPairs.text + 2 * pair, 2); }

int CountDigits(std::uint64_t value) {
    int count = 1;
    for (;;) {
        if (value < 10) return count;
        if (value < 100) return count + 1;
        if (value < 1000) return count + 2;
        if (value < 10000) return count + 3;
        value /= 10000;
        count += 4;
    }
}

char* WriteUnsigned(char* out, std::uint64_t value) {
    char* const end = out + CountDigits(value);
    char* position = end;
    while (value >= 100) {
        position -= 2;
        WritePair(position, value % 100);
        value /= 100;
    }
    if (value >= 10) {
        WritePair(position - 2, value);
    } else {
        position[-1] = static_cast<char>('0' + value);
    }
    return end;
}

// value below 10^6, with leading zeros.
char* WriteSixDigits(char* out, std::uint64_t value) {
    WritePair(out, value / 10000);
    WritePair(out + 2, value / 100 % 100);
    WritePair(out + 4, value % 100);
    return out + 6;
}

// value below 10^9, with leading zeros.
char* WriteNineDigits(char* out, std::uint64_t value) {
    *out = static_cast<char>('0' + value / 100000000);
    value %= 100000000;
    WritePair(out + 1, value / 1000000);
    return WriteSixDigits(out + 3, value % 1000000);
}

// mantissa * 2^exponent for the floats too large for 64 bits (up to 39
// digits): the value is doubled up in base-10^9 limbs, least significant
// first. Five limbs hold 45 digits, and no float needs more than 39.
char* WriteHugeInteger(char* out, std::uint64_t mantissa, int exponent) {
    constexpr std::uint64_t kLimbBase = 1000000000;
    std::uint64_t limbs[5] = {mantissa};  // the mantissa, below 2^24, fits one limb
    int count = 1;
    while (exponent > 0) {
        // A limb below 2^30 shifted by 32 and a carry below 2^33 stay below 2^63.
        const int step = exponent < 32 ? exponent : 32;
        exponent -= step;
        std::uint64_t carry = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t shifted = (limbs[i] << step) + carry;
            limbs[i] = shifted % kLimbBase;
            carry = shifted / kLimbBase;
        }
        while (carry != 0) {
            limbs[count++] = carry % kLimbBase;
            carry /= kLimbBase;
        }
    }
    out = WriteUnsigned(out, limbs[count - 1]);
    for (int i = count - 2; i >= 0; --i) out = WriteNineDigits(out, limbs[i]);
    return out;
}

}  // namespace

char* FormatFloat(char* out, float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    if ((bits >> 31) != 0) *out++ = '-';
    const std::uint32_t biasedExponent = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (biasedExponent == 0xFF) {
        std::memcpy(out, fraction != 0 ? "nan" : "inf", 3);
        return out + 3;
    }

    // The magnitude is exactly mantissa * 2^exponent; widening to double
    // changes nothing, so this is also the double that "%f" would print.
    const std::uint64_t mantissa = biasedExponent != 0 ? (fraction | 0x800000) : fraction;
    const int exponent = biasedExponent != 0 ? static_cast<int>(biasedExponent) - 150 : -149;

    if (exponent >= 0) {
        // A whole number: mantissa below 2^24 shifted by at most 40 fits 64 bits.
        out = exponent <= 40 ? WriteUnsigned(out, mantissa << exponent) : WriteHugeInteger(out, mantissa, exponent);
        std::memcpy(out, ".000000", 7);
        return out + 7;
    }

    // The value in millionths, mantissa * 10^6 / 2^shift, rounded to nearest
    // with ties to even. The product is below 2^44, so from a shift of 45 on
    // the value is below half a millionth and rounds to 0.
    const int shift = -exponent;
    std::uint64_t millionths = 0;
    if (shift < 45) {
        const std::uint64_t scaled = mantissa * 1000000;
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const std::uint64_t rest = scaled & ((half << 1) - 1);
        millionths = scaled >> shift;
        if (rest > half || (rest == half && (millionths & 1) != 0)) ++millionths;
    }
    out = WriteUnsigned(out, millionths / 1000000);
    *out++ = '.';
    return WriteSixDigits(out, millionths % 1000000);
}

char* FormatInt(char* out, std::int32_t value) {
    auto magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;  // also right for INT32_MIN
    }
    return WriteUnsigned(out, magnitude);
}
