// Each writer on the large model, flat and smooth, beside its floor: one
// fwrite of the same bytes into a file in the same folder. Times are wall
// clock, since the writers' work ends in the kernel's file writes.
//
// The files go to a fresh folder in the current directory (or in the folder
// named by KESTRIX_BENCH_DIR), removed at the end.

#include "ExportOptions.h"
#include "HostModel.h"
#include "LargeModel.h"
#include "PlyFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Setup {
    std::filesystem::path folder;
    host::ModelPointer model;
    msModel* handle = nullptr;
};

Setup* g_setup = nullptr;

using Writer = void (*)(std::FILE* stream, const Setup& setup, ExportOptions options);

void WritePly(std::FILE* stream, const Setup& setup, ExportOptions options) {
    WritePlyFile(stream, setup.handle, options);
}

std::string OutputPath(const char* name) { return (g_setup->folder / name).string(); }

// Runs the writer once into a file; false, with the benchmark skipped, when
// the file cannot be written.
bool WriteOnce(benchmark::State& state, Writer writer, ExportOptions options, const std::string& path) {
    std::FILE* stream = std::fopen(path.c_str(), "wt");
    if (stream == nullptr) {
        state.SkipWithError("cannot open the output file");
        return false;
    }
    writer(stream, *g_setup, options);
    const bool failed = std::ferror(stream) != 0;
    if (std::fclose(stream) != 0 || failed) {
        state.SkipWithError("cannot write the output file");
        return false;
    }
    return true;
}

void ReportPerTriangle(benchmark::State& state, std::uintmax_t bytes) {
    state.counters["time/triangle"] = benchmark::Counter(
        kLargeModelTriangles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BenchWriter(benchmark::State& state, Writer writer, ExportOptions options, const char* name) {
    const std::string path = OutputPath(name);
    for (auto _ : state) {
        if (!WriteOnce(state, writer, options, path)) return;
    }
    ReportPerTriangle(state, std::filesystem::file_size(path));
}

// The floor: the writer's bytes, made once, then written with one fwrite.
void BenchFloor(benchmark::State& state, Writer writer, ExportOptions options, const char* name) {
    const std::string path = OutputPath(name);
    if (!WriteOnce(state, writer, options, path)) return;
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::FILE* in = std::fopen(path.c_str(), "rb");
    const bool read = in != nullptr && std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    if (in != nullptr) std::fclose(in);
    if (!read) {
        state.SkipWithError("cannot read the writer's output back");
        return;
    }
    const std::string floorPath = path + ".floor";
    for (auto _ : state) {
        std::FILE* stream = std::fopen(floorPath.c_str(), "wb");
        if (stream == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
            std::fclose(stream) != 0) {
            state.SkipWithError("cannot write the floor's file");
            return;
        }
    }
    ReportPerTriangle(state, bytes.size());
}

constexpr ExportOptions kFlat = OPT_TEXTURES | OPT_COLOURS | OPT_MAINTAIN_GROUPS;
constexpr ExportOptions kSmooth = kFlat | OPT_SMOOTH_SHADED;

void RegisterWriter(const std::string& name, Writer writer, ExportOptions options, const char* fileName) {
    benchmark::RegisterBenchmark(name.c_str(), BenchWriter, writer, options, fileName)->UseRealTime();
    benchmark::RegisterBenchmark((name + "/floor").c_str(), BenchFloor, writer, options, fileName)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const char* base = std::getenv("KESTRIX_BENCH_DIR");
    std::string pattern = (std::filesystem::path(base != nullptr ? base : ".") / "kestrix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "kestrix_bench: cannot make a folder from %s\n", pattern.c_str());
        return 1;
    }
    Setup setup;
    setup.folder = std::filesystem::absolute(pattern);
    host::BuildResult built = host::BuildModel(MakeLargeModel(setup.folder.string()));
    if (!built.model || !WriteLargeModelTims(setup.folder.string())) {
        std::fprintf(stderr, "kestrix_bench: cannot set up the large model: %s\n", built.error.c_str());
        std::filesystem::remove_all(setup.folder);
        return 1;
    }
    setup.model = std::move(built.model);
    setup.handle = host::GetHandle(*setup.model);
    g_setup = &setup;

    RegisterWriter("ply/flat", WritePly, kFlat, "large.ply");
    RegisterWriter("ply/smooth", WritePly, kSmooth, "large.ply");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(setup.folder);
    return 0;
}
