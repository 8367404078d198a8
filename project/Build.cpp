/*
 * Brings a project's output folder up to date, redoing the work whose recorded hashes no longer
 * match. Run reads the last build's state, plans each model, lays the TIM images out in video
 * memory, then schedules jobs so that images come before the models that use them and models
 * before the TMDs that gather them. Each job writes into a work folder of its own, and its files
 * move into the output folder once its checks pass. The outcomes gather in one work record per
 * part; from these and the last build's records come the new state, the map, the manifest and the
 * header, with the state written last.
 */
#include "project/Build.h"

#include "base/Text.h"
#include "consoleformats/Tim.h"
#include "fileio/WholeFile.h"
#include "project/BuildState.h"
#include "project/Manifest.h"
#include "project/Scheduler.h"
#include "vram/VramMap.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace project {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a change of the system time during a build cannot make
// a duration negative.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The path from the root, without "." and ".." and without a separator at
// the end ("/game/." is "/game").
std::string Absolute(const std::string& path) {
    std::error_code code;
    const fs::path absolute = fs::absolute(fs::path(path), code);
    // If the current folder cannot be had, the path is normalised as it was given.
    fs::path normal = (code ? fs::path(path) : absolute).lexically_normal();
    // Normalising "/game/." leaves "/game/", which has no file name, so its parent "/game" is
    // taken. A bare root has no relative part and stays as it is.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal.string();
}

// A path as messages show it: from the current folder where it lies below
// it, else whole.
std::string Shown(const std::string& absolute) {
    std::error_code code;
    const fs::path current = fs::current_path(code);
    if (code) return absolute;
    const fs::path relative = fs::path(absolute).lexically_relative(current);
    // From /work, /work/out/a.tim is shown as out/a.tim, while /other/a.tim would be
    // ../other/a.tim and is shown whole. The relative path is empty where none exists, as between
    // two drives.
    if (relative.empty() || *relative.begin() == "..") return absolute;
    return relative.generic_string();
}

// A path from the project file's folder, for the manifest: the same on
// every machine that holds the project.
std::string FromProject(const std::string& absolute, const std::string& projectFolder) {
    // Both paths must be absolute, since no relative path can be formed between an absolute and a
    // relative one. A file beside the project folder still gets a relative path, with ".." in
    // front.
    const fs::path relative = fs::path(absolute).lexically_relative(projectFolder);
    return relative.empty() ? fs::path(absolute).generic_string() : relative.generic_string();
}

// The shortest text that reads back as the same double, independent of the locale: 0.1 gives
// "0.1". The longest such text has 24 characters, so the buffer suffices.
std::string Shortest(double value) {
    char text[32];
    const auto [end, code] = std::to_chars(text, text + sizeof text, value);
    return code == std::errc() ? std::string(text, end) : "?";
}

// Everything a model's export takes besides its files and its TIM images'
// places, as one text whose hash tells when it changed.
std::string SettingsText(const ModelEntry& model, const std::string& programVersion) {
    // An option that affects the export must appear here, or changing it would leave the old files
    // standing as up to date. Paths are made absolute so that the same options hash alike from
    // whichever folder the build is started.
    const ExportSettings& s = model.settings;
    std::string text = "program " + programVersion + "\nmodel " + model.name + " " + Absolute(model.path) + "\n";
    text += "bpp " + std::to_string(s.bitsPerPixel) + "\nquads " + std::to_string(s.quads) + "\nscale " +
            Shortest(s.scale) + "\nfit " + (s.fit ? Shortest(*s.fit) : "-") + "\nmax-polygons " +
            std::to_string(s.maxPolygons) + "\nvertex-colours " + std::to_string(s.vertexColours) + "\ntexture-size " +
            std::to_string(s.textureSize) + "\nas-is " + std::to_string(s.asIs) + "\ntextures " +
            std::to_string(s.textures) + "\ncolours " + std::to_string(s.colours) + "\nsmooth " +
            std::to_string(s.smooth) + "\ngroups " + std::to_string(s.groups) + "\nlink " + std::to_string(s.link) +
            "\n";
    // The folders go in as listed, so changing their order counts as a change of options.
    for (const std::string& folder : s.textureFolders) text += "texture-folder " + Absolute(folder) + "\n";
    return text;
}

// An image at 640,0 with its palette at 0,480 gives "640,0 0,480"; without a palette it gives
// "640,0". The text serves in messages and also in comparisons and hashes, so changing its form
// makes models export again and the map be redrawn.
std::string PlacementText(const vram::Placement& placement) {
    std::string text = std::to_string(placement.image.x) + "," + std::to_string(placement.image.y);
    if (placement.palette)
        text += " " + std::to_string(placement.palette->x) + "," + std::to_string(placement.palette->y);
    return text;
}

// Compares the corners and whether there is a palette. Sizes and depth are not part of it; SameTim
// compares those.
bool SamePlacement(const vram::Placement& a, const vram::Placement& b) {
    return PlacementText(a) == PlacementText(b);
}

// Only whether the place was fixed is compared here. Where it was fixed shows in the placement,
// which DecideTims compares next.
bool SameTim(const TimState& tim, const TimRequest& request) {
    return tim.pictureHash == request.pictureHash && tim.width == request.width && tim.height == request.height &&
           tim.bitsPerPixel == request.bitsPerPixel && tim.fixed == request.fixed.has_value();
}

// What changed about a file, for the reason of a remake.
std::string Change(const std::string& shown, const std::optional<ContentHash>& before,
                   const std::optional<ContentHash>& now) {
    // An empty hash stands for a file that is not there. Callers come here only when the two
    // differ, so both being empty does not occur.
    if (!before) return shown + " appeared";
    if (!now) return shown + " was removed";
    return shown + " changed";
}

// Hashes the file at path but records it under name, so a file still in a work folder is listed as
// it will be called in the output folder.
FileState Hashed(const std::string& path, const std::string& name) {
    return {name, HashFile(path)};
}

bool HasError(const base::Diagnostics& diagnostics) {
    return base::HasErrors(diagnostics);
}

