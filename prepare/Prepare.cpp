#include "prepare/Prepare.h"

#include "prepare/FitModelSize.h"
#include "prepare/FitPictures.h"
#include "prepare/MakeTims.h"
#include "prepare/PlacePictures.h"
#include "prepare/ReadPictures.h"
#include "prepare/ScalePositions.h"
#include "prepare/Simplify.h"
#include "prepare/SplitRepeats.h"
#include "prepare/WarnOfModelSize.h"

namespace prepare {
namespace {

using Pass = void(models::Model&, const Settings&, base::Diagnostics&);
using TexturePass = void(PreparedModel&, const Settings&, base::Diagnostics&);

// In this order: a pass sees what the ones above it made of the model.
constexpr Pass* kPasses[] = {
    ScalePositions,
    FitModelSize,
    Simplify,
    WarnOfModelSize,
};

// After the model's passes, in this order: the pictures read, fitted to
// texture pages, placed in video memory and made into TIM images; then the
// repeats cut with the sizes of those images.
constexpr TexturePass* kTexturePasses[] = {
    ReadPictures, FitPictures, PlacePictures, MakeTims, SplitRepeats,
};

template <typename Passes, typename Subject>
bool RunInTurn(const Passes& passes, Subject& subject, const Settings& settings, base::Diagnostics& diagnostics) {
    for (auto* pass : passes) {
        const std::size_t before = diagnostics.size();
        pass(subject, settings, diagnostics);
        for (std::size_t i = before; i < diagnostics.size(); ++i) {
            if (diagnostics[i].severity == base::Severity::Error) return false;
        }
    }
    return true;
}

}  // namespace

bool RunPasses(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics) {
    return RunInTurn(kPasses, model, settings, diagnostics);
}

bool RunTexturePasses(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics) {
    return RunInTurn(kTexturePasses, prepared, settings, diagnostics);
}

}  // namespace prepare
