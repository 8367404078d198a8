#include "rsd/NumberFormat.h"

namespace number_format {
namespace {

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
    for (int i = count - 2; i >= 0; --i) {
        const std::uint64_t limb = limbs[i];
        *out++ = static_cast<char>('0' + limb / 100000000);
        std::memcpy(out, kDigitQuads.text[limb / 10000 % 10000], 4);
        std::memcpy(out + 4, kDigitQuads.text[limb % 10000], 4);
        out += 8;
    }
    return out;
}

}  // namespace

char* WriteUnsigned(char* out, std::uint64_t value) {
    char* const end = out + CountDigits(value);
    char* position = end;
    while (value >= 10000) {
        position -= 4;
        std::memcpy(position, kDigitQuads.text[value % 10000], 4);
        value /= 10000;
    }
    const int digits = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
    std::memcpy(position - digits, kDigitQuads.text[value] + 4 - digits, static_cast<std::size_t>(digits));
    return end;
}

char* FormatWholeOrNotFinite(char* out, std::uint32_t biasedExponent, std::uint32_t fraction) {
    if (biasedExponent == 0xFF) {
        std::memcpy(out, fraction != 0 ? "nan" : "inf", 3);
        return out + 3;
    }
    // mantissa * 2^exponent; a mantissa below 2^24 shifted by at most 40 fits 64 bits.
    const std::uint64_t mantissa = fraction | 0x800000;
    const int exponent = static_cast<int>(biasedExponent) - 150;
    out = exponent <= 40 ? WriteShortUnsigned(out, mantissa << exponent) : WriteHugeInteger(out, mantissa, exponent);
    std::memcpy(out, ".000000", 7);
    return out + 7;
}

}  // namespace number_format