// The files a job wrote into its folder, by name, in byte order.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code code;
    // A folder that cannot be opened yields an empty list instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code)) {
        if (entry.is_regular_file(code)) names.push_back(entry.path().filename().string());
    }
    // The order in which a folder lists its files is unspecified. Sorting keeps the records the
    // same from build to build, which LinkTmd's comparison in order and the hash of the state text
    // depend on.
    std::sort(names.begin(), names.end());
    return names;
}

// The progress of one project model: CheckModel fills the plan, LayOut the image indexes,
// DecideModels the places, and ExportModel the result. A result means that the model is up to date
// or was made; without one, it failed or did not run. The two record pointers lead into
// m_read.state, which must stay unchanged after reading.
struct ModelWork {
    const ModelEntry* entry = nullptr;
    const ModelState* previous = nullptr;  // the last build's record, where it can be trusted
    const ModelState* standing = nullptr;  // the record of what stands in the folder, trusted or not
    ContentHash settings = 0;
    ModelPlan plan;
    // The plan's files with the hashes they had when checked; they become the inputs of the new
    // record.
    std::vector<FileState> inputs;
    bool planned = false;
    std::string reason;  // why it is exported again; empty while it is up to date
    // The time spent planning, which ExportModel adds to its own.
    double seconds = 0;
    // Each index serves m_requests, m_tims and m_laid alike.
    std::vector<std::size_t> tims;  // the laid TIM image of each need
    // Hash of the names and placements of its images, in the order of its needs.
    ContentHash places = 0;
    // Its index among the jobs of the build; empty where it has nothing to run.
    std::optional<std::size_t> job;
    PartReport report;
    bool done = false;  // a report was given
    std::optional<ModelState> result;
};

// One distinct image, however many models need it. The need points into a model's plan or into the
// last state, so neither list may be changed while the build runs.
struct TimWork {
    const ModelEntry* model = nullptr;  // the first that needs it
    const TimNeed* need = nullptr;
    // The record of the same name, set only where the last state is trusted.
    const TimState* previous = nullptr;
    std::optional<std::size_t> job;
    PartReport report;
    std::optional<TimState> result;
};

// Unlike images and models, each TMD gets a job, because whether it is up to date is known only
// once its sets and images are done. The flag made tells a TMD that was linked from one whose job
// found nothing to do.
struct TmdWork {
    const TmdEntry* entry = nullptr;
    const TmdState* previous = nullptr;
    const TmdState* standing = nullptr;
    std::size_t job = 0;
    PartReport report;
    bool made = false;
    std::optional<TmdState> result;
};

// One build, to be run once, as nothing resets its members. Project, exporter and settings are
// held by reference and must outlive it. Jobs may run side by side without a lock on the work
// records, because each writes its own and reads another's only after the job that fills it. The
// shared result is written by Run's own thread alone, never from a job.
class Builder {
public:
    Builder(const Project& project, ModelExporter& exporter, const BuildSettings& settings)
        : m_project(project), m_exporter(exporter), m_settings(settings) {}

    BuildResult Run();

private:
    void Report(PartReport& report) {
        if (!m_settings.progress) return;
        // Jobs report from their own threads; the lock lets the callback handle one report at a
        // time.
        const std::lock_guard<std::mutex> hold(m_progressLock);
        m_settings.progress(report);
    }
    bool Stopping() const { return m_settings.stop && m_settings.stop(); }
    // Takes no lock, as it is called while the state is read, before any job starts.
    void Note(std::string note) {
        if (m_settings.note) m_settings.note(note);
        m_result.notes.push_back(std::move(note));
    }
    // Usable only after Run has set the output folder.
    fs::path Output(const std::string& name) const { return fs::path(m_output) / name; }

    void ReadState();
    void CheckModel(ModelWork& work);
    bool LayOut();
    void DecideTims();
    void DecideModels();
    JobOutcome MakeTim(TimWork& work, std::size_t index);
    JobOutcome ExportModel(ModelWork& work);
    JobOutcome LinkTmd(TmdWork& work);
    // Moves a job's files into the output folder, each hashed first.
    bool MoveIn(const fs::path& folder, std::vector<FileState>& files, base::Diagnostics& diagnostics);
    fs::path WorkFolder(const std::string& job);
    BuildState FinalState();
    void RemoveStale(const BuildState& final);
    void WriteProjectFiles(BuildState& final);
    bool WriteIfChanged(const std::string& name, const std::string& text, BuildState& final);
    Manifest MakeManifest(const BuildState& final) const;

    // References, not copies: job lambdas and work records point into the project until Run
    // returns.
    const Project& m_project;
    ModelExporter& m_exporter;
    const BuildSettings& m_settings;
    std::mutex m_progressLock;
    BuildResult m_result;

    std::string m_output;         // absolute
    std::string m_projectFolder;  // absolute
    // The last build's state. Even where it is not trusted for skipping work, it still supplies
    // image places, records to fall back on and the list of files to remove.
    StateRead m_read;
    // True only if the state was read and is of the same program version and output folder.
    bool m_trusted = false;
    std::string m_everything;  // why everything is made again, when it is
    // Whether a build made the output folder, carried on from state to state.
    bool m_madeFolder = false;

    // The jobs hold references to elements of the work lists, so these are filled completely
    // before the jobs that use them are run.
    std::vector<ModelWork> m_models;
    std::vector<TimRequest> m_requests;
    std::vector<TimWork> m_tims;
    std::vector<LaidTim> m_laid;
    std::vector<TmdWork> m_tmds;
};

// Sorts the last state into missing, damaged, readable but of another program or folder, and
// trusted. In the first three cases m_everything holds the reason that later reports give.
void Builder::ReadState() {
    m_read = ReadBuildState(Output(std::string(kStateFile)).string());
    const std::string shownOutput = Shown(m_output);
    switch (m_read.reading) {
        case StateReading::Missing:
            // A project without models has nothing to build, so no note is given.
            if (!m_project.models.empty()) Note("no build state in " + shownOutput + ": building everything");
            m_everything = "new";
            break;
        case StateReading::Damaged:
            Note(Shown(Output(std::string(kStateFile)).string()) + " cannot be trusted (" + m_read.error +
                 "): building everything");
            m_everything = "the build state could not be trusted";
            break;
        case StateReading::Read:
            if (m_read.state.program != m_settings.programVersion) {
                Note("the last build was made by kestrix " + m_read.state.program + ": building everything again");
                // Another version may turn the same input into other bytes, so equal input hashes
                // prove nothing here.
                m_everything = "the program changed";
            } else if (m_read.state.folder != m_output) {
                Note("the build state is of the output folder " + m_read.state.folder + ": building everything again");
                m_everything = "the output folder moved";
            } else {
                m_trusted = true;
            }
            break;
    }
    // Taken over even from an untrusted state, and overwritten whatever it was before; Run puts
    // back the case of a folder made just now.
    m_madeFolder = m_read.reading == StateReading::Read && m_read.state.madeFolder;
}

