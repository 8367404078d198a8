// The export command: one export from the model check to the last closed file.
#include "ExportCommand.h"

#include "ExportMessages.h"
#include "ExportOptionsDlg.h"
#include "GrpFile.h"
#include "MatFile.h"
#include "PathNames.h"
#include "PlyFile.h"
#include "RsdFile.h"
#include "TimProbe.h"

#include <cstdio>
#include <functional>

namespace {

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

}  // namespace

int RunExportCommand(msModel* model) {
    // A model with neither meshes nor materials has nothing to export.
    if (msModel_GetMeshCount(model) == 0 && msModel_GetMaterialCount(model) == 0) {
        AfxMessageBox(kEmptyModelText, MB_OK, 0);
        return -1;
    }

    // The user names the file and sets the options; leaving the dialog, or
    // OK without a name, exports nothing.
    TextureTable table;
    CExportOptionsDlg dialog(nullptr);
    if (dialog.DoModal() != IDOK) return 0;
    std::string path = dialog.GetPath().Str();
    if (path.empty()) return 0;
    if (HasCompanionExtension(path)) return -1;  // it would be written over
    const std::string fileTitle = dialog.GetFileTitle().Str();
    const ExportOptions options = dialog.GetOptions();

    // Every texture's TIM image must be there before anything is written.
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

    // The descriptor, then its companions, one file after the other; the
    // first that cannot be written ends the export, the earlier ones stay.
    if (!WriteFile(path, [&](std::FILE* s) { WriteRsdFile(s, fileTitle.c_str(), options, table); })) return -1;
    MakeCompanionPath(path, "ply");
    if (!WriteFile(path, [&](std::FILE* s) { WritePlyFile(s, model, options); })) return -1;
    MakeCompanionPath(path, "mat");
    if (!WriteFile(path, [&](std::FILE* s) { WriteMatFile(s, model, options, table); })) return -1;
    MakeCompanionPath(path, "grp");
    if (!WriteFile(path, [&](std::FILE* s) { WriteGrpFile(s, model, options); })) return -1;

    // A complete export ends the model, as the host expects.
    msModel_Destroy(model);
    return 0;
}

void MakeCompanionPath(std::string& path, const char* ext) {
    path = ReplaceExtension(path, ext);
}
