// The export command: one export from the model check to the last closed file.
#include "ExportCommand.h"

#include "ExportOptionsDlg.h"
#include "ExportPlugIn.h"
#include "GrpFile.h"
#include "MatFile.h"
#include "PathNames.h"
#include "PlugInApp.h"
#include "PlyFile.h"
#include "RsdFile.h"
#include "TimProbe.h"

#include <cstdio>
#include <functional>

namespace {

constexpr char kEmptyModelText[] = "The model is empty!  Nothing exported!";
constexpr char kTextureErrorCaption[] = "Texture Error";
constexpr char kMissingTextureText[] =
    "Process aborted: Texture file was not found. Check\n"
    "that the texture exists in .TIM format and that the\n"
    "file has the same name as in the material properties panel.";
constexpr char kTooManyTexturesText[] = "Process aborted: The model uses more than 8 different textures.";

void ShowTextureError(const char* text) {
    ws::ShowMessageBox(nullptr, text, kTextureErrorCaption, MB_OK | MB_ICONERROR);
}

// Opens path for writing in text mode, has the writer fill it and closes it.
// A file that cannot be opened, or fails while being written or closed, has
// not been written.
bool WriteFile(const std::string& path, const std::function<void(std::FILE*)>& writer) {
    std::FILE* stream = std::fopen(path.c_str(), "wt");
    if (stream == nullptr) return false;
    writer(stream);
    const bool written = std::ferror(stream) == 0;
    return std::fclose(stream) == 0 && written;
}

int Export(msModel* model) {
    // Stage 3.
    if (msModel_GetMeshCount(model) == 0 && msModel_GetMaterialCount(model) == 0) {
        AfxMessageBox(kEmptyModelText, MB_OK, 0);
        return -1;
    }

    // Stages 4 to 6.
    TextureTable table;
    CExportOptionsDlg dialog(nullptr);
    if (dialog.DoModal() != IDOK) return 0;
    std::string path = dialog.GetPath().Str();
    if (path.empty()) return 0;
    if (HasCompanionExtension(path)) return -1;  // it would be written over
    const std::string fileTitle = dialog.GetFileTitle().Str();
    const ExportOptions options = dialog.GetOptions();

    // Stage 7: every texture's image must be there before anything is written.
    if ((options & OPT_TEXTURES) != 0) {
        if (GatherTextures(model, table) == GatherResult::TooManyTextures) {
            ShowTextureError(kTooManyTexturesText);
            return -1;
        }
        for (int i = 0; i < table.count; ++i) {
            if (!ProbeTimFile(table.slots[static_cast<std::size_t>(i)])) {
                ShowTextureError(kMissingTextureText);
                return -1;
            }
        }
    }

    // Stages 8 to 11, one file after the other.
    if (!WriteFile(path, [&](std::FILE* s) { WriteRsdFile(s, fileTitle.c_str(), options, table); })) return -1;
    MakeCompanionPath(path, "ply");
    if (!WriteFile(path, [&](std::FILE* s) { WritePlyFile(s, model, options); })) return -1;
    MakeCompanionPath(path, "mat");
    if (!WriteFile(path, [&](std::FILE* s) { WriteMatFile(s, model, options, table); })) return -1;
    MakeCompanionPath(path, "grp");
    if (!WriteFile(path, [&](std::FILE* s) { WriteGrpFile(s, model, options); })) return -1;

    // Stage 12.
    msModel_Destroy(model);
    return 0;
}

}  // namespace

void MakeCompanionPath(std::string& path, const char* ext) {
    path = ReplaceExtension(path, ext);
}

int CExportPlugIn::RunExport(msModel* model) {
    if (model == nullptr) return -1;
    // Resources (the dialog, the strings) come from this module while it runs.
    AFX_MAINTAIN_STATE2 moduleState(PlugInModuleState());
    try {
        return Export(model);
    } catch (...) {
        // Nothing may leave the plug-in towards the host.
        return -1;
    }
}
