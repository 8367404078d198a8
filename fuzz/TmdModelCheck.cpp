/*
 * Feeds one fuzzed input through the TMD checker and both preview renderers, and gives back an
 * empty string or the first fault found. The input is cut into a model and its images; the parsed
 * model and images are then shared by all three stages, so the checker and the renderers see the
 * same data. Findings about the model are no fault in themselves: only an empty message or a
 * picture of the wrong size is.
 */
#include "fuzz/FuzzChecks.h"

#include "check/TmdChecker.h"
#include "preview/ConsoleCommands.h"
#include "preview/ConsoleImage.h"
#include "preview/Rasterizer.h"
#include "vram/Vram.h"

#include <algorithm>

std::string CheckTmdModel(FuzzInput input) {
    using namespace check;
    using namespace preview;
    // The model, then each TIM image behind a separator.
    std::vector<FuzzInput> parts;
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    std::size_t start = 0;
    while (true) {
        // Input without a separator gives one part, and a trailing separator an empty last one, so
        // parts[0] always exists.
        const std::size_t next = text.find(kTimSeparator, start);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        parts.push_back(input.subspan(start, end - start));
        if (next == std::string_view::npos) break;
        start = next + kTimSeparator.size();
    }
    TmdInput model;
    model.path = "m.tmd";
    std::string error;
    if (!consoleformats::ReadTmd(parts[0], model.model, error)) return {};
    model.read = true;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // The name keeps the part's number even when others are dropped: if part 2 does not parse,
        // the list holds t1.tim and t3.tim.
        GivenTim tim{"t" + std::to_string(i) + ".tim", {}};
        if (consoleformats::ParseTim(parts[i], tim.file, error)) model.tims.push_back(std::move(tim));
    }
    base::Diagnostics diagnostics;
    CheckTmdInput(model, diagnostics);
    for (const base::Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.message.empty()) return "a finding without a message";
    }
    // Whatever the model holds, the picture is drawn whole.
    vram::Vram vram;
    for (const GivenTim& tim : model.tims) vram.Load(tim.file);
    PreviewView view;
    view.width = 24;
    view.height = 16;
    view.yawDegrees = 30;
    view.pitchDegrees = 20;
    const RgbImage image = RenderTmdPreview(model.model, vram, view);
    if (image.width != 24 || image.height != 16 || image.pixels.size() != 24u * 16u * 3u) {
        return "the preview is not of the size asked for";
    }
    // And as the console draws it: the command words, drawn whole.
    ConsoleView console;
    console.width = 24;
    console.height = 16;
    console.zoom = 1;
    console.yawDegrees = view.yawDegrees;
    console.pitchDegrees = view.pitchDegrees;
    std::vector<const consoleformats::TimFile*> images;
    // These point into model.tims, which must not grow or shrink while images is in use.
    for (const GivenTim& tim : model.tims) images.push_back(&tim.file);
    const RgbImage drawn = DrawConsoleImage(MakeConsoleCommands(model.model, images, console), console);
    if (drawn.width != 24 || drawn.height != 16 || drawn.pixels.size() != 24u * 16u * 3u) {
        return "the console preview is not of the size asked for";
    }
    return {};
}