// Decides whether the model's last plan still holds and makes a new one if not. It runs as a job,
// so it writes to its own work record and reads shared members without changing them.
void Builder::CheckModel(ModelWork& work) {
    const Clock::time_point start = Clock::now();
    const ModelEntry& model = *work.entry;
    work.settings = HashText(SettingsText(model, m_settings.programVersion));
    const ModelState* previous = work.previous;
    if (previous != nullptr && previous->settings == work.settings) {
        for (const FileState& input : previous->inputs) {
            const std::optional<ContentHash> now = HashFile(input.path);
            // Compares optional hashes: a file that was absent at the last build and still is
            // counts as unchanged, while one that appeared or vanished does not.
            if (now != input.hash) {
                work.reason = Change(Shown(input.path), input.hash, now);
                break;
            }
        }
        if (work.reason.empty()) {
            // The same files and options: the same plan.
            for (const FileState& input : previous->inputs) work.plan.inputs.push_back(input.path);
            // The recorded needs and inputs stand in for a new plan, which spares a call of the
            // exporter.
            work.plan.tims = previous->tims;
            work.inputs = previous->inputs;
            work.planned = true;
            // The plan holds whatever became of the outputs. If one was edited or deleted, the
            // reason is set and the model is exported again from the recorded plan.
            for (const FileState& output : previous->outputs) {
                if (HashFile(Output(output.path).string()) != output.hash) {
                    work.reason = output.path + " was changed or removed";
                    break;
                }
            }
            return;
        }
    } else if (previous != nullptr) {
        work.reason = "its options changed";
    } else {
        // A standing record without a previous one means that the state is not trusted, so the
        // reason is the general one; otherwise the model was not in the last build.
        work.reason = work.standing != nullptr ? m_everything : "new";
    }

    // Reached with a reason already set in each case, which DecideModels relies on.
    work.plan = m_exporter.PlanModel(model);
    // The work stays unplanned, so no export is scheduled, and LayOut keeps places for the images
    // of the standing record instead.
    if (HasError(work.plan.diagnostics)) {
        work.report.kind = PartKind::Model;
        work.report.name = model.name;
        work.report.outcome = PartOutcome::Failed;
        work.report.seconds = SecondsSince(start);
        work.report.diagnostics = work.plan.diagnostics;
        work.done = true;
        Report(work.report);
        return;
    }
    for (std::string& input : work.plan.inputs) {
        // Written back into the plan as well as the record, so that both name the same file and a
        // later build started in another folder still finds it.
        input = Absolute(input);
        work.inputs.push_back({input, HashFile(input)});
    }
    // Needs get absolute pictures too, before LayOut turns them into requests.
    for (TimNeed& need : work.plan.tims) need.picture = Absolute(need.picture);
    work.planned = true;
    work.seconds = SecondsSince(start);
}

// Gathers the distinct images of all models and has them placed together, since they share one
// video memory. Returns false if not all of them were placed, which ends the build before a file
// of the output is replaced.
bool Builder::LayOut() {
    for (ModelWork& work : m_models) {
        const std::vector<TimNeed>* needs = nullptr;
        if (work.planned) {
            // The plan is not touched after this, so pointers to its needs stay valid.
            needs = &work.plan.tims;
        } else if (work.standing != nullptr) {
            needs = &work.standing->tims;  // kept in their places for the outputs that stand
        } else {
            continue;
        }
        for (const TimNeed& need : *needs) {
            // Finds the request for the same image, or stops at the end, which is the index the
            // new one gets. Needs for A, B and A give the indexes 0, 1 and 0, with two requests.
            std::size_t index = 0;
            while (index < m_requests.size() && !SameImage(m_requests[index], need)) ++index;
            if (index == m_requests.size()) {
                // The request and its TimWork are appended together, which keeps both lists in
                // step. The first model to need an image supplies its picture path.
                m_requests.push_back({need.picture, Shown(need.picture), need.pictureHash, need.width, need.height,
                                      need.bitsPerPixel, need.fixed});
                TimWork tim;
                tim.model = work.entry;
                tim.need = &need;
                m_tims.push_back(std::move(tim));
            }
            work.tims.push_back(index);
        }
    }
    LayoutSettings layout;
    layout.placement.display = m_project.display;
    layout.placement.firstColumn = m_project.vramFrom;
    for (const ReservedArea& area : m_project.reserved) layout.reserved.push_back(area.rect);
    layout.mode = m_settings.layout;
    const std::vector<TimState> none;
    // The last build's images are passed along even from a state that is not trusted, as their
    // places are still of use when everything is made again.
    m_laid = LayOutTims(m_requests, m_read.reading == StateReading::Read ? m_read.state.tims : none, layout,
                        m_result.diagnostics);
    return m_laid.size() == m_requests.size();
}

// Compares each laid image with the record of the same name. The first difference found becomes
// the reason, in the order picture, place, file.
void Builder::DecideTims() {
    for (std::size_t i = 0; i < m_laid.size(); ++i) {
        TimWork& work = m_tims[i];
        const LaidTim& laid = m_laid[i];
        if (m_trusted) {
            for (const TimState& tim : m_read.state.tims) {
                if (tim.name == laid.name) work.previous = &tim;
            }
        }
        const TimState* previous = work.previous;
        std::string reason;
        if (previous == nullptr) {
            // A trusted state without this name means a new image; otherwise everything is being
            // made again.
            reason = m_trusted ? "new" : m_everything;
        } else if (!SameTim(*previous, laid.request)) {
            reason = "its picture changed";
        } else if (!SamePlacement(previous->placement, laid.placement)) {
            // The old place is named here, while the new one appears in the report's detail.
            reason = "moved from " + PlacementText(previous->placement);
        } else if (HashFile(Output(laid.name).string()) != previous->fileHash) {
            // A file that is gone has no hash, which also differs from the recorded one. The file
            // is hashed only when the cheaper comparisons found nothing.
            reason = "the file was changed or removed";
        }
        if (reason.empty()) {
            // With a result set, Run schedules no job for the image.
            work.result = *previous;
            ++m_result.timsUpToDate;
            continue;
        }
        // Kept in the report, which MakeTim completes without touching the reason.
        work.report.reason = reason;
    }
}

