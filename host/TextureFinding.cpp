#include "host/TextureFinding.h"

#include "fileio/ExistsAsNamed.h"
#include "fileio/FilesIgnoringCase.h"
#include "fileio/FolderOf.h"
#include "plugin/PathNames.h"

#include <algorithm>
#include <system_error>

namespace host {
namespace fs = std::filesystem;

namespace {

// Under its name as given: on Windows a file in another letter case stands
// at the path too, but is then looked for below, so that the .rsd names it
// as it is on disk, as on every system.
bool Stands(const std::string& path) {
    return fileio::ExistsAsNamed(path);
}

// The texture path whose TIM image, as the plug-in names it, is tim: tim's
// stem with the texture's own extension.
std::string PathForTim(const std::string& texture, const std::string& tim) {
    const std::string stem = tim.substr(0, tim.size() - ExtensionOf(tim).size() - 1);
    const std::string_view extension = ExtensionOf(texture);
    return extension.empty() ? stem : stem + "." + std::string(extension);
}

// "A", "A and B", "A, B and C".
std::string JoinPlaces(const std::vector<std::string>& places) {
    std::string joined;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) joined += i + 1 == places.size() ? " and " : ", ";
        joined += places[i];
    }
    return joined;
}

// What is looked for: with --make-tims the host copies the TIM image
// itself, which then may be named in any letter case, and reads the picture
// where no TIM image is found, unless the picture is held in the model.
enum class Sought { TimForThePlugIn, TimToCopy, TimToCopyOrPicture };

TextureFound FindTexture(const std::string& texture, Sought sought, const std::vector<TextureFolder>& folders) {
    const bool pictures = sought == Sought::TimToCopyOrPicture;
    const std::string timPath = ReplaceExtension(texture, "tim");
    if (Stands(timPath) || (pictures && Stands(texture))) return {texture, {}, {}};

    const fs::path folder = fileio::FolderOf(texture);
    std::vector<std::pair<fs::path, std::string>> places{{folder, folder.string()}};
    for (const TextureFolder& extra : folders) places.emplace_back(extra.absolute, extra.given);
    const std::string timName = fs::path(timPath).filename().string();
    const std::string pictureName = fs::path(texture).filename().string();
    std::string misnamed;  // a TIM image the plug-in cannot open by its name
    for (const auto& [place, shown] : places) {
        for (const fs::path& found : fileio::FilesIgnoringCase(place, timName)) {
            const std::string tim = found.string();
            // The plug-in opens the texture's path with .tim in small letters.
            if (sought != Sought::TimForThePlugIn) return {PathForTim(texture, tim), tim, {}};
            if (ExtensionOf(tim) == "tim") return {PathForTim(texture, tim), {}, {}};
            if (misnamed.empty()) misnamed = tim;
        }
        if (!pictures) continue;
        const std::vector<fs::path> found = fileio::FilesIgnoringCase(place, pictureName);
        if (!found.empty()) return {found.front().string(), {}, {}};
    }

    std::vector<std::string> shown;
    for (const auto& place : places) shown.push_back(place.second);
    std::string lookedFor = "looked for " + (pictures ? pictureName + " and " : std::string()) + timName + " in " +
                            JoinPlaces(shown) + ", ignoring letter case";
    // A picture held in the model is there when no TIM image is.
    if (sought == Sought::TimToCopy) return {texture, {}, {}};
    if (!misnamed.empty()) {
        lookedFor += "; rename " + misnamed + " to end in .tim, which the plug-in opens, or export with --make-tims";
    }
    return {texture, {}, lookedFor};
}

}  // namespace

bool MakeTextureFolders(const std::vector<std::string>& given, std::vector<TextureFolder>& folders,
                        std::string& error) {
    folders.clear();
    for (const std::string& folder : given) {
        std::error_code code;
        fs::path absolute = fs::absolute(folder, code);
        if (code || !fs::is_directory(absolute, code)) {
            error = "export: --textures " + folder + ": not a folder";
            return false;
        }
        folders.push_back({folder, absolute.lexically_normal()});
    }
    return true;
}

std::vector<TextureFound> FindTextures(models::Model& model, const TextureSearch& search) {
    std::vector<std::pair<std::string, TextureFound>> textures;  // by the model's path
    for (models::Material& material : model.materials) {
        std::string& texture = material.diffuseTexture;
        if (texture.empty()) continue;
        auto known = std::find_if(textures.begin(), textures.end(),
                                  [&texture](const auto& entry) { return entry.first == texture; });
        if (known == textures.end()) {
            const bool embedded = models::FindPicture(model, texture) != nullptr;
            const Sought sought = !search.pictures ? Sought::TimForThePlugIn
                                  : embedded       ? Sought::TimToCopy
                                                   : Sought::TimToCopyOrPicture;
            textures.emplace_back(texture, FindTexture(texture, sought, search.folders));
            known = textures.end() - 1;
            if (embedded) {
                for (models::Picture& picture : model.pictures) {
                    if (picture.texturePath == texture) picture.texturePath = known->second.path;
                }
            }
        }
        texture = known->second.path;
    }
    std::vector<TextureFound> found;
    for (auto& entry : textures) found.push_back(std::move(entry.second));
    return found;
}

}  // namespace host
