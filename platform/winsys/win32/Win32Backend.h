// The window-system back end for the desktop itself: dialogs are made from an
// in-memory template and run by the system's modal dialog manager, the
// save-file dialog and the message boxes are the system's own.
//
// Given a script, it also plays the user: a timer on the dialog's thread acts
// on the real windows as they open (types into the focused control, clicks
// buttons, presses keys, answers the file dialog and the boxes), and once the
// script has run out it closes whatever is still open, so nothing waits for a
// user who is not there.
#pragma once

#include "platform/winsys/Backend.h"
#include "platform/winsys/ScriptPlayer.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ws {

class Win32Backend final : public Backend, public ScriptPlayer {
public:
    // Without a script the user works the dialogs.
    Win32Backend() = default;
    explicit Win32Backend(std::vector<ScriptAction> script);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    std::intptr_t RunModalDialog(const DialogTemplate& dialog, Window* owner, DialogProc procedure,
                                 std::intptr_t parameter) override;
    void EndModalDialog(Window* window, std::intptr_t code) override;
    void SetItemText(Window* window, int id, std::string_view text) override;
    std::string GetItemText(Window* window, int id) override;
    void CheckButton(Window* window, int id, unsigned state) override;
    unsigned IsButtonChecked(Window* window, int id) override;
    void CenterWindow(Window* window, Window* owner) override;
    void SetWindowData(Window* window, std::intptr_t data) override;
    std::intptr_t GetWindowData(Window* window) override;
    int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type) override;
    bool RunSaveFileDialog(SaveFileRequest& request) override;

    std::string DialogFailure() const override { return m_dialogFailure; }

    Backend& AsBackend() override { return *this; }
    void OnBoxShown(std::function<void(const ShownBox&)> listener) override { m_boxListener = std::move(listener); }
    const std::vector<ShownBox>& Boxes() const override { return m_boxes; }
    const std::vector<std::string>& Dialogs() const override { return m_dialogs; }
    const std::vector<std::string>& Unplayed() const override { return m_unplayed; }
    std::size_t Remaining() const override { return m_script.size(); }
    // The windows the script acted on, in order, as the system shows them: a
    // dialog by its caption ("Save As"), a box as "caption: text".
    const std::vector<std::string>& Seen() const { return m_seen; }

private:
    // While a modal window of this back end is up, the timer that plays the
    // script runs; nested ones share it.
    class ScriptTimer {
    public:
        explicit ScriptTimer(Win32Backend& backend);
        ~ScriptTimer();
        ScriptTimer(const ScriptTimer&) = delete;
        ScriptTimer& operator=(const ScriptTimer&) = delete;

    private:
        Win32Backend& m_backend;
    };

    // One step of the script against the window that is up; the timer's tick.
    void PlayStep();
    friend void PlayScriptTick();

    bool m_scripted = false;
    std::deque<ScriptAction> m_script;
    unsigned m_timerDepth = 0;
    std::uintptr_t m_timer = 0;
    int m_waited = 0;  // ticks the next action has waited for its window
    Window* m_lastActedOn = nullptr;
    bool m_closeSent = false;  // the script is out and the window was asked to close
    std::vector<Window*> m_openDialogs;

    std::string m_dialogFailure;
    std::vector<ShownBox> m_boxes;
    std::vector<std::string> m_dialogs;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_unplayed;
    std::function<void(const ShownBox&)> m_boxListener;
};

}  // namespace ws
