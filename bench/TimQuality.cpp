// Quality and speed of the TIM conversion: for each texture, the PSNR of its
// 4-bit and 8-bit TIM images as the console shows them (dithered, and not),
// beside a plain median-cut quantizer's at the same number of colours; and
// the time of a whole conversion beside the quantizer library's own
// quantize-and-remap time on the same pixels.
//
//   kestrix_tim_bench [PICTURE...]
//
// Eight textures of natural-looking content are made in code; pictures named
// on the command line are measured too.
#include "bench/MedianCut.h"
#include "consoleformats/Tim.h"
#include "images/Picture.h"
#include "images/Quantize.h"
#include "tim/TimConvert.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using images::Picture;
using images::Rgba8;

// Smooth value noise in [0, 1], summed over octaves.
class Noise {
public:
    // The seed enters each lattice hash, so a given seed yields the same texture on every run and
    // the figures of two runs can be compared.
    explicit Noise(unsigned seed) : m_seed(seed) {}

    // Octave i is sampled at 2^i times the frequency and weighs 1/2^i. Dividing by the total
    // weight keeps the sum in [0, 1]: three octaves weigh 1, 0.5 and 0.25, and the sum is divided
    // by 1.75. At least one octave is needed, or this is 0 / 0.
    double Fractal(double x, double y, int octaves) const {
        double sum = 0, scale = 1, total = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += Value(x * scale, y * scale, i) / scale;
            total += 1 / scale;
            scale *= 2;
        }
        return sum / total;
    }

private:
    // A pseudo-random value in [0, 1] that depends only on the point, the octave and the seed. The
    // arithmetic is unsigned so that it wraps, which also gives negative coordinates a defined
    // value.
    double Lattice(int x, int y, int octave) const {
        unsigned h = m_seed * 374761393u + static_cast<unsigned>(x) * 668265263u +
                     static_cast<unsigned>(y) * 2246822519u + static_cast<unsigned>(octave) * 3266489917u;
        // A product carries changes only towards higher bits; the shifts bring them down again
        // into the low 16 bits that are kept.
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    }
    double Value(double x, double y, int octave) const {
        // Floor and not a bare cast, which rounds towards zero and would put -0.5 and 0.5 in the
        // same cell.
        const int ix = static_cast<int>(std::floor(x));
        const int iy = static_cast<int>(std::floor(y));
        const double fx = x - ix, fy = y - iy;
        // Smoothstep weights have zero slope at both ends, so neighbouring cells meet without a
        // visible crease; 0.25 becomes 0.0625 * 2.5 = 0.156.
        const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const double top = Lattice(ix, iy, octave) + sx * (Lattice(ix + 1, iy, octave) - Lattice(ix, iy, octave));
        const double bottom =
            Lattice(ix, iy + 1, octave) + sx * (Lattice(ix + 1, iy + 1, octave) - Lattice(ix, iy + 1, octave));
        return top + sy * (bottom - top);
    }

    unsigned m_seed;
};

// Rounds before limiting, so 254.6 gives 255 and -3.2 gives 0; converting an out-of-range double
// to a byte directly would be undefined.
std::uint8_t Clamp(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Since t is limited here, callers pass expressions that run past 0 and 1 on purpose, to get flat
// areas of either colour with a blend between them. The result is opaque.
Rgba8 Mix(const std::array<double, 3>& a, const std::array<double, 3>& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {Clamp(a[0] + (b[0] - a[0]) * t), Clamp(a[1] + (b[1] - a[1]) * t), Clamp(a[2] + (b[2] - a[2]) * t), 255};
}

struct Texture {
    std::string name;
    Picture picture;
};

// Calls colour once for each pixel, row by row from y = 0, with coordinates from 0 up to but not
// including 1: at size 128 the last is 127/128.
Texture Make(const std::string& name, int size, const std::function<Rgba8(double, double)>& colour) {
    Texture texture{name, {}};
    texture.picture.width = texture.picture.height = size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) texture.picture.pixels.push_back(colour(x / double(size), y / double(size)));
    }
    return texture;
}

