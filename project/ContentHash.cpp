/*
 * Hashes bytes in three stages: whole 32-byte stripes, then the tail in steps of eight, four and
 * one, then a final mixing. Text and files both end in HashBytes, so the same bytes give the same
 * hash with the same seed, whether they came from a string, a buffer or a mapping. The build state
 * keeps these hashes from one build to the next, so a change to a constant, a rotation or the
 * order of steps makes unchanged files look changed.
 */
#include "project/ContentHash.h"

#include "fileio/MappedFile.h"

#include <array>
#include <bit>
#include <cstdio>

namespace project {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9u;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63u;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5u;

// Little-endian words, byte by byte, whatever the machine's order.
std::uint64_t Read64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a 32-bit int.
std::uint64_t Read32(const std::uint8_t* bytes) {
    return std::uint64_t{bytes[0]} | std::uint64_t{bytes[1]} << 8 | std::uint64_t{bytes[2]} << 16 |
           std::uint64_t{bytes[3]} << 24;
}

std::uint64_t Round(std::uint64_t accumulator, std::uint64_t input) {
    accumulator += input * kPrime2;
    return std::rotl(accumulator, 31) * kPrime1;
}

std::uint64_t MergeRound(std::uint64_t accumulator, std::uint64_t lane) {
    accumulator ^= Round(0, lane);
    return accumulator * kPrime1 + kPrime4;
}

}  // namespace

ContentHash HashBytes(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    std::uint64_t hash = 0;
    if (left >= 32) {
        // Four lanes over stripes of 32 bytes.
        std::uint64_t lanes[4] = {seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1};
        // 45 bytes make one stripe and leave 13 for the tail: one step of eight, one of four and
        // one of a single byte.
        for (; left >= 32; at += 32, left -= 32) {
            for (int lane = 0; lane < 4; ++lane) lanes[lane] = Round(lanes[lane], Read64(at + 8 * lane));
        }
        hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
        for (std::uint64_t lane : lanes) hash = MergeRound(hash, lane);
    } else {
        hash = seed + kPrime5;
    }
    // The whole length goes in, not what the stripes left; an empty input reaches this line with
    // only the seed and a constant, and its data is never read.
    hash += bytes.size();
    for (; left >= 8; at += 8, left -= 8) hash = std::rotl(hash ^ Round(0, Read64(at)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        hash = std::rotl(hash ^ (Read32(at) * kPrime1), 23) * kPrime2 + kPrime3;
        at += 4;
        left -= 4;
    }
    for (; left > 0; ++at, --left) hash = std::rotl(hash ^ (*at * kPrime5), 11) * kPrime1;
    // The shifts bring high bits down and the multiplications carry low bits up, so that the last
    // tail bytes too affect the whole result.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

ContentHash HashText(std::string_view text, std::uint64_t seed) {
    return HashBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, seed);
}

std::optional<ContentHash> HashFile(const std::string& path) {
    // Most of a project's files are small: read into a buffer here, they
    // cost fewer calls to the system than mapped, and a build hashing on
    // several threads does not wait on the others' mappings. A larger one
    // is mapped.
    constexpr std::size_t kSmall = 64 * 1024;
    std::array<std::uint8_t, kSmall> buffer;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) return std::nullopt;
    const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), stream);
    // A file of 65,535 bytes ends inside the buffer and is hashed from it. One of exactly 65,536
    // fills it, which does not show whether more follows, so it is mapped.
    const bool whole = count < buffer.size() && std::feof(stream) != 0 && std::ferror(stream) == 0;
    const bool failed = std::ferror(stream) != 0;  // a folder opens, and cannot be read
    std::fclose(stream);
    if (failed) return std::nullopt;
    if (whole) return HashBytes({buffer.data(), count});
    // The mapping starts again from the file's first byte, and what the buffer holds is dropped.
    // The reason for a failed opening is dropped too: the caller only learns that there is no
    // hash.
    fileio::MappedFile file;
    std::string error;
    if (!file.Open(path, error)) return std::nullopt;
    return HashBytes(file.Bytes());
}

std::string HashToText(ContentHash hash) {
    std::string text(16, '0');
    // Filled from the right, lowest digit first, so leading zeros stay: 0x2a gives fourteen zeros
    // and "2a".
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = "0123456789abcdef"[hash & 15];
    return text;
}

std::optional<ContentHash> HashFromText(std::string_view text) {
    // Sixteen digits fill the 64 bits exactly, so the shifts below lose nothing.
    if (text.size() != 16) return std::nullopt;
    ContentHash hash = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        hash = hash << 4 | static_cast<ContentHash>(digit);
    }
    return hash;
}

}  // namespace project
