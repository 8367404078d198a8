// The emulator's software GPU that judges our rasteriser: Debian's pcsxr
// package's plug-in, loaded at run time and driven without a display (its
// window is never opened). This file alone talks to it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gpu_judge {

inline constexpr const char* kEmulatorGpuPath = "/usr/lib/x86_64-linux-gnu/psemu/libDFXVideo.so";

// How the emulator draws a textured quadrangle: as two triangles, as the
// console does (its fix 0x200), or by default, interpolating the texture
// along its left and right edges.
enum class QuadTexturing { AsTwoTriangles, AlongEdges };

class EmulatorGpu {
public:
    // Loads the plug-in and starts it; nullptr with why when it cannot.
    static std::unique_ptr<EmulatorGpu> Load(std::string& why);
    ~EmulatorGpu();

    // Resets the GPU and clears its video memory to 0. Its dithering is
    // always off (the emulator dithers otherwise than the console).
    void Reset(QuadTexturing texturing = QuadTexturing::AsTwoTriangles);
    void Write(std::span<const std::uint32_t> words);
    // The whole of video memory, 1024 x 512 units row by row.
    std::vector<std::uint16_t> VideoMemory();

private:
    EmulatorGpu() = default;
    struct Entry;
    std::unique_ptr<Entry> m_entry;
};

}  // namespace gpu_judge
