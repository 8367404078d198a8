// A back end that plays a script of user actions against each dialog and box
// as it opens, and records every message box it shows. A dialog whose script
// runs out before it ends is closed, a box without an answer in the script is
// closed, and a save-file dialog without one is cancelled: nothing can hang.
#pragma once

#include "ManagedBackend.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ws {

struct ScriptAction {
    enum class Kind {
        Type,   // text typed into the focused control
        Click,  // the control with this id, or with this label (its text without "&")
        Enter,
        Escape,
        Close,       // the dialog's close box
        SaveAs,      // the save-file dialog: text typed as the name, then confirmed
        CancelSave,  // the save-file dialog: cancelled
        Answer,      // a message box: the button with id answer (kIdYes, kIdNo, kIdOk)
        CloseBox,    // a message box: closed
    };
    Kind kind;
    std::string text;
    int id = 0;
    int answer = 0;

    static ScriptAction Type(std::string text) { return {Kind::Type, std::move(text)}; }
    static ScriptAction ClickId(int id) { return {Kind::Click, {}, id}; }
    static ScriptAction ClickLabel(std::string label) { return {Kind::Click, std::move(label)}; }
    static ScriptAction Enter() { return {Kind::Enter, {}}; }
    static ScriptAction Escape() { return {Kind::Escape, {}}; }
    static ScriptAction Close() { return {Kind::Close, {}}; }
    static ScriptAction SaveAs(std::string name) { return {Kind::SaveAs, std::move(name)}; }
    static ScriptAction CancelSave() { return {Kind::CancelSave, {}}; }
    static ScriptAction AnswerBox(int answer) { return {Kind::Answer, {}, 0, answer}; }
    static ScriptAction CloseBox() { return {Kind::CloseBox, {}}; }
};

struct ShownBox {
    std::string caption;
    std::string text;
    unsigned type = 0;
    int result = 0;
};

class ScriptedBackend : public ManagedBackend {
public:
    explicit ScriptedBackend(std::vector<ScriptAction> script = {});

    void Append(ScriptAction action) { m_script.push_back(std::move(action)); }
    // Called as each message box is shown, before its answer is played.
    void OnBoxShown(std::function<void(const ShownBox&)> listener) { m_boxListener = std::move(listener); }

    const std::vector<ShownBox>& Boxes() const { return m_boxes; }
    // Captions of the dialogs opened, in order.
    const std::vector<std::string>& Dialogs() const { return m_dialogs; }
    // The starting folder and name of each save-file dialog, in order.
    const std::vector<std::string>& SaveDialogStarts() const { return m_saveStarts; }
    // Actions that did not fit what was open when their turn came, with why.
    const std::vector<std::string>& Unplayed() const { return m_unplayed; }
    std::size_t Remaining() const { return m_script.size(); }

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
