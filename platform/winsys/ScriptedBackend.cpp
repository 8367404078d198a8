/*
 * Replays a queue of user actions in place of a person and records what was shown. Dialogs,
 * message boxes and save prompts draw from the front of the same queue, so the script must follow
 * the order in which they open, including boxes raised while a dialog action is still being
 * handled. The dialog loop removes whatever comes next, whereas a box or save prompt removes only
 * an action of a matching kind and otherwise takes its default.
 */
#include "platform/winsys/ScriptedBackend.h"

namespace ws {

using Kind = ScriptAction::Kind;

ScriptedBackend::ScriptedBackend(std::vector<ScriptAction> script)
    : m_script(std::make_move_iterator(script.begin()), std::make_move_iterator(script.end())) {}

bool ScriptedBackend::NextIs(std::initializer_list<Kind> kinds) const {
    if (m_script.empty()) return false;
    for (Kind kind : kinds) {
        if (m_script.front().kind == kind) return true;
    }
    return false;
}

// The queue must not be empty; callers test it first, directly or through NextIs.
ScriptAction ScriptedBackend::Take() {
    ScriptAction action = std::move(m_script.front());
    m_script.pop_front();
    return action;
}

void ScriptedBackend::RunDialogLoop(DialogWindow& window) {
    // A string cannot be built from a null pointer, so a missing caption is recorded as empty
    // text.
    m_dialogs.emplace_back(window.Template().caption == nullptr ? "" : window.Template().caption);
    while (!window.Ended()) {
        if (m_script.empty()) {
            window.Close();
            // A dialog that ignores its close box still must not hang.
            if (!window.Ended()) window.End(kIdCancel);
            return;
        }
        // The action leaves the queue before it is played, because playing it can open a box that
        // reads the next one.
        ScriptAction action = Take();
        switch (action.kind) {
            case Kind::Type:
                window.TypeText(action.text);
                break;
            case Kind::Click: {
                DialogWindow::Control* control = window.Find(action.id);
                if (control == nullptr) {
                    m_unplayed.push_back("click: no control " + std::to_string(action.id));
                } else {
                    window.Click(*control);
                }
                break;
            }
            case Kind::Enter:
                window.PressEnter();
                break;
            case Kind::Escape:
                window.PressEscape();
                break;
            case Kind::Close:
                window.Close();
                break;
            case Kind::SaveAs:
            case Kind::CancelSave:
            case Kind::Answer:
            case Kind::CloseBox:
                m_unplayed.push_back("an answer for a dialog or box that is not open");
                break;
        }
    }
}

int ScriptedBackend::ShowMessageBox(Window*, std::string_view text, std::string_view caption, unsigned type) {
    ShownBox box{std::string(caption), std::string(text), type, 0};
    // The listener sees result 0. The queue is read only afterwards, so a listener can still
    // append the answer.
    if (m_boxListener) m_boxListener(box);
    const bool yesNo = (type & kBoxButtonMask) == kBoxYesNo;
    // Closing a Yes/No box is answering No: it has no Cancel.
    box.result = yesNo ? kIdNo : kIdOk;
    if (NextIs({Kind::Answer, Kind::CloseBox})) {
        const ScriptAction action = Take();
        if (action.kind == Kind::Answer) box.result = action.answer;
    }
    m_boxes.push_back(box);
    return box.result;
}

std::optional<ManagedBackend::SaveFileAnswer> ScriptedBackend::AskSaveFileName(const SaveFileRequest&,
                                                                               const std::filesystem::path& folder,
                                                                               const std::string& name) {
    // Recorded at each asking, so a dialog that asks again after a rejected name adds another
    // entry.
    m_saveStarts.push_back((folder / name).string());
    if (!NextIs({Kind::SaveAs, Kind::CancelSave})) return std::nullopt;
    const ScriptAction action = Take();
    if (action.kind == Kind::CancelSave) return std::nullopt;
    return SaveFileAnswer{folder, action.text};
}

}  // namespace ws
