// What the host concludes of an export from what it observes: the plug-in's
// own export, run on a back end that plays the user's part.
#include "host/ExportDiagnosis.h"
#include "host/ExportRun.h"
#include "platform/winsys/ScriptedBackend.h"
#include "tests/support/ExportHarness.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;

// One triangle whose material is textured with wood.bmp in dir.
host::ModelDescription TexturedTriangle(const TempDir& dir) {
    host::MaterialDescription material;
    material.name = "Wood";
    material.diffuseTexture = dir / "wood.bmp";
    return {{testing_support::TriangleMesh()}, {material}};
}

// The plug-in's export of the model under diagnosis, on the back end shown.
int ExportUnder(host::ExportDiagnosis& diagnosis, msModel* model) {
    ws::SetBackend(&diagnosis);
    const int result = testing_support::PlugIn().RunExport(model);
    ws::SetBackend(nullptr);
    return result;
}

// The image is named as it stood when the box came up: here the user makes
// it while the box is up, before the export returns.
TEST(ExportDiagnosis, NamesTheImageMissingWhenTheBoxCameUp) {
    TempDir dir;
    host::ModelPointer model = testing_support::MakeModel(TexturedTriangle(dir));
    ws::ScriptedBackend shown(host::MakeDialogScript(dir / "out.rsd", OPT_TEXTURES | OPT_MAINTAIN_GROUPS));
    shown.OnBoxShown([&](const ws::ShownBox&) { testing_support::WriteFile(dir.path() / "wood.tim", "made late"); });
    host::ExportDiagnosis diagnosis(host::GetHandle(*model), shown);

    const int result = ExportUnder(diagnosis, host::GetHandle(*model));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(diagnosis.Describe("ship.ms3d", result, host::IsDestroyed(*model)),
              dir / "wood.tim" + ": TIM image of texture " + dir / "wood.bmp" + " not found; no file written");
    EXPECT_EQ(diagnosis.PathTaken(), dir / "out.rsd");
    EXPECT_EQ(diagnosis.OptionsTaken(), OPT_TEXTURES | OPT_MAINTAIN_GROUPS);
}

TEST(ExportDiagnosis, TellsHowTheDialogEnded) {
    TempDir dir;
    const struct {
        std::vector<ws::ScriptAction> script;
        const char* description;
    } cases[] = {
        {{ws::ScriptAction::Click(ws::kIdOk)}, "ship.ms3d: no file name given; no file written"},
        {{ws::ScriptAction::Type("out.rsd"), ws::ScriptAction::Escape()},
         "ship.ms3d: the export was cancelled; no file written"},
    };
    for (const auto& c : cases) {
        host::ModelPointer model = testing_support::MakeModel(TexturedTriangle(dir));
        ws::ScriptedBackend shown(c.script);
        host::ExportDiagnosis diagnosis(host::GetHandle(*model), shown);
        const int result = ExportUnder(diagnosis, host::GetHandle(*model));
        EXPECT_EQ(diagnosis.Describe("ship.ms3d", result, host::IsDestroyed(*model)), c.description);
    }
}

// A window system that cannot make the dialog's window, and says why.
class NoDisplay final : public ws::Backend {
public:
    std::intptr_t RunModalDialog(const ws::DialogTemplate&, ws::Window*, ws::DialogProc, std::intptr_t) override {
        return -1;
    }
    void EndModalDialog(ws::Window*, std::intptr_t) override {}
    void SetItemText(ws::Window*, int, std::string_view) override {}
    std::string GetItemText(ws::Window*, int) override { return {}; }
    void CheckButton(ws::Window*, int, unsigned) override {}
    unsigned IsButtonChecked(ws::Window*, int) override { return 0; }
    void CenterWindow(ws::Window*, ws::Window*) override {}
    void SetWindowData(ws::Window*, std::intptr_t) override {}
    std::intptr_t GetWindowData(ws::Window*) override { return 0; }
    int ShowMessageBox(ws::Window*, std::string_view, std::string_view, unsigned) override { return ws::kIdOk; }
    bool RunSaveFileDialog(ws::SaveFileRequest&) override { return false; }
    std::string DialogFailure() const override { return "no display"; }
};

TEST(ExportDiagnosis, SaysWhyTheDialogCouldNotBeShown) {
    TempDir dir;
    host::ModelPointer model = testing_support::MakeModel(TexturedTriangle(dir));
    NoDisplay shown;
    host::ExportDiagnosis diagnosis(host::GetHandle(*model), shown);
    const int result = ExportUnder(diagnosis, host::GetHandle(*model));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(diagnosis.Describe("ship.ms3d", result, host::IsDestroyed(*model)),
              "ship.ms3d: the export dialog cannot be shown: no display");
}

}  // namespace
