#include "NumberFormat.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

struct DigitQuads {
    char text[10000][4];
};

// "0000" to "9999": the digits of a number below 10^4 with leading zeros,
// so that digits are written four at a time.
constexpr DigitQuads MakeDigitQuads() {
    DigitQuads quads{};
    for (int i = 0; i < 10000; ++i) {
        quads.text[i][0] = static_cast<char>('0' + i / 1000);
        quads.text[i][1] = static_cast<char>('0' + i / 100 % 10);
        quads.text[i][2] = static_cast<char>('0' + i / 10 % 10);
        quads.text[i][3] = static_cast<char>('0' + i % 10);
    }
    return quads;
}

constexpr DigitQuads kDigitQuads = MakeDigitQuads();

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

// value without leading zeros, for any value and any byte order.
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

// On a little-endian machine the text of a number is put together in a
// word, first character in the lowest byte, and the word is stored whole:
// no loop and no branch on the number of digits. A store may reach a few
// bytes behind the end that the writer gives, inside the room that
// NumberFormat.h asks for.
constexpr bool kWordStores = std::endian::native == std::endian::little;

std::uint32_t QuadWord(std::uint32_t value) {
    std::uint32_t word;
    std::memcpy(&word, kDigitQuads.text[value], sizeof word);
    return word;
}

template <typename Word>
void StoreWord(char* out, Word word) {
    std::memcpy(out, &word, sizeof word);
}

// value below 10^4 without leading zeros: they are the word's low '0'
// bytes, shifted out; the last digit always stays.
[[gnu::always_inline]] inline char* WriteUpToFourDigits(char* out, std::uint32_t value) {
    const std::uint32_t text = QuadWord(value);
    const int zeros = std::countr_zero((text - 0x30303030) | std::uint32_t{1} << 24) / 8;
    StoreWord(out, text >> (8 * zeros));
    return out + 4 - zeros;
}

// value without leading zeros; those below 10^8, which models use, without a
// loop.
[[gnu::always_inline]] inline char* WriteShortUnsigned(char* out, std::uint64_t value) {
    if (kWordStores && value < 10000) return WriteUpToFourDigits(out, static_cast<std::uint32_t>(value));
    if (kWordStores && value < 100000000) {
        const auto high = static_cast<std::uint32_t>(value / 10000);
        out = WriteUpToFourDigits(out, high);
        StoreWord(out, QuadWord(static_cast<std::uint32_t>(value) - high * 10000));
        return out + 4;
    }
    return WriteUnsigned(out, value);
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

// The floats of 2^23 and more, all whole numbers, and those that are not
// finite. Models rarely hold them, so they stay out of the common path.
[[gnu::noinline]] char* FormatWholeOrNotFinite(char* out, std::uint32_t biasedExponent, std::uint32_t fraction) {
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

// The rounding below needs double arithmetic done in double, not wider.
static_assert(FLT_EVAL_METHOD == 0, "double expressions must be evaluated in double precision");

}  // namespace

char* FormatFloat(char* out, float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    // Signs come at random in a model's numbers: a branch on them would be
    // mispredicted half the time.
    *out = '-';
    out += bits >> 31;
    const std::uint32_t biasedExponent = (bits >> 23) & 0xFF;
    if (biasedExponent >= 150) return FormatWholeOrNotFinite(out, biasedExponent, bits & 0x7FFFFF);

    // The value in millionths, rounded to nearest with ties to even, as
    // "%f" rounds the exact value. The product of a float and 10^6 needs at
    // most 24 + 14 significant bits, so it is exact in double; below 2^52,
    // adding 2^52 rounds it to a whole number in the default rounding mode,
    // which then stands in the low bits of the sum.
    const double scaled = std::fabs(static_cast<double>(value)) * 1e6;  // below 2^23 * 10^6 < 2^43
    const std::uint64_t millionths = std::bit_cast<std::uint64_t>(scaled + 0x1p52) & 0xFFFFFFFFFFFFF;  // 52 bits
    const std::uint64_t whole = millionths / 1000000;
    const auto decimals = static_cast<std::uint32_t>(millionths - whole * 1000000);

    out = WriteShortUnsigned(out, whole);
    const std::uint32_t high = decimals / 10000;  // the first two decimals
    const std::uint32_t low = decimals - high * 10000;
    if constexpr (kWordStores) {
        StoreWord(out, '.' | std::uint64_t{QuadWord(high) >> 16} << 8 | std::uint64_t{QuadWord(low)} << 24);
    } else {
        out[0] = '.';
        std::memcpy(out + 1, kDigitQuads.text[high] + 2, 2);
        std::memcpy(out + 3, kDigitQuads.text[low], 4);
    }
    return out + 7;
}

char* FormatInt(char* out, std::int32_t value) {
    auto magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;  // also right for INT32_MIN
    }
    return WriteShortUnsigned(out, magnitude);
}
