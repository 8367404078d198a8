// An exporter for the build's tests that needs no plug-in: a "model" is a
// text file naming its pictures, a "picture" a text file giving its size and
// depth, and what it writes is made from them alone, so that a test can
// tell what each output was made from. It counts its calls.
//
//   model file:    one line per texture, "picture deck.png"; a line "fail"
//                  fails the export after it wrote the .rsd, "fail-plan"
//                  fails the plan
//   picture file:  "WIDTH HEIGHT BPP" on the first line, anything after
#pragma once

#include "project/ModelExporter.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class FakeExporter : public project::ModelExporter {
public:
    project::ModelPlan PlanModel(const project::ModelEntry& model) override;
    base::Diagnostics MakeTim(const project::TimJob& job) override;
    base::Diagnostics ExportModel(const project::ExportJob& job) override;
    base::Diagnostics LinkSets(const project::LinkJob& job) override;

    std::atomic<int> plans{0};
    std::atomic<int> tims{0};
    std::atomic<int> exports{0};
    std::atomic<int> links{0};
    // Each job waits a little, by its name, so that jobs on several threads
    // end in another order than they start.
    bool dawdle = false;
};

}  // namespace testing_support
