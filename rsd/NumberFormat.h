// The numbers of the output files, formatted without stdio: the same bytes
// as "%f" of a float widened to double and as "%d", in the C locale, at a
// fraction of the cost. The common paths are inline, since the writers call
// them for every number; the rare ones are in NumberFormat.cpp.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Room for the longest text of each formatter: "-", the 39 digits of FLT_MAX,
// the point and six decimals; "-" and the ten digits of INT32_MIN. Each
// formatter needs this much space at out, and may overwrite bytes of it
// behind the end that it gives.
inline constexpr std::size_t kMaxFloatChars = 47;
inline constexpr std::size_t kMaxIntChars = 11;

// Writes value as printf's "%f" writes (double)value under round-to-nearest:
// the exact value rounded to six decimals, ties to even, a "-" for every
// value with the sign bit set (so "-0.000000"), and "inf", "-inf", "nan",
// "-nan" for the values that are not finite. Writes no NUL; gives the end.
inline char* FormatFloat(char* out, float value);

// Writes value as "%d" writes it; writes no NUL and gives the end.
inline char* FormatInt(char* out, std::int32_t value);

namespace number_format {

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

inline constexpr DigitQuads kDigitQuads = MakeDigitQuads();

// value without leading zeros, for any value and any byte order.
char* WriteUnsigned(char* out, std::uint64_t value);

// The floats of 2^23 and more, all whole numbers, and those that are not
// finite, behind the sign: models rarely hold them.
char* FormatWholeOrNotFinite(char* out, std::uint32_t biasedExponent, std::uint32_t fraction);

// On a little-endian machine the text of a number is put together in a
// word, first character in the lowest byte, and the word is stored whole:
// no loop and no branch on the number of digits. A store may reach a few
// bytes behind the end that the writer gives, inside the space asked for
// above.
inline constexpr bool kWordStores = std::endian::native == std::endian::little;

inline std::uint32_t QuadWord(std::uint32_t value) {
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

}  // namespace number_format

inline char* FormatFloat(char* out, float value) {
    using namespace number_format;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    // Signs come at random in a model's numbers: a branch on them would be
    // mispredicted half the time.
    *out = '-';
    out += bits >> 31;
    const std::uint32_t biasedExponent = (bits >> 23) & 0xFF;
    if (biasedExponent >= 150) return FormatWholeOrNotFinite(out, biasedExponent, bits & 0x7FFFFF);

    // The magnitude is exactly mantissa / 2^shift, below 2^23; widening to
    // double changes nothing, so this is also the double that "%f" prints.
    // A shift of 63 gives the same digits as any larger one: none. Integer
    // arithmetic only, so that no floating-point mode or precision can
    // change a digit.
    const std::uint32_t fraction = bits & 0x7FFFFF;
    const std::uint64_t mantissa = biasedExponent != 0 ? (fraction | 0x800000) : fraction;
    const int shift = biasedExponent != 0 ? std::min(150 - static_cast<int>(biasedExponent), 63) : 63;
    const std::uint64_t below = (std::uint64_t{1} << shift) - 1;  // the bits behind the point
    std::uint64_t whole = mantissa >> shift;

    // The part behind the point in millionths, rounded to nearest with ties
    // to even, as "%f" rounds the exact value; rounding up from 999999.5
    // millionths carries into the whole.
    const std::uint64_t scaled = (mantissa & below) * 1000000;  // below 2^44
    const std::uint64_t rest = scaled & below;
    const std::uint64_t half = (below >> 1) + 1;
    std::uint64_t millionths = scaled >> shift;
    millionths += static_cast<std::uint64_t>((rest > half) | ((rest == half) & (millionths & 1)));
    const std::uint64_t carry = millionths >= 1000000;
    whole += carry;
    const auto decimals = static_cast<std::uint32_t>(millionths - carry * 1000000);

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

inline char* FormatInt(char* out, std::int32_t value) {
    auto magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;  // also right for INT32_MIN
    }
    return number_format::WriteShortUnsigned(out, magnitude);
}