// Runs after LayOut, because an unchanged model must still be exported again when the layout gives
// one of its images another name or place.
void Builder::DecideModels() {
    for (ModelWork& work : m_models) {
        if (!work.planned) continue;
        std::string places;
        for (std::size_t index : work.tims)
            places += m_laid[index].name + " " + PlacementText(m_laid[index].placement) + "\n";
        work.places = HashText(places);
        // A reason found earlier is kept, so moved images are named only where nothing else
        // changed.
        if (work.reason.empty() && work.previous != nullptr && work.previous->places != work.places)
            work.reason = "its TIM images moved";
        // Without a reason there is a previous record, as CheckModel leaves the reason empty only
        // when it found one that matches.
        if (work.reason.empty()) {
            work.result = *work.previous;
            ++m_result.modelsUpToDate;
        }
    }
}

// Gives a job an empty folder, so that files left by an earlier run are not taken for its own. The
// callers' prefixes tim-, model- and tmd- keep a model and a TMD of the same name apart. Lying
// inside the output folder, it lets finished files be renamed into place.
fs::path Builder::WorkFolder(const std::string& job) {
    const fs::path folder = Output(std::string(kWorkFolder)) / job;
    std::error_code code;
    fs::remove_all(folder, code);
    fs::create_directories(folder, code);
    return folder;
}

bool Builder::MoveIn(const fs::path& folder, std::vector<FileState>& files, base::Diagnostics& diagnostics) {
    for (const std::string& name : FilesIn(folder)) {
        const fs::path staged = folder / name;
        // Hashed before the move, so the record describes the bytes the job wrote, even if someone
        // edits the file right after.
        files.push_back(Hashed(staged.string(), name));
        std::string error;
        // Stops at the first failure, with the files before it already moved. The old record then
        // no longer fits them, so the next build makes the part again.
        if (!fileio::RenameOver(staged.string(), Output(name).string(), error)) {
            diagnostics.push_back({base::Severity::Error, "", 0, error});
            return false;
        }
    }
    return true;
}

// The index is that of the work in m_tims and of its image in m_laid. A result is set only on
// success; without one, FinalState falls back on the last build's record.
JobOutcome Builder::MakeTim(TimWork& work, std::size_t index) {
    const Clock::time_point start = Clock::now();
    const LaidTim& laid = m_laid[index];
    PartReport& report = work.report;
    report.kind = PartKind::Tim;
    report.action = "made";
    report.name = laid.name;
    // Reads, for example, "64 x 64 4-bit at 640,0, palette at 0,480".
    report.detail = std::to_string(laid.request.width) + " x " + std::to_string(laid.request.height) + " " +
                    std::to_string(laid.request.bitsPerPixel) + "-bit at " + std::to_string(laid.placement.image.x) +
                    "," + std::to_string(laid.placement.image.y);
    if (laid.placement.palette) {
        report.detail += ", palette at " + std::to_string(laid.placement.palette->x) + "," +
                         std::to_string(laid.placement.palette->y);
    }
    const fs::path folder = WorkFolder("tim-" + laid.name);
    TimJob job{work.model, work.need, laid.placement, (folder / laid.name).string()};
    report.diagnostics = m_exporter.MakeTim(job);
    std::vector<FileState> files;
    bool made = !HasError(report.diagnostics);
    // The folder must hold exactly this one file. Anything missing, extra or named otherwise fails
    // the job before the output folder is touched.
    if (made && FilesIn(folder) != std::vector<std::string>{laid.name}) {
        report.diagnostics.push_back({base::Severity::Error, "", 0, laid.name + ": the TIM image was not made"});
        made = false;
    }
    made = made && MoveIn(folder, files, report.diagnostics);
    report.seconds = SecondsSince(start);
    report.outcome = made ? PartOutcome::Made : PartOutcome::Failed;
    if (made) {
        TimState tim;
        tim.name = laid.name;
        tim.picture = laid.request.picture;
        tim.pictureHash = laid.request.pictureHash;
        tim.width = laid.request.width;
        tim.height = laid.request.height;
        tim.bitsPerPixel = laid.request.bitsPerPixel;
        tim.fixed = laid.request.fixed.has_value();
        tim.placement = laid.placement;
        // The list has exactly one entry, as the folder was found to hold one file and the move
        // succeeded.
        tim.fileHash = files[0].hash.value_or(0);
        work.result = std::move(tim);
    }
    Report(report);
    return made ? JobOutcome::Succeeded : JobOutcome::Failed;
}

