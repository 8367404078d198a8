/*
 * Turns command-line options into settings for making TIM images, and runs the conversion of one
 * picture. Both option parsers return an empty string on success or the message to show, and they
 * work on values already split into maps and sets. The run then goes from reading the picture
 * through converting and encoding it in memory to writing the output, and stops at the first
 * failure with an exit code. Problems and warnings go to stderr, the closing summary to stdout.
 */
#include "tim/TimCommand.h"

#include "base/Diagnostics.h"
#include "fileio/WholeFile.h"
#include "images/Picture.h"
#include "tim/TimSet.h"
#include "vram/DisplayArea.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace tim {
namespace {

using consoleformats::kVramWidth;

constexpr int kExitDone = 0;
// Returned only when the output could not be written; whatever stops the run before that step
// gives kExitRefused.
constexpr int kExitFailed = 1;
constexpr int kExitRefused = 2;

void Report(const std::string& message) {
    std::fprintf(stderr, "kestrix: %s\n", message.c_str());
}

// Numbers separated by commas, each from low to high.
template <std::size_t N>
std::optional<std::array<int, N>> ParseList(std::string_view text, int low, int high) {
    std::array<int, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        // The last number takes all the text that is left, so a surplus one is refused: for N = 2,
        // "1,2,3" leaves "2,3", and ParseNumber stops at its comma. Too few numbers fail earlier,
        // when no comma is found.
        const std::size_t comma = i + 1 < N ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const std::optional<int> number = ParseNumber(text.substr(0, comma), low, high);
        if (!number) return std::nullopt;
        numbers[i] = *number;
        text.remove_prefix(i + 1 < N ? comma + 1 : comma);
    }
    return numbers;
}

}  // namespace

