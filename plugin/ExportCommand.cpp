// The export command: one export from the model check to the last closed file.
#include "plugin/ExportCommand.h"

#include "dialog/ExportOptionsDlg.h"
#include "plugin/ExportMessages.h"
#include "plugin/FormattedFiles.h"
#include "plugin/PathNames.h"
#include "rsd/GrpFile.h"
#include "rsd/MatFile.h"
#include "rsd/PlyFile.h"
#include "rsd/RsdFile.h"
#include "rsd/TimProbe.h"

namespace {

void ShowTextureError(const char* text) {
    ws::ShowMessageBox(nullptr, text, kTextureErrorCaption, MB_OK | MB_ICONERROR);
}

// The descriptor, then its companions, one file after the other; the first
// that cannot be written ends the export, the earlier ones stay.
bool WriteFiles(std::string& path, const std::string& fileTitle, ExportOptions options, const TextureTable& table,
                msModel* model) {
    FormattedFiles files({[&](TextBuffer& out) { WriteRsdText(out, fileTitle.c_str(), options, table); },
                          [&](TextBuffer& out) { WritePlyText(out, model, options); },
                          [&](TextBuffer& out) { WriteMatText(out, model, options, table); },
                          [&](TextBuffer& out) { WriteGrpText(out, model, options); }});
    if (!files.Write(path)) return false;
    MakeCompanionPath(path, "ply");
    if (!files.Write(path)) return false;
    MakeCompanionPath(path, "mat");
    if (!files.Write(path)) return false;
    MakeCompanionPath(path, "grp");
    return files.Write(path);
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

    if (!WriteFiles(path, fileTitle, options, table, model)) return -1;

    // A complete export ends the model, as the host expects.
    msModel_Destroy(model);
    return 0;
}

void MakeCompanionPath(std::string& path, const char* ext) {
    path = ReplaceExtension(path, ext);
}