// Exports the set into the work folder, links it there if its settings ask for that, then moves
// all the files in. Each step runs only if the one before succeeded, so a failed export or link
// leaves the last build's files standing.
JobOutcome Builder::ExportModel(ModelWork& work) {
    const Clock::time_point start = Clock::now();
    const ModelEntry& model = *work.entry;
    PartReport& report = work.report;
    report.kind = PartKind::Model;
    report.name = model.name;
    report.reason = work.reason;
    const fs::path folder = WorkFolder("model-" + model.name);
    ExportJob job;
    job.model = &model;
    job.plan = &work.plan;
    // The images follow the order of the plan's needs, one for each need, even where two share an
    // image.
    for (std::size_t index : work.tims) {
        job.tims.push_back({m_laid[index].name, Output(m_laid[index].name).string(), m_laid[index].placement});
    }
    // The export writes into the work folder, while the output folder is passed along as the place
    // where the files and images finally stand.
    job.folder = folder.string();
    job.outputFolder = m_output;
    report.action = model.settings.link ? "exported and linked" : "exported";
    report.diagnostics = m_exporter.ExportModel(job);
    bool made = !HasError(report.diagnostics);
    const fs::path descriptor = folder / (model.name + ".rsd");
    std::error_code code;
    // An export without an error must still have written its descriptor, which the link below and
    // LinkTmd take as their input.
    if (made && !fs::is_regular_file(descriptor, code)) {
        report.diagnostics.push_back(
            {base::Severity::Error, "", 0, model.name + ": the export wrote no " + model.name + ".rsd"});
        made = false;
    }
    if (made && model.settings.link) {
        // A set of one model, linked from the descriptor just written and not from the one in the
        // output folder. The TMD lands beside it and is moved in with the rest.
        const LinkJob link{{descriptor.string()}, m_output, (folder / (model.name + ".tmd")).string()};
        base::Diagnostics linked = m_exporter.LinkSets(link);
        made = !HasError(linked);
        report.diagnostics.insert(report.diagnostics.end(), linked.begin(), linked.end());
    }
    ModelState state;
    made = made && MoveIn(folder, state.outputs, report.diagnostics);
    report.seconds = work.seconds + SecondsSince(start);
    report.outcome = made ? PartOutcome::Made : PartOutcome::Failed;
    if (made) {
        state.name = model.name;
        state.settings = work.settings;
        state.places = work.places;
        // The hashes from the check, not new ones: a file edited during the export will differ at
        // the next build and cause another.
        state.inputs = work.inputs;
        state.tims = work.plan.tims;
        work.result = std::move(state);
    }
    work.done = true;
    Report(report);
    return made ? JobOutcome::Succeeded : JobOutcome::Failed;
}

// Decides and links in one step, once its models' jobs are over. It first lists what the TMD would
// be linked from, then compares that with the previous record. Each name in the entry must be that
// of a project model.
JobOutcome Builder::LinkTmd(TmdWork& work) {
    const Clock::time_point start = Clock::now();
    const TmdEntry& tmd = *work.entry;
    const std::string file = tmd.name + ".tmd";
    PartReport& report = work.report;
    report.kind = PartKind::Tmd;
    report.action = "linked";
    report.name = file;

    // What it is linked from: each set's files and the TIM images they name.
    TmdState state;
    state.name = tmd.name;
    std::vector<std::string> sets;
    for (const std::string& name : tmd.models) {
        const auto model = std::find_if(m_models.begin(), m_models.end(),
                                        [&name](const ModelWork& candidate) { return candidate.entry->name == name; });
        // A model whose plan failed has no job, so the scheduler does not hold this one back; the
        // missing result is caught here.
        if (!model->result) {
            report.outcome = PartOutcome::NotBuilt;
            report.reason = name + " is not built";
            Report(report);
            return JobOutcome::Failed;
        }
        for (const FileState& output : model->result->outputs) {
            // The model's own TMD is made from the set and is no source of this one, so a change
            // to it causes no new link.
            if (output.path != name + ".tmd") state.inputs.push_back(output);
        }
        // The bytes of the images count too: a picture redrawn in the same place leaves the set's
        // files alike but changes this hash.
        for (std::size_t index : model->tims) {
            if (m_tims[index].result)
                state.inputs.push_back({m_tims[index].result->name, m_tims[index].result->fileHash});
        }
        // Taken from the output folder, where the models' jobs have moved their sets by now.
        sets.push_back(Output(name + ".rsd").string());
    }
    const TmdState* previous = work.previous;
    if (previous == nullptr) {
        // Compared in order with the previous record, so listing the same models in another order
        // also links again.
        report.reason = m_trusted ? "new" : m_everything;
    } else if (previous->inputs.size() != state.inputs.size() ||
               !std::equal(
                   state.inputs.begin(), state.inputs.end(), previous->inputs.begin(),
                   [](const FileState& a, const FileState& b) { return a.path == b.path && a.hash == b.hash; })) {
        report.reason = "its sets changed";
    } else {
        for (const FileState& output : previous->outputs) {
            if (HashFile(Output(output.path).string()) != output.hash)
                report.reason = output.path + " was changed or removed";
        }
    }
    // Nothing differs: the old record is kept and no report is given, which Run counts as up to
    // date.
    if (report.reason.empty()) {
        work.result = *previous;
        return JobOutcome::Succeeded;
    }

    const fs::path folder = WorkFolder("tmd-" + tmd.name);
    // A TMD that fails to link has not touched the output folder, so the old file and its record
    // both stand.
    report.diagnostics = m_exporter.LinkSets({sets, m_output, (folder / file).string()});
    bool made = !HasError(report.diagnostics) && MoveIn(folder, state.outputs, report.diagnostics);
    report.seconds = SecondsSince(start);
    report.outcome = made ? PartOutcome::Made : PartOutcome::Failed;
    work.made = made;
    if (made) work.result = std::move(state);
    Report(report);
    return made ? JobOutcome::Succeeded : JobOutcome::Failed;
}

// Describes what stands in the output folder after the jobs: new records where a part was made or
// is current, the last build's where it was not. Models and TMDs that have left the project are
// not carried over, which makes their files stale for RemoveStale.
BuildState Builder::FinalState() {
    BuildState final;
    final.program = m_settings.programVersion;
    final.folder = m_output;
    final.madeFolder = m_madeFolder;
    const BuildState* standing = m_read.reading == StateReading::Read ? &m_read.state : nullptr;
    const auto standingTim = [standing](const std::string& name) -> const TimState* {
        if (standing == nullptr) return nullptr;
        for (const TimState& tim : standing->tims) {
            if (tim.name == name) return &tim;
        }
        return nullptr;
    };
    const auto hasTim = [&final](const std::string& name) {
        return std::any_of(final.tims.begin(), final.tims.end(),
                           [&name](const TimState& tim) { return tim.name == name; });
    };
    // Each laid image as made, or as the last build left it where this one
    // could not make it.
    for (std::size_t i = 0; i < m_laid.size(); ++i) {
        if (m_tims[i].result) {
            final.tims.push_back(*m_tims[i].result);
        } else if (const TimState* tim = standingTim(m_laid[i].name)) {
            final.tims.push_back(*tim);
        }
    }
    for (ModelWork& work : m_models) {
        if (work.result) {
            final.models.push_back(*work.result);
        } else if (work.standing != nullptr) {
            final.models.push_back(*work.standing);
        }
    }
    // The images that the sets left standing still name.
    if (standing != nullptr) {
        // A model left at its old record may use images that the new layout no longer has. Without
        // their records, RemoveStale would delete files that the standing set still names.
        for (const ModelState& model : final.models) {
            for (const TimNeed& need : model.tims) {
                for (const TimState& tim : standing->tims) {
                    // Needs carry no image name, so the image is found by its picture's hash, size
                    // and depth.
                    const bool needed = tim.pictureHash == need.pictureHash && tim.width == need.width &&
                                        tim.height == need.height && tim.bitsPerPixel == need.bitsPerPixel;
                    // Several models may share an image, which must be listed once.
                    if (needed && !hasTim(tim.name)) final.tims.push_back(tim);
                }
            }
        }
    }
    for (TmdWork& work : m_tmds) {
        if (work.result) {
            final.tmds.push_back(*work.result);
        } else if (work.standing != nullptr) {
            final.tmds.push_back(*work.standing);
        }
    }
    return final;
}