std::vector<Texture> NaturalTextures() {
    const Noise noise(7), grain(11), detail(23);
    std::vector<Texture> textures;
    textures.push_back(Make("wood", 128, [&](double x, double y) {
        // Rings around a point at x = 0.2, with y squeezed to 0.15 so that they stretch into long
        // grain lines; the noise shifts the phase by up to 8 radians to bend them.
        const double ring = std::sin((std::hypot(x - 0.2, y * 0.15) * 60) + 8 * noise.Fractal(x * 4, y * 4, 4));
        return Mix({92, 52, 24}, {196, 140, 78}, 0.5 + 0.4 * ring + 0.2 * (grain.Fractal(x * 64, y * 4, 3) - 0.5));
    }));
    textures.push_back(Make("marble", 128, [&](double x, double y) {
        const double vein = std::abs(std::sin(x * 14 + y * 6 + 10 * noise.Fractal(x * 5, y * 5, 6)));
        // The power widens the light part: a vein value of 0.1 already gives 0.40, so dark stays
        // only in thin lines where the sine crosses zero.
        return Mix({70, 72, 80}, {236, 234, 228}, std::pow(vein, 0.4));
    }));
    textures.push_back(Make("grass", 128, [&](double x, double y) {
        const double blade = grain.Fractal(x * 90, y * 18, 3);
        const Rgba8 base = Mix({38, 82, 22}, {128, 170, 60}, blade);
        // The factor 1.0 makes doubles of the channels, as the braces refuse a narrowing
        // conversion from an integer. Dry patches begin where the noise passes 0.55 and are full
        // from about 0.88.
        return Mix({base.red * 1.0, base.green * 1.0, base.blue * 1.0}, {150, 130, 60},
                   (noise.Fractal(x * 6, y * 6, 4) - 0.55) * 3);
    }));
    textures.push_back(Make("brick", 128, [&](double x, double y) {
        const int row = static_cast<int>(y * 16);
        // Every second row is moved by half a brick: in row 1, x = 0 gives 0.5, the middle of a
        // brick.
        const double shifted = x * 8 + (row % 2) * 0.5;
        // At 128 pixels a row of bricks is 8 pixels high and a brick 16 wide, so the next
        // fractions after 0 are 0.125 and 0.0625. Both miss their limits, and the joints are one
        // pixel thick.
        const bool mortar = std::fmod(y * 16, 1.0) < 0.12 || std::fmod(shifted, 1.0) < 0.06;
        // Both arguments are constant within a brick, so each brick gets a single tone.
        const double tone = detail.Fractal(std::floor(shifted) * 3.1, row * 1.7, 1);
        if (mortar) return Mix({150, 146, 136}, {190, 186, 176}, noise.Fractal(x * 40, y * 40, 3));
        return Mix({120, 40, 28}, {178, 84, 56}, 0.6 * tone + 0.4 * grain.Fractal(x * 50, y * 50, 3));
    }));
    textures.push_back(Make("rust", 128, [&](double x, double y) {
        const double blotch = noise.Fractal(x * 8, y * 8, 6);
        const Rgba8 metal = Mix({96, 100, 108}, {150, 154, 160}, grain.Fractal(x * 30, y * 30, 2));
        // Bare metal up to a blotch value of 0.42, full rust from 0.67.
        return Mix({metal.red * 1.0, metal.green * 1.0, metal.blue * 1.0}, {150, 70, 22}, (blotch - 0.42) * 4);
    }));
    textures.push_back(Make("sky", 128, [&](double x, double y) {
        const Rgba8 sky = Mix({70, 120, 210}, {180, 210, 240}, y);
        return Mix({sky.red * 1.0, sky.green * 1.0, sky.blue * 1.0}, {250, 250, 252},
                   (noise.Fractal(x * 4, y * 6, 6) - 0.5) * 3.5);
    }));
    textures.push_back(Make("stone", 128, [&](double x, double y) {
        // Cobbles: the distance to the nearest of a jittered grid of points.
        double nearest = 9, second = 9;
        // Cells 0 to 6 cover the picture; those around them give pixels near the border their true
        // neighbours, without which the stones would be misshapen there.
        for (int gy = -1; gy <= 8; ++gy) {
            for (int gx = -1; gx <= 8; ++gx) {
                const double px = (gx + detail.Fractal(gx * 5.3, gy * 2.9, 1)) / 7.0;
                const double py = (gy + detail.Fractal(gx * 1.7, gy * 6.1, 1)) / 7.0;
                const double d = std::hypot(x - px, y - py);
                if (d < nearest) {
                    // The old nearest point becomes the second; both distances are needed for the
                    // joint below.
                    second = nearest;
                    nearest = d;
                } else if (d < second) {
                    second = d;
                }
            }
        }
        // The two distances are equal midway between two points, which gives the dark joint; a
        // difference of 0.025, about 3 pixels, reaches the full stone colour.
        const double edge = std::clamp((second - nearest) * 40, 0.0, 1.0);
        return Mix({40, 38, 36}, {140 + 40 * grain.Fractal(x * 30, y * 30, 3), 132.0, 120.0}, edge);
    }));
    textures.push_back(Make("foliage", 128, [&](double x, double y) {
        const double leaf = noise.Fractal(x * 16, y * 16, 5);
        const double light = grain.Fractal(x * 3, y * 3, 3);
        return Mix({16, 40, 12}, {150 + 60 * light, 190.0, 70.0}, leaf * 1.4 - 0.2);
    }));
    return textures;
}

