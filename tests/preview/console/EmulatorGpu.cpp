/*
 * Loads the emulator's GPU plug-in at run time, feeds it command words and reads back the picture
 * it drew. Load finds every entry point and starts the plug-in before handing out an object, so
 * the other methods call through the pointers unchecked. Reset, Write and VideoMemory are meant to
 * run in that order for each scene, since drawing state and video memory persist in the library
 * between calls.
 */
#include "tests/preview/console/EmulatorGpu.h"

#include <dlfcn.h>

#include <cstring>

namespace gpu_judge {

namespace {

// The plug-in interface's saved state: status, control words and the whole
// of video memory.
struct FreezeState {
    // The plug-in fills this through a raw pointer, so field order and sizes must match its own
    // layout exactly.
    std::uint32_t version;
    std::uint32_t status;
    std::uint32_t control[256];
    unsigned char videoMemory[1024 * 512 * 2];
};

}  // namespace

struct EmulatorGpu::Entry {
    void* library = nullptr;
    long (*init)() = nullptr;
    void (*writeStatus)(std::uint32_t) = nullptr;
    void (*writeData)(std::uint32_t*, int) = nullptr;
    long (*freeze)(std::uint32_t, FreezeState*) = nullptr;
    // This and fixes point at the library's own globals, so a second EmulatorGpu would share them.
    int* useDither = nullptr;
    std::uint32_t* fixes = nullptr;
    // Over 1 MiB, so it is kept on the heap and reused by each VideoMemory call.
    std::unique_ptr<FreezeState> state = std::make_unique<FreezeState>();
};

std::unique_ptr<EmulatorGpu> EmulatorGpu::Load(std::string& why) {
    void* library = dlopen(kEmulatorGpuPath, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        why = std::string(kEmulatorGpuPath) + " cannot be loaded (" + dlerror() +
              "): install Debian's pcsxr package (scripts/setup.sh does)";
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique.
    std::unique_ptr<EmulatorGpu> gpu(new EmulatorGpu);
    gpu->m_entry = std::make_unique<Entry>();
    Entry& entry = *gpu->m_entry;
    entry.library = library;
    entry.init = reinterpret_cast<long (*)()>(dlsym(library, "GPUinit"));
    entry.writeStatus = reinterpret_cast<void (*)(std::uint32_t)>(dlsym(library, "GPUwriteStatus"));
    entry.writeData = reinterpret_cast<void (*)(std::uint32_t*, int)>(dlsym(library, "GPUwriteDataMem"));
    entry.freeze = reinterpret_cast<long (*)(std::uint32_t, FreezeState*)>(dlsym(library, "GPUfreeze"));
    entry.useDither = static_cast<int*>(dlsym(library, "iUseDither"));
    entry.fixes = static_cast<std::uint32_t*>(dlsym(library, "dwActFixes"));
    if (!entry.init || !entry.writeStatus || !entry.writeData || !entry.freeze || !entry.useDither || !entry.fixes) {
        why = std::string(kEmulatorGpuPath) + " lacks a function or variable of the plug-in interface";
        return nullptr;
    }
    if (entry.init() != 0) {
        why = std::string(kEmulatorGpuPath) + ": GPUinit failed";
        return nullptr;
    }
    return gpu;
}

// Defined here because destroying m_entry needs the complete Entry, which the header only
// declares.
EmulatorGpu::~EmulatorGpu() {
    // The library stays loaded: it may have left handlers behind.
}

void EmulatorGpu::Reset(QuadTexturing texturing) {
    Entry& entry = *m_entry;
    entry.writeStatus(0);           // reset
    entry.writeStatus(0x03000000);  // display on
    *entry.useDither = 0;
    *entry.fixes = texturing == QuadTexturing::AsTwoTriangles ? 0x200 : 0;
    // Video memory to 0: one copy of the whole of it.
    std::vector<std::uint32_t> clear(3 + 1024 * 512 / 2, 0);
    // A three-word header (command, destination, size) precedes the data; clear[1] stays 0 for
    // destination 0, 0. Two units fit in a word, hence 1024 * 512 / 2 data words.
    clear[0] = 0xA0000000u;
    clear[2] = 512u << 16 | 1024u;
    Write(clear);
}

void EmulatorGpu::Write(std::span<const std::uint32_t> words) {
    // The interface takes a mutable pointer; it reads the words only.
    std::vector<std::uint32_t> copy(words.begin(), words.end());
    m_entry->writeData(copy.data(), static_cast<int>(copy.size()));
}

std::vector<std::uint16_t> EmulatorGpu::VideoMemory() {
    FreezeState& state = *m_entry->state;
    // Without this, a freeze that wrote nothing would return the previous call's picture.
    std::memset(&state, 0, sizeof state);
    state.version = 1;
    m_entry->freeze(1, &state);
    std::vector<std::uint16_t> units(1024 * 512);
    // Units are stored low byte first: bytes 0x34, 0x12 give 0x1234.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<std::uint16_t>(state.videoMemory[2 * i] | state.videoMemory[2 * i + 1] << 8);
    return units;
}

}  // namespace gpu_judge