// Deletes only names that the last state records as made and the new one does not keep. Files that
// a user put into the folder are in no record and stay.
void Builder::RemoveStale(const BuildState& final) {
    if (m_read.reading != StateReading::Read) return;
    std::vector<std::string> kept;
    for (const TimState& tim : final.tims) kept.push_back(tim.name);
    for (const ModelState& model : final.models) {
        for (const FileState& output : model.outputs) kept.push_back(output.path);
    }
    for (const TmdState& tmd : final.tmds) {
        for (const FileState& output : tmd.outputs) kept.push_back(output.path);
    }
    // The manifest and the header are named here because the new state lists its project files
    // only later, in WriteProjectFiles.
    kept.push_back(std::string(kManifestFile));
    kept.push_back(m_project.header);
    if (!final.tims.empty()) kept.push_back(std::string(kVramMapFile));  // a map of no image is drawn no more
    std::vector<std::string> made;
    const BuildState& before = m_read.state;
    for (const TimState& tim : before.tims) made.push_back(tim.name);
    for (const ModelState& model : before.models) {
        for (const FileState& output : model.outputs) made.push_back(output.path);
    }
    for (const TmdState& tmd : before.tmds) {
        for (const FileState& output : tmd.outputs) made.push_back(output.path);
    }
    // The last build's own project files are included, so a header that was renamed in the project
    // is removed under its old name.
    for (const FileState& file : before.files) made.push_back(file.path);
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (const std::string& name : made) {
        if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
        std::error_code code;
        // Returns false for a file already gone, so only real removals are counted.
        if (fs::remove(Output(name), code)) {
            ++m_result.removed;
            m_result.wroteNothing = false;
        }
    }
}

// Built from the final records and not from the project alone, so that it lists what stands in the
// folder, including parts kept from an earlier build.
Manifest Builder::MakeManifest(const BuildState& final) const {
    Manifest manifest;
    manifest.project = fs::path(m_project.path).filename().string();
    manifest.header = m_project.header;
    for (const TimState& tim : final.tims) {
        manifest.tims.push_back({tim.name, FromProject(tim.picture, m_projectFolder), tim.width, tim.height,
                                 tim.bitsPerPixel, tim.placement});
    }
    // Finds an image by its content, as FinalState does. An empty name means that no listed image
    // fits, and the caller skips it.
    const auto timNamed = [&final](const TimNeed& need) -> std::string {
        for (const TimState& tim : final.tims) {
            if (tim.pictureHash == need.pictureHash && tim.width == need.width && tim.height == need.height &&
                tim.bitsPerPixel == need.bitsPerPixel)
                return tim.name;
        }
        return "";
    };
    for (const ModelState& model : final.models) {
        const auto entry = std::find_if(m_project.models.begin(), m_project.models.end(),
                                        [&model](const ModelEntry& e) { return e.name == model.name; });
        ManifestModel listed;
        listed.name = model.name;
        listed.file = entry != m_project.models.end() ? entry->file : "";
        for (const FileState& output : model.outputs) listed.outputs.push_back(output.path);
        for (const FileState& input : model.inputs) listed.inputs.push_back(FromProject(input.path, m_projectFolder));
        for (const TimNeed& need : model.tims) {
            const std::string name = timNamed(need);
            if (!name.empty()) listed.tims.push_back(name);
        }
        manifest.models.push_back(std::move(listed));
        // A model linked by itself is recognised by its output file and listed as a TMD of one
        // model.
        if (std::any_of(model.outputs.begin(), model.outputs.end(),
                        [&model](const FileState& output) { return output.path == model.name + ".tmd"; })) {
            manifest.tmds.push_back({model.name + ".tmd", {model.name}});
        }
    }
    for (const TmdState& tmd : final.tmds) {
        const auto entry = std::find_if(m_project.tmds.begin(), m_project.tmds.end(),
                                        [&tmd](const TmdEntry& e) { return e.name == tmd.name; });
        for (const FileState& output : tmd.outputs) {
            manifest.tmds.push_back(
                {output.path, entry != m_project.tmds.end() ? entry->models : std::vector<std::string>{}});
        }
    }
    return manifest;
}

// Writes the file of the output folder when its bytes are not those that
// stand there already, and lists it in the state.
bool Builder::WriteIfChanged(const std::string& name, const std::string& text, BuildState& final) {
    const std::string path = Output(name).string();
    const ContentHash hash = HashText(text);
    // A missing file has no hash and is written. A file with the same bytes is left alone and
    // keeps its time, so a program that includes the header need not be compiled again.
    if (HashFile(path) != hash) {
        std::string error;
        if (!fileio::WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error)) {
            m_result.diagnostics.push_back({base::Severity::Error, "", 0, error});
            return false;
        }
        m_result.wroteNothing = false;
    }
    // Listed whether written now or already standing, so that a later build knows the file as its
    // own; after a failed write it is left out.
    final.files.push_back({name, hash});
    return true;
}

