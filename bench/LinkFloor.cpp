// The floor of a link's time: a program that reads the given files whole,
// parses every number in the text ones with std::from_chars and does nothing
// else with them, and writes one file of the given size; as `kestrix link`
// reads a set's four files and the TIM images it names, parses their numbers
// and writes its model. One thread, as a plain reader would be.
//
//   kestrix_link_floor OUT SIZE [-r FILE]... TEXT...
//
// A file after -r is read only (a TIM image); every other is text whose
// numbers are parsed: a run that from_chars takes as an integer, or as a
// double where a point or an exponent follows it. A line from a '#' on is a
// comment, as in the set's files, and is skipped.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Reads the file whole into bytes, in one read of its size.
bool ReadFile(const char* path, std::vector<char>& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size));
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return read;
}

// The sum of the numbers, so that none of them can be left unparsed.
double ParseNumbers(const char* at, const char* end) {
    double sum = 0.0;
    while (at < end) {
        const char c = *at;
        if (c == '#') {
            const void* lineEnd = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            at = lineEnd != nullptr ? static_cast<const char*>(lineEnd) : end;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++at;
            continue;
        }
        long integer = 0;
        const std::from_chars_result whole = std::from_chars(at, end, integer);
        if (whole.ec != std::errc()) {
            ++at;
            continue;
        }
        if (whole.ptr < end && (*whole.ptr == '.' || *whole.ptr == 'e' || *whole.ptr == 'E')) {
            double value = 0.0;
            const std::from_chars_result decimal = std::from_chars(at, end, value);
            if (decimal.ec == std::errc()) {
                sum += value;
                at = decimal.ptr;
                continue;
            }
        }
        sum += static_cast<double>(integer);
        at = whole.ptr;
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kestrix_link_floor OUT SIZE [-r FILE]... TEXT...\n");
        return 2;
    }
    double sum = 0.0;
    std::vector<char> bytes;
    for (int i = 3; i < argc; ++i) {
        const bool textual = std::strcmp(argv[i], "-r") != 0;
        if (!textual && ++i == argc) {
            std::fprintf(stderr, "kestrix_link_floor: -r needs a file\n");
            return 2;
        }
        if (!ReadFile(argv[i], bytes)) {
            std::perror(argv[i]);
            return 1;
        }
        if (textual) sum += ParseNumbers(bytes.data(), bytes.data() + bytes.size());
        sum += static_cast<double>(bytes.size());
    }
    const std::vector<unsigned char> model(std::strtoul(argv[2], nullptr, 10), static_cast<unsigned char>(sum));
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(model.data(), 1, model.size(), out) == model.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
