// What the build asks of the export: the small interface through which it
// plans, makes and links each part of a project, so that it never includes
// the program's export itself. The program gives the real export; the tests
// give a fake one.
#pragma once

#include "base/Diagnostics.h"
#include "project/ContentHash.h"
#include "project/ProjectFile.h"
#include "vram/Placement.h"

#include <optional>
#include <string>
#include <vector>

namespace project {

// A TIM image that a model's export needs: one per distinct texture of the
// model, made from its picture at the size and depth given here.
struct TimNeed {
    std::string texture;          // the texture as the model's material names it, for the exporter to match
    std::string picture;          // the picture the TIM image is made from (or the TIM image copied), as found
    ContentHash pictureHash = 0;  // of the picture's bytes (of the bytes held in the model file, for an embedded one)
    int width = 0;                // pixels, once fitted
    int height = 0;
    int bitsPerPixel = 0;  // 4, 8 or 16
    // A TIM image that stands beside the texture already is copied as it is,
    // at the place its own header gives: the layout keeps it there.
    std::optional<vram::Placement> fixed;
};

// What a model's export reads and needs, found before anything is built
// (reading the model and its pictures, writing nothing).
struct ModelPlan {
    // Every file the export reads: the model, its libraries and buffers, its
    // pictures. The build hashes them to tell when the model must be made
    // again. A path where the export looked and found nothing may be listed
    // too: a file that appears there later remakes the model.
    std::vector<std::string> inputs;
    std::vector<TimNeed> tims;      // in the order of the model's textures
    base::Diagnostics diagnostics;  // an error: the model cannot be built
};

// A TIM image of the layout: its file in the output folder and its place.
struct PlacedTim {
    std::string name;  // "deck.tim"
    std::string path;  // in the output folder
    vram::Placement placement;
};

// Make one TIM image, from the picture of need, at placement, into path (a
// file in a folder of the build's own, moved into the output folder when
// whole). model is the first model that needs it, whose settings say how.
struct TimJob {
    const ModelEntry* model = nullptr;
    const TimNeed* need = nullptr;
    vram::Placement placement;
    std::string path;
};

// Export one model's RSD set into folder (a folder of the build's own; the
// set's files are moved into the output folder when the job succeeded), named
// after the model: NAME.rsd, NAME.ply, NAME.mat, NAME.grp. tims stand beside
// plan.tims, one for one: the TIM image that each texture uses, already in
// the output folder, which the .rsd names.
struct ExportJob {
    const ModelEntry* model = nullptr;
    const ModelPlan* plan = nullptr;
    std::vector<PlacedTim> tims;
    std::string folder;
    std::string outputFolder;
};

// Link sets into one TMD model at path, one object per set in the order
// given. Every TIM image the sets name stands in timFolder.
struct LinkJob {
    std::vector<std::string> sets;  // the .rsd files
    std::string timFolder;
    std::string path;
};

// Every function may be called from several threads at once, each call on
// its own job: the build runs up to -j of them side by side. Each gives what
// it found; an error fails the job, and what it wrote is then thrown away.
class ModelExporter {
public:
    virtual ~ModelExporter() = default;

    virtual ModelPlan PlanModel(const ModelEntry& model) = 0;
    virtual base::Diagnostics MakeTim(const TimJob& job) = 0;
    virtual base::Diagnostics ExportModel(const ExportJob& job) = 0;
    virtual base::Diagnostics LinkSets(const LinkJob& job) = 0;
};

}  // namespace project