std::optional<int> ParseNumber(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "12x" stops before the end, and a value too big for int
    // sets the error code. from_chars skips no spaces and takes no plus sign, so " 8" and "+8" are
    // refused too.
    if (text.empty() || code != std::errc() || stop != end || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<int> ParseBitsPerPixel(std::string_view text) {
    const std::optional<int> bits = ParseNumber(text, 4, 24);
    if (!bits || (*bits != 4 && *bits != 8 && *bits != 16 && *bits != 24)) return std::nullopt;
    return bits;
}

std::optional<VramPoint> ParseVramPoint(std::string_view text) {
    // The range only makes each coordinate fit 16 bits; whether the point lies inside video memory
    // is not checked here.
    const auto numbers = ParseList<2>(text, 0, 65535);
    if (!numbers) return std::nullopt;
    return VramPoint{(*numbers)[0], (*numbers)[1]};
}

// Checks the options in a fixed order and reports only the first bad one. The command is filled in
// along the way, so after an error it may be half set and should not be run. Options that are
// absent leave the settings as the caller passed them, except for semiTransparent.
std::string ParseTimCommand(const std::string& input, const std::map<std::string, std::string>& values,
                            const std::set<std::string>& flags, TimCommand& command) {
    command.input = input;
    // Null means the option was not given, as distinct from given but empty. The pointer leads
    // into the caller's map, so no text is copied.
    const auto value = [&values](const char* name) -> const std::string* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : &found->second;
    };
    const std::string* output = value("-o");
    if (output == nullptr || output->empty()) return "tim: -o OUT.tim is needed";
    command.output = *output;
    TimSettings& settings = command.settings;
    if (const std::string* bpp = value("--bpp")) {
        const std::optional<int> bits = ParseBitsPerPixel(*bpp);
        if (!bits) return "tim: --bpp takes 4, 8, 16 or 24, not " + *bpp;
        settings.bitsPerPixel = *bits;
    }
    if (flags.contains("--no-dither")) settings.dithering = Dithering::Off;
    if (const std::string* threshold = value("--alpha-threshold")) {
        const std::optional<int> number = ParseNumber(*threshold, 0, 255);
        if (!number) return "tim: --alpha-threshold takes a number from 0 to 255, not " + *threshold;
        settings.alphaThreshold = *number;
    }
    if (const std::string* key = value("--transparent")) {
        const auto rgb = ParseList<3>(*key, 0, 255);
        if (!rgb) return "tim: --transparent takes R,G,B, each from 0 to 255, not " + *key;
        // ParseList has already held each number to 0 to 255, so the casts lose nothing.
        settings.transparentColour = RgbKey{static_cast<std::uint8_t>((*rgb)[0]), static_cast<std::uint8_t>((*rgb)[1]),
                                            static_cast<std::uint8_t>((*rgb)[2])};
    }
    if (const std::string* black = value("--black")) {
        if (*black == "transparent") {
            settings.black = BlackPixels::Transparent;
        } else if (*black == "opaque") {
            settings.black = BlackPixels::Opaque;
        } else {
            return "tim: --black takes transparent or opaque, not " + *black;
        }
    }
    // Assigned either way, so a missing --semi also clears a value set before.
    settings.semiTransparent = flags.contains("--semi");
    if (const std::string* at = value("--at")) {
        const std::optional<VramPoint> point = ParseVramPoint(*at);
        if (!point) return "tim: --at takes X,Y in 16-bit units of video memory, not " + *at;
        settings.image = *point;
    }
    if (const std::string* clut = value("--clut")) {
        const std::optional<VramPoint> point = ParseVramPoint(*clut);
        if (!point) return "tim: --clut takes X,Y in 16-bit units of video memory, not " + *clut;
        settings.palette = *point;
    }
    return {};
}

std::string ParseTimSetOptions(const std::map<std::string, std::string>& values, TimSetSettings& settings) {
    if (const auto bpp = values.find("--bpp"); bpp != values.end()) {
        const std::optional<int> bits = ParseBitsPerPixel(bpp->second);
        // ParseBitsPerPixel lets 24 through for single pictures, so it has to be turned away here.
        if (!bits || *bits == 24) {
            return "export: --bpp takes 4, 8 or 16 (24-bit images are not textures), not " + bpp->second;
        }
        settings.bitsPerPixel = *bits;
    }
    if (const auto display = values.find("--display"); display != values.end()) {
        const std::optional<vram::DisplayArea> area = vram::ParseDisplayArea(display->second);
        if (!area) return "export: --display takes WxH, at most 1024x512, not " + display->second;
        settings.display = *area;
    }
    if (const auto from = values.find("--vram-from"); from != values.end()) {
        const std::optional<int> column = ParseNumber(from->second, 0, kVramWidth - 1);
        if (!column) return "export: --vram-from takes a column of video memory, 0 to 1023, not " + from->second;
        settings.firstColumn = *column;
    }
    return {};
}

int RunTimCommand(const TimCommand& command) {
    std::error_code code;
    // Compares the files themselves, not the spelling of their paths, so "a.tim" and "./a.tim"
    // count as the same. An output that does not exist yet gives false through the error_code
    // overload instead of throwing, and the run goes on. This must come before the write, which
    // would otherwise replace the source picture.
    if (std::filesystem::equivalent(command.input, command.output, code)) {
        Report(command.output + ": would be written over the picture it is made from; choose another name");
        return kExitRefused;
    }
    images::Picture picture;
    std::string error;
    if (!images::ReadPicture(command.input, picture, error)) {
        Report(error);
        return kExitRefused;
    }
    for (const base::Diagnostic& warning : picture.warnings) Report(base::FormatDiagnostic(warning));
    const TimConversion conversion = ConvertPicture(picture, command.settings);
    // Leaving here keeps an existing output file untouched, since nothing has been opened for
    // writing yet.
    if (!conversion.error.empty()) {
        Report(command.input + ": " + conversion.error + "; " + command.output + " not written");
        return kExitRefused;
    }
    for (const std::string& warning : conversion.warnings) Report(command.input + ": warning: " + warning);
    // The TIM is encoded completely in memory before the output is touched.
    const std::vector<std::uint8_t> bytes = consoleformats::EncodeTim(conversion.tim);
    if (!fileio::WriteWholeFile(command.output, bytes, error)) {
        Report(error);
        return kExitFailed;
    }
    std::printf("%s: %s\n", command.output.c_str(), DescribeTim(conversion).c_str());
    return kExitDone;
}

}  // namespace tim
