// A back end that plays a script of user actions against each dialog and box
// as it opens, and records every message box it shows. A dialog whose script
// runs out before it ends is closed, a box without an answer in the script is
// closed, and a save-file dialog without one is cancelled: nothing can hang.
#pragma once

#include "platform/winsys/ManagedBackend.h"
#include "platform/winsys/ScriptPlayer.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ws {

class ScriptedBackend final : public ManagedBackend, public ScriptPlayer {
public:
    explicit ScriptedBackend(std::vector<ScriptAction> script = {});

    void Append(ScriptAction action) { m_script.push_back(std::move(action)); }
    // The starting folder and name of each save-file dialog, in order.
    const std::vector<std::string>& SaveDialogStarts() const { return m_saveStarts; }

    Backend& AsBackend() override { return *this; }
    void OnBoxShown(std::function<void(const ShownBox&)> listener) override { m_boxListener = std::move(listener); }
    const std::vector<ShownBox>& Boxes() const override { return m_boxes; }
    const std::vector<std::string>& Dialogs() const override { return m_dialogs; }
    const std::vector<std::string>& Unplayed() const override { return m_unplayed; }
    std::size_t Remaining() const override { return m_script.size(); }

    int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type) override;

protected:
    void RunDialogLoop(DialogWindow& window) override;
    std::optional<SaveFileAnswer> AskSaveFileName(const SaveFileRequest& request, const std::filesystem::path& folder,
                                                  const std::string& name) override;

private:
    bool NextIs(std::initializer_list<ScriptAction::Kind> kinds) const;
    ScriptAction Take();

    std::deque<ScriptAction> m_script;
    std::vector<ShownBox> m_boxes;
    std::vector<std::string> m_dialogs;
    std::vector<std::string> m_saveStarts;
    std::vector<std::string> m_unplayed;
    std::function<void(const ShownBox&)> m_boxListener;
};

}  // namespace ws