// Needs the final records of images, models and TMDs, and adds the project files to the state,
// which is why the state is written after it.
void Builder::WriteProjectFiles(BuildState& final) {
    // The map, drawn again only when an image changed or moved.
    if (!final.tims.empty()) {
        // Everything the map depends on, as text: the display and buffer size, then each image's
        // name, place and file hash. A picture changed in place alters its hash and so the map.
        std::string drawnFrom =
            std::to_string(m_project.display.width) + "x" + std::to_string(m_project.display.bufferHeight) + "\n";
        for (const TimState& tim : final.tims) {
            drawnFrom += tim.name + " " + PlacementText(tim.placement) + " " + HashToText(tim.fileHash) + "\n";
        }
        final.mapMadeFrom = HashText(drawnFrom);
        const std::string path = Output(std::string(kVramMapFile)).string();
        const BuildState* standing = m_read.reading == StateReading::Read ? &m_read.state : nullptr;
        // Empty as long as the map must be drawn; otherwise the hash of the one that stands.
        std::optional<ContentHash> drawn;
        if (standing != nullptr && standing->mapMadeFrom == final.mapMadeFrom) {
            for (const FileState& file : standing->files) {
                // Matching sources are not enough: the map itself must still have its recorded
                // bytes, so one that was deleted or edited is drawn again.
                if (file.path == kVramMapFile && file.hash && HashFile(path) == file.hash) drawn = file.hash;
            }
        }
        if (!drawn) {
            // Sized once and never grown, because the named images point to its elements.
            std::vector<consoleformats::TimFile> files(final.tims.size());
            std::vector<vram::NamedTim> named;
            for (std::size_t i = 0; i < final.tims.size(); ++i) {
                std::vector<std::uint8_t> bytes;
                std::string error;
                // The map is drawn from the TIM files as they stand in the output folder; one that
                // cannot be read or parsed is left out of the drawing.
                if (fileio::ReadWholeFile(Output(final.tims[i].name).string(), bytes, error) &&
                    consoleformats::ParseTim(bytes, files[i], error)) {
                    named.push_back({final.tims[i].name, &files[i]});
                }
            }
            std::string error;
            if (vram::WriteVramMap(path, vram::DrawVramMap(named, m_project.display), error)) {
                drawn = HashFile(path);
                m_result.wroteNothing = false;
            } else {
                m_result.diagnostics.push_back({base::Severity::Error, "", 0, error});
            }
        }
        // A map that could not be written is not recorded, so the next build tries again.
        if (drawn) final.files.push_back({std::string(kVramMapFile), drawn});
    }
    const Manifest manifest = MakeManifest(final);
    WriteIfChanged(std::string(kManifestFile), FormatManifestJson(manifest), final);
    WriteIfChanged(m_project.header, FormatManifestHeader(manifest), final);
}

