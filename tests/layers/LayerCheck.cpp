// Reads every #include of the source tree and checks it against the layer
// list of docs/ARCHITECTURE.md: a folder may include its own layer's folders
// and those below, never one above, so the folders form no cycle. Prints one
// line per include that breaks the order, and exits 1 when there is any.
//
//   layer_check SOURCE_ROOT
//
// The layer list is the first fenced block under the heading "## Layers",
// lowest layer first, one layer a line; a line may name several folders
// (the plug-in's three folders make one module). A file belongs to the
// longest listed folder that holds it. tests/, bench/, fuzz/, tools/,
// samples/ and scripts/ stand above every layer. A source folder that is in no layer is
// an error too, so that a new folder is given its place.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLayerDocument = "docs/ARCHITECTURE.md";
const std::vector<std::string> kAboveEveryLayer = {"tests", "bench", "fuzz", "tools", "samples", "scripts"};

// Folder name to layer number, or an empty map when the document has no list.
std::map<std::string, int> ReadLayers(const fs::path& document) {
    std::ifstream in(document);
    std::map<std::string, int> layers;
    std::string line;
    bool underHeading = false;
    bool inBlock = false;
    int layer = 0;
    while (std::getline(in, line)) {
        if (!inBlock && line.rfind("## ", 0) == 0) underHeading = line == "## Layers";
        if (!underHeading) continue;
        if (line.rfind("```", 0) == 0) {
            if (inBlock) break;
            inBlock = true;
            continue;
        }
        if (!inBlock) continue;
        std::istringstream words(line);
        bool any = false;
        for (std::string folder; words >> folder;) {
            if (folder[0] == '#') break;  // the rest of the line is a comment
            if (folder.back() == '/') folder.pop_back();
            layers[folder] = layer;
            any = true;
        }
        if (any) ++layer;
    }
    return layers;
}

// The longest listed folder that holds path (a path relative to the root,
// with '/'), if any.
std::optional<std::string> FolderOf(const std::string& path, const std::map<std::string, int>& layers) {
    std::optional<std::string> best;
    for (const auto& [folder, layer] : layers) {
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/' &&
            (!best || folder.size() > best->size())) {
            best = folder;
        }
    }
    return best;
}

bool IsSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h";
}

// The quoted includes of a file with their line numbers.
std::vector<std::pair<int, std::string>> IncludesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::pair<int, std::string>> includes;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#') continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
        const std::size_t open = line.find('"', at);
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) continue;
        includes.emplace_back(number, line.substr(open + 1, close - open - 1));
    }
    return includes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: layer_check SOURCE_ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::map<std::string, int> layers = ReadLayers(root / kLayerDocument);
    if (layers.empty()) {
        std::fprintf(stderr, "layer_check: %s: no \"## Layers\" list\n", (root / kLayerDocument).string().c_str());
        return 2;
    }

    std::vector<std::string> files;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        // Hidden folders and build folders (any folder CMake configured).
        if (!top.is_directory() || name[0] == '.' || fs::exists(top.path() / "CMakeCache.txt")) continue;
        if (std::find(kAboveEveryLayer.begin(), kAboveEveryLayer.end(), name) != kAboveEveryLayer.end()) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                files.push_back(entry.path().lexically_relative(root).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());

    int faults = 0;
    for (const std::string& file : files) {
        const std::optional<std::string> folder = FolderOf(file, layers);
        if (!folder) {
            std::printf("%s: its folder is in no layer of %s\n", file.c_str(), kLayerDocument);
            ++faults;
            continue;
        }
        for (const auto& [line, include] : IncludesOf(root / file)) {
            // A bare name is a third-party header; the project's own files
            // are all included by folder.
            if (include.find('/') == std::string::npos) {
                if (fs::exists(root / fs::path(file).parent_path() / include)) {
                    std::printf("%s:%d: \"%s\" is included without its folder\n", file.c_str(), line, include.c_str());
                    ++faults;
                }
                continue;
            }
            const std::optional<std::string> used = FolderOf(include, layers);
            if (!used) {
                std::printf("%s:%d: \"%s\" is in no layer of %s\n", file.c_str(), line, include.c_str(),
                            kLayerDocument);
                ++faults;
            } else if (layers.at(*used) > layers.at(*folder)) {
                std::printf("%s:%d: %s/ includes \"%s\" of %s/, a layer above it in %s\n", file.c_str(), line,
                            folder->c_str(), include.c_str(), used->c_str(), kLayerDocument);
                ++faults;
            }
        }
    }
    if (faults > 0) {
        std::printf("layer_check: %d include(s) against the layers of %s\n", faults, kLayerDocument);
        return 1;
    }
    std::printf("layer_check: %zu files, every include within its layer or below\n", files.size());
    return 0;
}
