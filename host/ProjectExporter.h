// The exporter of `kestrix build`: the build's plan of each model (its
// files and its TIM images) made in process, as the export would find them;
// the TIM images made in process, each at the place the build's layout
// gives; each model exported through the plug-in in a child process of the
// program itself (`kestrix export MODEL -o WORK/NAME.rsd --tim ...`), since
// the platform stand-ins that the plug-in runs on hold state of their own;
// and the sets linked in process, each object finding its TIM images in
// the output folder.
#pragma once

#include "project/ModelExporter.h"

#include <filesystem>

namespace host {

class ProjectExporter final : public project::ModelExporter {
public:
    // program: the kestrix program that runs each export.
    explicit ProjectExporter(std::filesystem::path program) : m_program(std::move(program)) {}

    project::ModelPlan PlanModel(const project::ModelEntry& model) override;
    base::Diagnostics MakeTim(const project::TimJob& job) override;
    base::Diagnostics ExportModel(const project::ExportJob& job) override;
    base::Diagnostics LinkSets(const project::LinkJob& job) override;

private:
    std::filesystem::path m_program;
};

}  // namespace host
