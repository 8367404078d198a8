#include "fuzz/FuzzChecks.h"

#include "rsd/TimProbe.h"

std::string CheckTimProbe(FuzzInput input) {
    const std::filesystem::path image = ScratchFolder() / "probe.tim";
    if (!WriteBytes(image, input)) return "cannot write " + image.string();
    TextureSlot slot;
    slot.name = (ScratchFolder() / "probe.bmp").string();
    if (!ProbeTimFile(slot)) return "the probe failed on an image that opens";
    // The width word lies at offset 16 or later and the height word behind
    // it, whatever the flag word says; a word beyond the end reads as 0.
    if (input.size() < 18 && slot.width != 0) return "a width read from beyond the end of the file";
    if (input.size() < 20 && slot.height != 0) return "a height read from beyond the end of the file";
    return {};
}