// Carries out the whole build in fixed stages: folder, state, checks, layout, decisions, jobs,
// then records and files. If the folder cannot be made or the layout fails, it returns early and
// leaves the state file as it was.
BuildResult Builder::Run() {
    const Clock::time_point start = Clock::now();
    // Set before anything else, as Output and the comparison with the recorded folder both depend
    // on it.
    m_output = Absolute(m_project.output);
    m_projectFolder = Absolute(m_project.folder.empty() ? "." : m_project.folder);
    std::error_code code;
    if (!fs::is_directory(m_output, code)) {
        if (!fs::create_directories(m_output, code) || code) {
            m_result.diagnostics.push_back({base::Severity::Error, "", 0,
                                            Shown(m_output) + ": the output folder cannot be made: " + code.message()});
            m_result.seconds = SecondsSince(start);
            return m_result;
        }
        m_madeFolder = true;
        m_result.wroteNothing = false;
    }
    // Remembered here because ReadState overwrites the member, and a folder made just now holds no
    // state that could say so.
    const bool madeNow = m_madeFolder;
    ReadState();
    m_madeFolder = m_madeFolder || madeNow;
    fs::remove_all(Output(std::string(kWorkFolder)), code);  // what a stopped build left

    // Each model's files hashed and, where they changed, its plan made again.
    for (const ModelEntry& entry : m_project.models) {
        ModelWork work;
        work.entry = &entry;
        // The standing record is looked up in any readable state; it becomes the previous one only
        // where the state is trusted.
        if (m_read.reading == StateReading::Read) {
            for (const ModelState& model : m_read.state.models) {
                if (model.name == entry.name) work.standing = &model;
            }
        }
        if (m_trusted) work.previous = work.standing;
        m_models.push_back(std::move(work));
    }
    const std::size_t threads = ThreadsForJobs(m_settings.threads);
    {
        std::vector<ScheduledJob> checks;
        for (ModelWork& work : m_models) {
            // Succeeds even where planning failed, since that failure is kept in the model's own
            // report and must not stop the other checks.
            checks.push_back({{}, [this, &work] {
                                  CheckModel(work);
                                  return JobOutcome::Succeeded;
                              }});
        }
        // All checks must be over before LayOut, which needs every model's images at once.
        RunJobs(checks, threads, m_settings.stop);
    }
    if (!LayOut()) {
        m_result.seconds = SecondsSince(start);
        return m_result;
    }
    DecideTims();
    DecideModels();

    // The jobs: TIM images first, then the models that use them, then the
    // TMDs that gather models.
    std::vector<ScheduledJob> jobs;
    // Only work without a result becomes a job, and its index is noted just before it is added.
    // With two images to make, one model using both and a TMD of that model, the images are jobs 0
    // and 1, the model is job 2 waiting for 0 and 1, and the TMD is job 3 waiting for 2, 0 and 1.
    // Jobs wait only for lower indexes, so no circle can form.
    for (std::size_t i = 0; i < m_tims.size(); ++i) {
        if (m_tims[i].result) continue;
        m_tims[i].job = jobs.size();
        jobs.push_back({{}, [this, i] { return MakeTim(m_tims[i], i); }});
    }
    for (ModelWork& work : m_models) {
        if (!work.planned || work.result) continue;
        ScheduledJob job;
        for (std::size_t index : work.tims) {
            // An image that is up to date has no job to wait for, and one that serves two needs is
            // waited for once.
            if (m_tims[index].job &&
                std::find(job.after.begin(), job.after.end(), *m_tims[index].job) == job.after.end())
                job.after.push_back(*m_tims[index].job);
        }
        job.run = [this, &work] { return ExportModel(work); };
        work.job = jobs.size();
        jobs.push_back(std::move(job));
    }
    for (const TmdEntry& entry : m_project.tmds) {
        TmdWork work;
        work.entry = &entry;
        if (m_read.reading == StateReading::Read) {
            for (const TmdState& tmd : m_read.state.tmds) {
                if (tmd.name == entry.name) work.standing = &tmd;
            }
        }
        if (m_trusted) work.previous = work.standing;
        m_tmds.push_back(std::move(work));
    }
    for (TmdWork& work : m_tmds) {
        // After its models' jobs, and the jobs of their TIM images, whose
        // bytes it is linked from.
        ScheduledJob job;
        // Models of one TMD often share images, so a job already in the list is not added again.
        const auto waitFor = [&job](std::size_t before) {
            if (std::find(job.after.begin(), job.after.end(), before) == job.after.end()) job.after.push_back(before);
        };
        for (const std::string& name : work.entry->models) {
            for (const ModelWork& model : m_models) {
                if (model.entry->name != name) continue;
                if (model.job) waitFor(*model.job);
                // The images are waited for even where the model is up to date, as one of them may
                // be made anew in the same place.
                for (std::size_t index : model.tims) {
                    if (m_tims[index].job) waitFor(*m_tims[index].job);
                }
            }
        }
        job.run = [this, &work] { return LinkTmd(work); };
        work.job = jobs.size();
        jobs.push_back(std::move(job));
    }
    const std::vector<JobOutcome> outcomes = RunJobs(jobs, threads, m_settings.stop);
    m_result.stopped = Stopping();

    // What was not run, and why.
    const auto notRun = [&](PartReport& report, PartKind kind, const std::string& name, const ScheduledJob& job,
                            const std::string& waitedFor) {
        report.kind = kind;
        report.name = name;
        const bool waited = std::any_of(job.after.begin(), job.after.end(),
                                        [&](std::size_t before) { return outcomes[before] != JobOutcome::Succeeded; });
        report.outcome = waited ? PartOutcome::NotBuilt : PartOutcome::Stopped;
        report.reason = waited ? waitedFor : "the build was stopped";
        if (waited) Report(report);
    };
    for (TimWork& work : m_tims) {
        if (work.job && outcomes[*work.job] == JobOutcome::NotRun)
            notRun(work.report, PartKind::Tim, m_laid[static_cast<std::size_t>(&work - m_tims.data())].name,
                   jobs[*work.job], "");
    }
    for (ModelWork& work : m_models) {
        if (work.job && outcomes[*work.job] == JobOutcome::NotRun) {
            std::string failed;
            for (std::size_t index : work.tims) {
                // Where several images failed, the last one is named.
                if (m_tims[index].job && outcomes[*m_tims[index].job] != JobOutcome::Succeeded)
                    failed = m_laid[index].name;
            }
            notRun(work.report, PartKind::Model, work.entry->name, jobs[*work.job], failed + " could not be made");
            work.done = true;
        }
        // A model whose check never ran because of the stop has neither plan nor job, so it gets
        // its report here.
        if (!work.planned && !work.done && m_result.stopped) {
            work.report = {
                PartKind::Model, work.entry->name, PartOutcome::Stopped, "", "the build was stopped", "", 0, {}};
            work.done = true;
        }
    }
    for (TmdWork& work : m_tmds) {
        if (outcomes[work.job] == JobOutcome::NotRun) {
            std::string failed;
            for (const std::string& name : work.entry->models) {
                for (const ModelWork& model : m_models) {
                    if (model.entry->name == name && model.job && outcomes[*model.job] != JobOutcome::Succeeded)
                        failed = name;
                }
            }
            notRun(work.report, PartKind::Tmd, work.entry->name + ".tmd", jobs[work.job], failed + " is not built");
        } else if (outcomes[work.job] == JobOutcome::Succeeded && !work.made) {
            ++m_result.tmdsUpToDate;
        }
    }

    // The order matters: stale files are found by comparing the final records with the last ones,
    // and the project files are added to the state before it is written. A build broken off
    // earlier leaves the old state, whose hashes expose the files that were replaced.
    BuildState final = FinalState();
    RemoveStale(final);
    WriteProjectFiles(final);
    const std::string statePath = Output(std::string(kStateFile)).string();
    const std::string stateText = FormatBuildState(final);
    // When nothing changed, the text is the same as last time and the state file is not written.
    if (HashFile(statePath) != HashText(stateText)) {
        std::string error;
        if (!WriteBuildState(statePath, final, error)) {
            m_result.diagnostics.push_back({base::Severity::Error, "", 0, error});
        }
        m_result.wroteNothing = false;
    }
    fs::remove_all(Output(std::string(kWorkFolder)), code);

    // Every part that was done or not, in the project's order.
    for (TimWork& work : m_tims) {
        // An image without a job was up to date and is only counted, not listed.
        if (work.job) m_result.parts.push_back(work.report);
    }
    for (ModelWork& work : m_models) {
        if (work.done) m_result.parts.push_back(work.report);
    }
    for (TmdWork& work : m_tmds) {
        // A TMD that was current is left out; one that was linked, failed or did not run is
        // listed.
        if (work.made || outcomes[work.job] != JobOutcome::Succeeded) m_result.parts.push_back(work.report);
    }
    for (const PartReport& part : m_result.parts) {
        if (part.outcome == PartOutcome::Made) m_result.wroteNothing = false;
    }
    m_result.seconds = SecondsSince(start);
    return m_result;
}

}  // namespace

// Zero only if the build ran to its end without errors and each listed part was made. Parts that
// were up to date are not in the list, so a build with nothing to do also gives 0.
int BuildResult::ExitCode() const {
    if (stopped || base::HasErrors(diagnostics)) return 1;
    for (const PartReport& part : parts) {
        if (part.outcome != PartOutcome::Made) return 1;
    }
    return 0;
}

// The builder lives for this one call; its result is returned by value and holds nothing that
// points into it.
BuildResult RunBuild(const Project& project, ModelExporter& exporter, const BuildSettings& settings) {
    return Builder(project, exporter, settings).Run();
}

}  // namespace project
