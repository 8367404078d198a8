#include "prepare/Prepare.h"

#include "prepare/ScalePositions.h"
#include "prepare/Simplify.h"

namespace prepare {
namespace {

using Pass = void(models::Model&, const Settings&, base::Diagnostics&);

// In this order: a pass sees what the ones above it made of the model.
constexpr Pass* kPasses[] = {
    ScalePositions,
    Simplify,
};

}  // namespace

bool RunPasses(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics) {
    for (Pass* pass : kPasses) {
        const std::size_t before = diagnostics.size();
        pass(model, settings, diagnostics);
        for (std::size_t i = before; i < diagnostics.size(); ++i) {
            if (diagnostics[i].severity == base::Severity::Error) return false;
        }
    }
    return true;
}

}  // namespace prepare
