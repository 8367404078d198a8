// What a back end that plays a script of user actions offers, on every
// platform: the script, the boxes it saw, the dialogs it opened and the
// actions that did not fit. The scripted back end runs the dialogs itself; on
// Windows the script is played on the system's own dialogs.
#pragma once

#include "platform/winsys/Backend.h"

#include <functional>
#include <string>
#include <vector>

namespace ws {

struct ScriptAction {
    enum class Kind {
        Type,   // text typed into the focused control
        Click,  // the control with this id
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
    static ScriptAction Click(int id) { return {Kind::Click, {}, id}; }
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
    int result = 0;  // the button that closed it
};

class ScriptPlayer {
public:
    virtual ~ScriptPlayer() = default;

    // The back end to install with SetBackend while the script plays.
    virtual Backend& AsBackend() = 0;
    // Called as each message box is shown, before its answer is played.
    virtual void OnBoxShown(std::function<void(const ShownBox&)> listener) = 0;
    // The boxes shown, with the button that closed each.
    virtual const std::vector<ShownBox>& Boxes() const = 0;
    // Captions of the dialogs opened, in order.
    virtual const std::vector<std::string>& Dialogs() const = 0;
    // Actions that did not fit what was open when their turn came, with why.
    virtual const std::vector<std::string>& Unplayed() const = 0;
    // Actions not played yet.
    virtual std::size_t Remaining() const = 0;
};

}  // namespace ws
