// Each writer and the whole export on the large model, flat and smooth, each
// beside its floor: one fwrite of the same bytes into a file in the same
// folder. Times are wall clock, since the work ends in the kernel's writes.
//
// The files go to a fresh folder in the current directory (or in the folder
// named by KESTRIX_BENCH_DIR), removed at the end.

#include "bench/LargeModel.h"
#include "dialog/Resource.h"
#include "platform/modellib/HostModel.h"
#include "platform/winsys/ScriptedBackend.h"
#include "plugin/ExportOptions.h"
#include "plugin/PlugInBase.h"
#include "rsd/GrpFile.h"
#include "rsd/MatFile.h"
#include "rsd/PlyFile.h"
#include "rsd/RsdFile.h"
#include "rsd/TimProbe.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Setup {
    fs::path folder;
    host::ModelDescription description;
    host::ModelPointer model;
    msModel* handle = nullptr;
    TextureTable table;
    std::unique_ptr<CPlugInBase> plugIn;  // the host owns the plug-in object
};

Setup* g_setup = nullptr;

constexpr ExportOptions kFlat = OPT_TEXTURES | OPT_COLOURS | OPT_MAINTAIN_GROUPS;
constexpr ExportOptions kSmooth = kFlat | OPT_SMOOTH_SHADED;

// Writes one or more files and gives their paths, or an empty list with the
// reason in error.
using Task = std::function<std::vector<std::string>(ExportOptions options, std::string& error)>;
// Makes the task for a timed run, or with null for an untimed one.
using TaskMaker = std::function<Task(benchmark::State* timing)>;

std::string PathIn(const std::string& name) {
    return (g_setup->folder / name).string();
}

// Opens the file, has the writer fill it and closes it, as the export command does.
template <typename Writer>
Task WriterTask(const char* name, Writer writer) {
    return [name, writer](ExportOptions options, std::string& error) -> std::vector<std::string> {
        const std::string path = PathIn(name);
        std::FILE* stream = std::fopen(path.c_str(), "wt");
        if (stream == nullptr) {
            error = "cannot open " + path;
            return {};
        }
        writer(stream, options);
        const bool failed = std::ferror(stream) != 0;
        if (std::fclose(stream) != 0 || failed) {
            error = "cannot write " + path;
            return {};
        }
        return {path};
    };
}

// The whole export through the plug-in: the dialog answered by a script, the
// textures gathered and probed, the four files written, the model ended.
// The model is built afresh first, outside the timing when there is one.
std::vector<std::string> ExportTask(benchmark::State* timing, ExportOptions options, std::string& error) {
    if (timing != nullptr) timing->PauseTiming();
    host::BuildResult built = host::BuildModel(g_setup->description);
    const std::string path = PathIn("export.rsd");
    std::vector<ws::ScriptAction> script = {ws::ScriptAction::Type(path)};
    if ((options & OPT_SMOOTH_SHADED) == 0) script.push_back(ws::ScriptAction::Click(IDC_SMOOTH_SHADED));
    script.push_back(ws::ScriptAction::Click(ws::kIdOk));
    ws::ScriptedBackend backend(std::move(script));
    ws::SetBackend(&backend);
    if (timing != nullptr) timing->ResumeTiming();

    const int result = g_setup->plugIn->RunExport(host::GetHandle(*built.model));

    if (timing != nullptr) timing->PauseTiming();
    ws::SetBackend(nullptr);
    const bool played = backend.Unplayed().empty() && backend.Remaining() == 0 && backend.Boxes().empty();
    built.model.reset();
    if (timing != nullptr) timing->ResumeTiming();
    if (result != 0 || !played) {
        error = "the export did not run through";
        return {};
    }
    std::vector<std::string> paths;
    for (const char* extension : {"rsd", "ply", "mat", "grp"})
        paths.push_back(PathIn(std::string("export.") + extension));
    return paths;
}

