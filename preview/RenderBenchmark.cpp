// Prints how long kestrix preview's stages take on a large model: a torus
// of 65534 triangles, the most that an .ms3d model holds (a larger one has
// more vertices than a primitive can name, which check refuses). The sets are written as text files first, so that
// reading and checking are measured too. Not a test: figures depend on the machine.
#include "check/RsdChecker.h"
#include "images/PngFile.h"
#include "preview/Rasterizer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

namespace preview {
namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// A torus of rings x segments quadrangles, each drawn as two triangles, with
// smooth normals and lit colour.
bool WriteTorus(const std::filesystem::path& folder, int rings, int segments) {
    int vertices = rings * segments;
    int triangles = 2 * vertices;
    std::string ply = "@PLY940102\n" + std::to_string(vertices) + " " + std::to_string(vertices) + " " +
                      std::to_string(triangles) + "\n";
    std::string normals;
    char line[256];
    for (int r = 0; r < rings; ++r) {
        double a = 2 * std::numbers::pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            double b = 2 * std::numbers::pi * s / segments;
            double nx = std::cos(a) * std::cos(b), ny = std::sin(b), nz = std::sin(a) * std::cos(b);
            std::snprintf(line, sizeof line, "%f %f %f\n", 1000 * std::cos(a) + 400 * nx, 400 * ny,
                          1000 * std::sin(a) + 400 * nz);
            ply += line;
            std::snprintf(line, sizeof line, "%f %f %f\n", nx, ny, nz);
            normals += line;
        }
    }
    ply += normals;
    const auto index = [&](int r, int s) { return (r % rings) * segments + (s % segments); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            int a = index(r, s), b = index(r + 1, s), c = index(r, s + 1), d = index(r + 1, s + 1);
            std::snprintf(line, sizeof line, "0 %d %d %d 0 %d %d %d 0\n0 %d %d %d 0 %d %d %d 0\n", a, b, c, a, b, c, b,
                          d, c, b, d, c);
            ply += line;
        }
    }
    std::string mat = "@MAT940801\n1\n0-" + std::to_string(triangles - 1) + " 0 G C 200 160 90\n";
    return WriteText(folder / "torus.ply", ply) && WriteText(folder / "torus.mat", mat) &&
           WriteText(folder / "torus.grp", "@GRP940102\n0\n") &&
           WriteText(folder / "torus.rsd", "@RSD940102\nPLY=torus.ply\nMAT=torus.mat\nGRP=torus.grp\nNTEX=0\n");
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
}  // namespace preview

int main() {
    using namespace preview;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrix-render-benchmark";
    std::filesystem::create_directories(folder);
    struct Model {
        int rings;
        int segments;
    };
    // 217 x 151 x 2 = 65534 triangles.
    for (Model model : {Model{217, 151}}) {
        if (!WriteTorus(folder, model.rings, model.segments)) {
            std::fprintf(stderr, "cannot write the model in %s\n", folder.string().c_str());
            return 1;
        }
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        base::Diagnostics diagnostics;
        rsdset::RsdSet set = check::LoadRsdSet((folder / "torus.rsd").string(), diagnostics);
        double load = MillisecondsSince(start);
        if (base::HasErrors(diagnostics)) {
            std::fprintf(stderr, "%s\n", base::FormatDiagnostic(diagnostics.front()).c_str());
            return 1;
        }
        // The best of five renders, at the default size and at 1024 x 1024.
        for (int size : {512, 1024}) {
            double best = 1e300;
            RgbImage image;
            for (int run = 0; run < 5; ++run) {
                start = std::chrono::steady_clock::now();
                PreviewView view;
                view.width = view.height = size;
                view.yawDegrees = 30;
                view.pitchDegrees = 35;
                image = RenderPreview(set, view);
                best = std::min(best, MillisecondsSince(start));
            }
            start = std::chrono::steady_clock::now();
            std::string error;
            if (!WritePngFile((folder / "torus.png").string(), image, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            std::printf("%zu triangles at %dx%d: read and check %.1f ms, render %.1f ms, PNG %.1f ms\n",
                        set.ply.polygons.size(), size, size, load, best, MillisecondsSince(start));
        }
    }
    if (std::getenv("KESTRIX_KEEP_BENCHMARK") == nullptr) std::filesystem::remove_all(folder);
    return 0;
}