// On the console: each TIM texel decoded, transparent ones black.
double Psnr(const Picture& source, const std::vector<Rgba8>& shown) {
    // Both images must list their pixels in the same row order. Alpha is left out, so the mean
    // below is over three channels a pixel.
    double squared = 0;
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const Rgba8& a = source.pixels[i];
        const Rgba8& b = shown[i];
        for (const auto& [p, q] : {std::pair{a.red, b.red}, {a.green, b.green}, {a.blue, b.blue}}) {
            squared += (p - q) * (p - q);
        }
    }
    const double mse = squared / (3.0 * static_cast<double>(source.pixels.size()));
    // Identical images would give infinity, which would spoil the mean row, so 99 dB stands for
    // them. Otherwise a mean squared error of 65.025 gives 10 * log10(1000) = 30 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Walks the picture's width and height, not the decoded image's, so that entry i belongs to source
// pixel i in Psnr.
std::vector<Rgba8> Shown(const consoleformats::TimFile& tim, const Picture& picture) {
    const consoleformats::TimImage image = consoleformats::DecodeTim(tim);
    std::vector<Rgba8> shown;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const consoleformats::TexelColour& texel = image.At(x, y);
            shown.push_back({texel.red, texel.green, texel.blue, 255});
        }
    }
    return shown;
}

// The shortest of five runs, since other load on the machine can only lengthen a run.
template <typename Work>
double BestSeconds(Work&& work) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The first three are PSNRs in dB, the last two seconds. The zeros matter: main also uses this
// type for its running sums.
struct Figures {
    double dithered = 0, plain = 0, medianCut = 0, convertSeconds = 0, quantizeSeconds = 0;
};

