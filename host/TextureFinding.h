// Where the export finds a material's texture files when none stands at the
// path the model gives: the modeller ran on Windows, where names do not
// differ by letter case, and many models keep their pictures in a folder of
// their own.
#pragma once

#include "models/Model.h"

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// A folder given with --textures: as typed, for messages, and absolute.
struct TextureFolder {
    std::string given;
    std::filesystem::path absolute;
};

// The folders of --textures, relative to the current folder; false, with
// error naming the first that is not a folder.
bool MakeTextureFolders(const std::vector<std::string>& given, std::vector<TextureFolder>& folders, std::string& error);

struct TextureSearch {
    bool pictures = false;               // --make-tims: the pictures are read too, not only TIM images
    std::vector<TextureFolder> folders;  // --textures, on the console road
};

// What was found for one texture.
struct TextureFound {
    std::string path;       // as handed to the plug-in: the file found, or the model's path when none was
    std::string tim;        // with pictures: the TIM image found away from the path with .tim, to copy; or empty
    std::string lookedFor;  // nothing found: "looked for deck.tim in /models and textures, ignoring letter case"
};

// For each texture of the model, in order of first use: when no file stands
// at its TIM image's path (the path with .tim), nor, with pictures, at its
// own, looks in its folder for the TIM image's file name and then for the
// picture's ignoring ASCII letter case, then in each of the search's folders
// the same way (a picture held in the model is not looked for). The nearest
// place wins, and in a place the TIM image; within a folder the exact name,
// then the first in byte order. Points each material, and a picture held in
// the model, at what was found, so that the plug-in reads it and the .rsd
// names it as it is on disk.
std::vector<TextureFound> FindTextures(models::Model& model, const TextureSearch& search);

}  // namespace host