void ReportPerTriangle(benchmark::State& state, std::uintmax_t bytes) {
    state.counters["time/triangle"] = benchmark::Counter(
        kLargeModelTriangles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

std::uintmax_t TotalSize(const std::vector<std::string>& paths) {
    std::uintmax_t bytes = 0;
    for (const std::string& path : paths) bytes += fs::file_size(path);
    return bytes;
}

void BenchTask(benchmark::State& state, const TaskMaker& makeTask, ExportOptions options) {
    const Task task = makeTask(&state);
    std::vector<std::string> paths;
    std::string error;
    for (auto _ : state) {
        paths = task(options, error);
        if (paths.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    ReportPerTriangle(state, TotalSize(paths));
}

// The floor: the task's bytes, made once, then written with one fwrite.
void BenchFloor(benchmark::State& state, const TaskMaker& makeTask, ExportOptions options) {
    std::string error;
    const std::vector<std::string> paths = makeTask(nullptr)(options, error);
    std::string bytes;
    for (const std::string& path : paths) {
        std::string content(fs::file_size(path), '\0');
        std::FILE* in = std::fopen(path.c_str(), "rb");
        const bool read = in != nullptr && std::fread(content.data(), 1, content.size(), in) == content.size();
        if (in != nullptr) std::fclose(in);
        if (!read) error = "cannot read " + path + " back";
        bytes += content;
    }
    if (paths.empty() || !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string floorPath = paths.front() + ".floor";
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

void Register(const std::string& name, TaskMaker makeTask) {
    for (const auto& [shading, options] : {std::pair{"flat", kFlat}, std::pair{"smooth", kSmooth}}) {
        const std::string full = name + "/" + shading;
        benchmark::RegisterBenchmark(full.c_str(), BenchTask, makeTask, options)->UseRealTime();
        benchmark::RegisterBenchmark((full + "/floor").c_str(), BenchFloor, makeTask, options)->UseRealTime();
    }
}

void RegisterAll() {
    const Setup& s = *g_setup;
    Register("rsd", [&s](benchmark::State*) {
        return WriterTask("large.rsd", [&s](std::FILE* f, ExportOptions o) { WriteRsdFile(f, "large", o, s.table); });
    });
    Register("ply", [&s](benchmark::State*) {
        return WriterTask("large.ply", [&s](std::FILE* f, ExportOptions o) { WritePlyFile(f, s.handle, o); });
    });
    Register("mat", [&s](benchmark::State*) {
        return WriterTask("large.mat", [&s](std::FILE* f, ExportOptions o) { WriteMatFile(f, s.handle, o, s.table); });
    });
    Register("grp", [&s](benchmark::State*) {
        return WriterTask("large.grp", [&s](std::FILE* f, ExportOptions o) { WriteGrpFile(f, s.handle, o); });
    });
    Register("export", [](benchmark::State* timing) -> Task {
        return [timing](ExportOptions options, std::string& error) { return ExportTask(timing, options, error); };
    });
}

// Builds the model, writes its TIM images and loads the plug-in module.
bool SetUp(Setup& setup, std::string& error) {
    setup.description = MakeLargeModel(setup.folder.string());
    host::BuildResult built = host::BuildModel(setup.description);
    if (!built.model) {
        error = built.error;
        return false;
    }
    setup.model = std::move(built.model);
    setup.handle = host::GetHandle(*setup.model);
    if (!WriteLargeModelTims(setup.folder.string())) {
        error = "cannot write the TIM images";
        return false;
    }
    if (GatherTextures(setup.handle, setup.table) != GatherResult::Complete) {
        error = "too many textures";
        return false;
    }
    for (int i = 0; i < setup.table.count; ++i) {
        if (!ProbeTimFile(setup.table.slots[static_cast<std::size_t>(i)])) {
            error = "cannot probe " + setup.table.slots[static_cast<std::size_t>(i)].name;
            return false;
        }
    }
    void* module = dlopen(KESTRIX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    auto create = module != nullptr ? reinterpret_cast<CreatePlugInFunction>(dlsym(module, "CreatePlugIn")) : nullptr;
    setup.plugIn.reset(create != nullptr ? create() : nullptr);
    if (setup.plugIn == nullptr) {
        error = std::string("cannot load the plug-in: ") + dlerror();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const char* base = std::getenv("KESTRIX_BENCH_DIR");
    std::string pattern = (fs::path(base != nullptr ? base : ".") / "kestrix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "kestrix_bench: cannot make a folder from %s\n", pattern.c_str());
        return 1;
    }
    Setup setup;
    setup.folder = fs::absolute(pattern);
    std::string error;
    if (!SetUp(setup, error)) {
        std::fprintf(stderr, "kestrix_bench: %s\n", error.c_str());
        fs::remove_all(setup.folder);
        return 1;
    }
    g_setup = &setup;
    RegisterAll();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(setup.folder);
    return 0;
}
