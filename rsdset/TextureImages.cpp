/*
 * Finds the TIM image behind each TEX line, maps the file, parses it and stores both the parsed
 * file and its decoded colours in the set's texture entry. Both public readers run the same loop
 * and differ only in the search: by the set's own path, or in one given folder. A fault is
 * reported at the descriptor's TEX line and ends the work on that image only, so the rest are
 * still read.
 */
#include "rsdset/TextureImages.h"

#include "rsdset/FileLookup.h"

namespace rsdset {

std::optional<std::filesystem::path> FindTextureImage(const RsdSet& set, const TextureReference& texture,
                                                      TextureFound& how) {
    std::filesystem::path folder = FolderOf(set.path);
    std::string fileName = FileNameOf(texture.name);
    how = TextureFound::WhereTheLinkerLooks;
    if (auto found = FindInFolder(folder, fileName)) return found;
    std::filesystem::path timFolder = (folder.empty() ? std::filesystem::path("..") : folder / "..") / "TIM";
    if (auto found = FindInFolder(timFolder, fileName)) return found;
    // Set before the last search, whether or not that finds anything, so how has a meaning only
    // when a path is returned.
    how = TextureFound::ByItsPath;
    return FindRelative(folder, texture.name);
}

namespace {

// Where each image is looked for: where the linker looks, or in the folder
// that the set is to stand in.
void ReadImages(RsdSet& set, const std::filesystem::path* folder, base::Diagnostics& diagnostics) {
    for (auto& [index, texture] : set.textures) {
        // TEX numbers count from 0, so with NTEX=2 the line TEX[2] is passed over, with no
        // finding; so is a line without a name.
        if (index >= set.ntex || texture.name.empty()) continue;
        TextureFound how = TextureFound::WhereTheLinkerLooks;
        // A search in a given folder leaves how at its first value, so the warning below comes
        // only from the search by the set's path.
        std::optional<std::filesystem::path> found =
            folder != nullptr ? FindInFolder(*folder, FileNameOf(texture.name)) : FindTextureImage(set, texture, how);
        if (!found) {
            diagnostics.push_back(
                {base::Severity::Error, set.path, texture.line, "cannot find the TIM image " + texture.name});
            continue;
        }
        if (how == TextureFound::ByItsPath) {
            diagnostics.push_back({base::Severity::Warning, set.path, texture.line,
                                   "the linker will not find " + texture.name + ": it looks for " +
                                       FileNameOf(texture.name) + " beside the .rsd file and in ../TIM only"});
        }
        // Stored before the file is read: an image that fails below has a foundPath but gets no
        // new file or image.
        texture.foundPath = found->string();
        fileio::MappedFile image;
        std::string error;
        consoleformats::TimFile file;
        if (!MapWholeFile(*found, image, error)) {
            diagnostics.push_back(
                {base::Severity::Error, set.path, texture.line, texture.foundPath + ": cannot read: " + error});
            continue;
        }
        if (!consoleformats::ParseTim(image.Bytes(), file, error)) {
            diagnostics.push_back({base::Severity::Error, set.path, texture.line, texture.foundPath + ": " + error});
            continue;
        }
        // Decoded before the move on the next line, which may leave file without its data.
        texture.image = consoleformats::DecodeTim(file);
        texture.file = std::move(file);
    }
}

}  // namespace

void ReadTextureImages(RsdSet& set, base::Diagnostics& diagnostics) {
    ReadImages(set, nullptr, diagnostics);
}

void ReadTextureImages(RsdSet& set, const std::filesystem::path& folder, base::Diagnostics& diagnostics) {
    ReadImages(set, &folder, diagnostics);
}

}  // namespace rsdset