Figures Measure(const Picture& picture, int bits) {
    Figures figures;
    tim::TimSettings settings;
    settings.bitsPerPixel = bits;
    settings.alphaThreshold = 0;  // every pixel counts
    settings.image = {320, 0};
    settings.palette = tim::VramPoint{0, 511};
    const tim::TimConversion dithered = tim::ConvertPicture(picture, settings);
    // Only the dithering changes between the two conversions, so the gap between their PSNRs is
    // its effect alone.
    settings.dithering = tim::Dithering::Off;
    const tim::TimConversion plain = tim::ConvertPicture(picture, settings);
    if (!dithered.error.empty() || !plain.error.empty()) {
        std::fprintf(stderr, "conversion failed: %s%s\n", dithered.error.c_str(), plain.error.c_str());
        return figures;
    }
    figures.dithered = Psnr(picture, Shown(dithered.tim, picture));
    figures.plain = Psnr(picture, Shown(plain.tim, picture));

    const int colours = bits == 4 ? 16 : 256;
    const bench::MedianCutResult cut = bench::MedianCut(picture.pixels, colours);
    std::vector<Rgba8> shown;
    // The palette is looked up again to get full pixels, as Psnr compares colours and not indices.
    for (std::uint8_t index : cut.indices) shown.push_back(cut.palette[index]);
    figures.medianCut = Psnr(picture, shown);

    // The plain conversion left dithering off; it must be on again, so that the time belongs to
    // the dithered image.
    settings.dithering = tim::Dithering::On;
    figures.convertSeconds = BestSeconds([&] { (void)tim::ConvertPicture(picture, settings); });
    // Marks every pixel as used, to match the alpha threshold of 0 above: both timings then cover
    // the same pixels and number of colours.
    const std::vector<std::uint8_t> used(picture.pixels.size(), 1);
    images::QuantizeRequest request;
    request.width = picture.width;
    request.height = picture.height;
    request.pixels = picture.pixels;
    request.used = used;
    request.colours = colours;
    figures.quantizeSeconds = BestSeconds([&] { (void)images::Quantize(request); });
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Texture> textures = NaturalTextures();
    for (int i = 1; i < argc; ++i) {
        Texture texture{argv[i], {}};
        std::string error;
        // An unreadable picture ends the run before anything is measured or printed.
        if (!images::ReadPicture(argv[i], texture.picture, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const std::size_t slash = texture.name.find_last_of('/');
        if (slash != std::string::npos) texture.name.erase(0, slash + 1);
        textures.push_back(std::move(texture));
    }
    // The group headings span the columns below them: 26 is three columns of 8 with two spaces
    // between, 17 is two with one.
    std::printf("%-20s %8s  %26s  %26s  %17s  %17s\n", "", "", "4-bit PSNR (dB)", "8-bit PSNR (dB)", "4-bit time (ms)",
                "8-bit time (ms)");
    std::printf("%-20s %8s  %8s %8s %8s  %8s %8s %8s  %8s %8s  %8s %8s\n", "texture", "size", "dither", "plain",
                "m-cut", "dither", "plain", "m-cut", "whole", "library", "whole", "library");
    // Entry 0 sums the 4-bit figures, entry 1 the 8-bit ones.
    std::array<Figures, 2> sums{};
    double ratio = 0;
    for (const Texture& texture : textures) {
        const Figures four = Measure(texture.picture, 4);
        const Figures eight = Measure(texture.picture, 8);
        const std::string size = std::to_string(texture.picture.width) + "x" + std::to_string(texture.picture.height);
        std::printf("%-20s %8s  %8.2f %8.2f %8.2f  %8.2f %8.2f %8.2f  %8.2f %8.2f  %8.2f %8.2f\n", texture.name.c_str(),
                    size.c_str(), four.dithered, four.plain, four.medianCut, eight.dithered, eight.plain,
                    eight.medianCut, four.convertSeconds * 1e3, four.quantizeSeconds * 1e3, eight.convertSeconds * 1e3,
                    eight.quantizeSeconds * 1e3);
        for (std::size_t d = 0; d < 2; ++d) {
            const Figures& figures = d == 0 ? four : eight;
            sums[d].dithered += figures.dithered;
            sums[d].plain += figures.plain;
            sums[d].medianCut += figures.medianCut;
            sums[d].convertSeconds += figures.convertSeconds;
            sums[d].quantizeSeconds += figures.quantizeSeconds;
        }
        // Summed as ratios so that each texture weighs the same whatever its size: 2 ms over 1 ms
        // and 30 ms over 10 ms average 2.5, while the totals would give 32 / 11 = 2.9.
        ratio += four.convertSeconds / four.quantizeSeconds;
    }
    // Not zero even without arguments, as the built-in textures are in the list.
    const double count = static_cast<double>(textures.size());
    std::printf("%-20s %8s  %8.2f %8.2f %8.2f  %8.2f %8.2f %8.2f  %8.2f %8.2f  %8.2f %8.2f\n", "mean", "",
                sums[0].dithered / count, sums[0].plain / count, sums[0].medianCut / count, sums[1].dithered / count,
                sums[1].plain / count, sums[1].medianCut / count, sums[0].convertSeconds / count * 1e3,
                sums[0].quantizeSeconds / count * 1e3, sums[1].convertSeconds / count * 1e3,
                sums[1].quantizeSeconds / count * 1e3);
    // At 8 bits a texture of at most 256 colours as the console holds them
    // takes the exact palette and never reaches the library.
    std::printf("4-bit: whole conversion / library's quantize and remap = %.2f (mean of the ratios per image)\n",
                ratio / count);
    return 0;
}
