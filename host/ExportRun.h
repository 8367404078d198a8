// `kestrix export`: one export of a model file through the plug-in, with its
// dialog driven by a script of the clicks a user would make.
#pragma once

#include "models/ModelSource.h"
#include "platform/winsys/ScriptPlayer.h"
#include "plugin/ExportOptions.h"
#include "prepare/Settings.h"
#include "tim/TimSet.h"

#include <array>
#include <string>
#include <vector>

namespace host {

struct ExportRequest {
    std::string modelPath;
    std::string outputPath;  // the descriptor, typed into the dialog's file-name box
    ExportOptions options = kAllOptions;
    bool copyTims = false;      // copy the TIM images read beside the descriptor
    bool link = false;          // then link the set into a .tmd beside the descriptor
    bool quadrangles = false;   // --quads: merge the written set's pairs of triangles into quadrangles
    std::string plugInPath;     // empty: the plug-in beside the program
    bool interactive = false;   // no -o: the user works the dialog, outputPath stays empty
    bool verbose = false;       // print what was written
    prepare::Settings prepare;  // the passes before the export: --scale
    bool makeTims = false;      // make the textures' TIM images beside the descriptor first
    tim::TimSetSettings timSet;
    std::string vramMapPath;                  // with makeTims: a picture of video memory, when not empty
    std::vector<std::string> textureFolders;  // --textures: where else textures are looked for, on the road
    // --vertex-colours: the model's vertex colours read, and written into
    // the set after the export.
    models::VertexColours vertexColours = models::VertexColours::Ignored;
    // --tim: the TIM image of each distinct texture, in the order the model
    // first uses them, read and named by the .rsd in place of the one beside
    // the texture; empty: the textures' own.
    std::vector<std::string> tims;
};

// Types the output path into the file-name box (it has the focus when the
// dialog opens), clears the box of each option that is off, presses OK; the
// controls by their ids in the dialog's template.
std::vector<ws::ScriptAction> MakeDialogScript(const std::string& outputPath, ExportOptions options);

// The descriptor's path and its three companions, in the order written.
std::array<std::string, 4> OutputPaths(const std::string& outputPath);

// Runs the export; gives the exit code.
int RunExportRequest(const ExportRequest& request);

}  // namespace host
