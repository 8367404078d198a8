/*
 * Plays the model exporter with small text files, so that a build can run from planning to linking
 * without real models or pictures. PlanModel turns a model's picture lines into inputs and TIM
 * needs. Once a layout has placed those needs, MakeTim writes their images and ExportModel the
 * model's files, naming images and places. LinkSets must come after both, as it reads the .rsd
 * files and then the images they name. What one step reads goes into what it writes, so a changed
 * input shows in the output. The steps share only the dawdle flag and the atomic counters.
 */
#include "tests/project/FakeExporter.h"

#include "consoleformats/Tim.h"
#include "consoleformats/VideoMemory.h"
#include "fileio/WholeFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

base::Diagnostics Error(const std::string& message) {
    return {{base::Severity::Error, "", 0, message}};
}

// Leaves the text as it was when the file can't be read.
bool ReadText(const std::string& path, std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!fileio::ReadWholeFile(path, bytes, error)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::string error;
    return fileio::WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

// Waits 0 to 6 milliseconds. The wait comes from the name's hash, so within a run the same name
// waits the same time.
void Dawdle(bool dawdle, const std::string& name) {
    if (!dawdle) return;
    const std::size_t spread = std::hash<std::string>{}(name) % 7;
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(spread)));
}

// Gives "320,0 palette 320,511" for an image with a palette and just "320,0" for one without.
std::string PlaceText(const vram::Placement& placement) {
    std::string text = std::to_string(placement.image.x) + "," + std::to_string(placement.image.y);
    if (placement.palette)
        text += " palette " + std::to_string(placement.palette->x) + "," + std::to_string(placement.palette->y);
    return text;
}

}  // namespace

project::ModelPlan FakeExporter::PlanModel(const project::ModelEntry& model) {
    ++plans;
    Dawdle(dawdle, model.name);
    project::ModelPlan plan;
    std::string text;
    if (!ReadText(model.path, text)) {
        plan.diagnostics = Error(model.path + ": cannot be read");
        return plan;
    }
    plan.inputs.push_back(model.path);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // This doesn't end the loop: the pictures after it are still read. Diagnostics are
        // replaced, not added to, so the last failing line is the one reported.
        if (line == "fail-plan") plan.diagnostics = Error(model.path + ": the plan failed, as asked");
        if (line.rfind("picture ", 0) != 0) continue;
        const std::string picture = (fs::path(model.path).parent_path() / line.substr(8)).string();
        // Noted before the picture is read, so a missing picture is still among the plan's inputs.
        plan.inputs.push_back(picture);
        std::string bytes;
        if (!ReadText(picture, bytes)) {
            plan.diagnostics = Error(picture + ": picture not found");
            continue;
        }
        project::TimNeed need;
        need.texture = line.substr(8);
        need.picture = picture;
        // The hash covers the whole text, so changing what follows the size gives another hash
        // with the same width, height and depth.
        need.pictureHash = project::HashText(bytes);
        std::istringstream size(bytes);
        size >> need.width >> need.height >> need.bitsPerPixel;
        // A depth of 0 in the settings means "auto" and leaves the picture's own depth in force.
        if (model.settings.bitsPerPixel != 0) need.bitsPerPixel = model.settings.bitsPerPixel;
        plan.tims.push_back(need);
    }
    return plan;
}

base::Diagnostics FakeExporter::MakeTim(const project::TimJob& job) {
    ++tims;
    Dawdle(dawdle, job.path);
    // A real TIM image, so that the map can be drawn from it: its units made
    // from the picture's hash.
    consoleformats::TimFile tim;
    tim.mode = consoleformats::ModeForBits(job.need->bitsPerPixel);
    tim.flags = static_cast<std::uint32_t>(tim.mode);
    const int colours = consoleformats::PaletteSize(job.need->bitsPerPixel);
    if (colours > 0) {
        tim.hasPalette = true;
        tim.flags |= consoleformats::kTimPaletteFlag;
        // The placement must hold a palette whenever the depth has one: its position is read
        // directly here.
        tim.paletteBlock = {0, static_cast<std::uint16_t>(job.placement.palette->x),
                            static_cast<std::uint16_t>(job.placement.palette->y), static_cast<std::uint16_t>(colours),
                            1};
        // The top bit is set in every entry, so none is 0. Entry 0 is 0x8000 and entry 1 is
        // 0x87E1; larger products are cut to 16 bits.
        for (int i = 0; i < colours; ++i) tim.palette.push_back(static_cast<std::uint16_t>(0x8000 | (i * 2017)));
    }
    const int units = consoleformats::UnitsForPixels(job.need->width, job.need->bitsPerPixel);
    tim.imageBlock = {0, static_cast<std::uint16_t>(job.placement.image.x),
                      static_cast<std::uint16_t>(job.placement.image.y), static_cast<std::uint16_t>(units),
                      static_cast<std::uint16_t>(job.need->height)};
    // Every unit is the low 16 bits of the hash: a picture holding just "abc" would fill its image
    // with 0x0999.
    tim.image.assign(static_cast<std::size_t>(units) * static_cast<std::size_t>(job.need->height),
                     static_cast<std::uint16_t>(job.need->pictureHash));
    const std::vector<std::uint8_t> bytes = consoleformats::EncodeTim(tim);
    std::string error;
    if (!fileio::WriteWholeFile(job.path, bytes, error)) return Error(error);
    return {};
}

base::Diagnostics FakeExporter::ExportModel(const project::ExportJob& job) {
    ++exports;
    Dawdle(dawdle, job.model->name);
    const std::string stem = (fs::path(job.folder) / job.model->name).string();
    std::string rsd = "model " + job.model->name + "\n";
    // The plan's needs and the job's images are matched by index, so both lists must be in the
    // same order. A line reads "texture deck.png deck.tim at 320,0 palette 320,511 64x32".
    for (std::size_t i = 0; i < job.tims.size(); ++i) {
        rsd += "texture " + job.plan->tims[i].texture + " " + job.tims[i].name + " at " +
               PlaceText(job.tims[i].placement) + " " + std::to_string(job.plan->tims[i].width) + "x" +
               std::to_string(job.plan->tims[i].height) + "\n";
    }
    if (!WriteText(stem + ".rsd", rsd)) return Error(stem + ".rsd: cannot be written");
    std::string model;
    ReadText(job.model->path, model);
    // The newline is part of the search: "fail-plan" doesn't count as "fail", and a "fail" that
    // ends the file needs its newline.
    if (model.find("fail\n") != std::string::npos) return Error(job.model->path + ": the export failed, as asked");
    const bool written = WriteText(stem + ".ply", "ply of " + model) && WriteText(stem + ".mat", "mat\n") &&
                         WriteText(stem + ".grp", "grp\n");
    return written ? base::Diagnostics{} : Error(stem + ": cannot be written");
}

base::Diagnostics FakeExporter::LinkSets(const project::LinkJob& job) {
    ++links;
    std::string tmd = "tmd\n";
    for (const std::string& set : job.sets) {
        std::string rsd;
        if (!ReadText(set, rsd)) return Error(set + ": cannot be read");
        tmd += rsd;
        // The TIM images the set names, by their bytes, as the linker reads
        // their places.
        std::istringstream lines(rsd);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string keyword, texture, name;
            // Lines with fewer than three words, such as "model ship", are passed over here.
            if (!(words >> keyword >> texture >> name) || keyword != "texture") continue;
            std::string tim;
            if (!ReadText((fs::path(job.timFolder) / name).string(), tim)) return Error(name + ": not found");
            // The hash is of the whole TIM file, whose blocks hold their positions, so an image
            // that only moved changes the TMD too.
            tmd += name + " " + project::HashToText(project::HashText(tim)) + "\n";
        }
    }
    return WriteText(job.path, tmd) ? base::Diagnostics{} : Error(job.path + ": cannot be written");
}

}  // namespace testing_support
