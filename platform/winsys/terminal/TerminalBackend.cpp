/*
 * Runs dialogs and message boxes as nested modal loops on one text terminal. Run pushes its
 * window's view onto a shared stack, then draws the whole stack, reads one key and dispatches it
 * to that view, until the window has ended. A dialog procedure that opens another dialog re-enters
 * Run, so the stack follows the call depth and the innermost loop is the one reading keys. The
 * terminal is taken for the first window and given back after the last is popped. Once the input
 * is lost, each running loop ends its window instead of waiting.
 */
#include "platform/winsys/terminal/TerminalBackend.h"

#include "platform/winsys/ManagedBackend.h"
#include "platform/winsys/terminal/CursesTerminal.h"
#include "platform/winsys/terminal/DialogView.h"
#include "platform/winsys/terminal/MessageBoxDialog.h"
#include "platform/winsys/terminal/SaveFileDialog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ws {

namespace {

using terminal::DialogView;

class TerminalBackend final : public ManagedBackend {
public:
    TerminalBackend(std::unique_ptr<terminal::Terminal> terminal, BoxListener onBoxShown)
        : m_terminal(std::move(terminal)), m_onBoxShown(std::move(onBoxShown)) {}
    ~TerminalBackend() override {
        // Covers a screen that Screen() opened but no OpenWindow came to close, as when building a
        // box throws in between.
        if (m_screenOpen) m_terminal->Close();
    }

    int ShowMessageBox(Window*, std::string_view text, std::string_view caption, unsigned type) override {
        if (m_onBoxShown) m_onBoxShown(caption, text);
        // The box needs the width before Run takes the screen, so Screen() may open it early here.
        // With 80 columns the box is given 78.
        const int screenWidth = Screen().first;
        terminal::MessageBoxDialog box(text, caption, type, screenWidth - 2);
        DialogWindow window(box.Template(), &terminal::MessageBoxDialog::Procedure, static_cast<std::intptr_t>(type));
        window.Open();
        // Run tests Ended() before it draws, so a window that has already ended returns its code
        // without reading a key.
        Run(window, nullptr);
        return static_cast<int>(window.EndCode());
    }

protected:
    void RunDialogLoop(DialogWindow& window) override { Run(window, nullptr); }

    std::optional<SaveFileAnswer> AskSaveFileName(const SaveFileRequest& request, const std::filesystem::path& folder,
                                                  const std::string& name) override {
        terminal::SaveFileDialog dialog(request, folder, name);
        // The procedure gets the dialog object's address as its parameter, and Run gets the same
        // object as its extension, so the object has to outlive the loop; both are locals of this
        // call.
        DialogWindow window(dialog.Template(), &terminal::SaveFileDialog::Procedure,
                            reinterpret_cast<std::intptr_t>(&dialog));
        window.Open();
        Run(window, &dialog);
        // Any other code counts as no answer, including the kIdCancel that Run forces when the
        // input is lost.
        if (window.EndCode() != kIdOk) return std::nullopt;
        return SaveFileAnswer{dialog.Folder(), dialog.Name()};
    }

private:
    // The screen is taken while any dialog or box is open, and given back
    // when the last one closes, also when a dialog procedure throws.
    class OpenWindow {
    public:
        OpenWindow(TerminalBackend& backend, DialogView& view) : m_backend(backend) {
            // The flag is set only after Open() returns and the view is pushed last, so a throwing
            // Open() leaves both as they were. After Screen() the flag is already true and only
            // the push happens.
            if (backend.m_stack.empty() && !backend.m_screenOpen) {
                backend.m_terminal->Open();
                backend.m_screenOpen = true;
            }
            backend.m_stack.push_back(&view);
        }
        ~OpenWindow() {
            // Runs nest strictly, so the view leaving is the last one pushed. With two windows
            // open, the first pop leaves one and keeps the screen; the second empties the stack
            // and closes it.
            m_backend.m_stack.pop_back();
            if (m_backend.m_stack.empty() && m_backend.m_screenOpen) {
                m_backend.m_terminal->Close();
                m_backend.m_screenOpen = false;
            }
        }
        OpenWindow(const OpenWindow&) = delete;
        OpenWindow& operator=(const OpenWindow&) = delete;

    private:
        TerminalBackend& m_backend;
    };

    // Leaves the screen open on return; the OpenWindow that follows finds m_screenOpen set, does
    // not open again, and closes it with the last window.
    std::pair<int, int> Screen() {
        if (!m_screenOpen) {
            // The size is only known once the screen is ours.
            m_terminal->Open();
            m_screenOpen = true;
        }
        return m_terminal->Size();
    }

    void Run(DialogWindow& window, terminal::DialogExtension* extension) {
        DialogView view(window, extension);
        // Declared after view so that it is destroyed first: the pointer leaves m_stack before the
        // view it points to is gone.
        OpenWindow open(*this, view);
        while (!window.Ended()) {
            if (m_inputLost) {
                // Without a user left to answer, every window ends as closed.
                window.Close();
                // Close() may leave the window running, so it is ended outright; callers read
                // EndCode() right after Run.
                if (!window.Ended()) window.End(kIdCancel);
                break;
            }
            const bool fits = Redraw();
            const terminal::Key key = m_terminal->ReadKey();
            if (key.kind == terminal::Key::Kind::Lost) {
                // The next pass takes the lost-input branch above. As the flag is not cleared,
                // outer loops end the same way when control returns to them.
                m_inputLost = true;
                continue;
            }
            // Keys for a dialog the user cannot see do nothing, but for those
            // that leave it.
            using Kind = terminal::Key::Kind;
            if (fits || key.kind == Kind::Escape || key.kind == Kind::Close) terminal::DispatchKey(view, key);
        }
    }

    // Draws the open windows, or, on a screen too small for one of them, says
    // how large it must be; false then.
    bool Redraw() {
        const auto [width, height] = m_terminal->Size();
        terminal::Canvas canvas(width, height);
        int neededWidth = 0, neededHeight = 0;
        // Windows lie over each other, so width and height are maximised separately: frames of 60
        // x 10 and 40 x 20 need a screen of 60 x 20.
        for (DialogView* view : m_stack) {
            neededWidth = std::max(neededWidth, view->Frame().width);
            neededHeight = std::max(neededHeight, view->Frame().height);
        }
        if (neededWidth > width || neededHeight > height) {
            DrawTooSmall(canvas, neededWidth, neededHeight);
            m_terminal->Show(canvas, std::nullopt);
            return false;
        }
        // Bottom to top, so later windows cover earlier ones; only the last is drawn with the flag
        // true. Placing again each time follows a terminal that has changed size.
        for (std::size_t i = 0; i < m_stack.size(); ++i) {
            m_stack[i]->Place(width, height);
            m_stack[i]->Draw(canvas, i + 1 == m_stack.size());
        }
        m_terminal->Show(canvas, m_stack.empty() ? std::nullopt : m_stack.back()->Caret());
        return true;
    }

    // The words wrapped to the screen's width, from its top left; a size
    // stays on one line.
    static void DrawTooSmall(terminal::Canvas& canvas, int neededWidth, int neededHeight) {
        const auto size = [](int width, int height) { return std::to_string(width) + " x " + std::to_string(height); };
        const std::string pieces[] = {"The",
                                      "terminal",
                                      "is",
                                      "too",
                                      "small",
                                      "for",
                                      "the",
                                      "dialog:",
                                      "it",
                                      "needs",
                                      size(neededWidth, neededHeight),
                                      "characters,",
                                      "and",
                                      "has",
                                      size(canvas.Width(), canvas.Height()) + ".",
                                      "Enlarge",
                                      "it,",
                                      "or",
                                      "press",
                                      "Escape",
                                      "to",
                                      "cancel."};
        int row = 0;
        std::string line;
        for (const std::string& piece : pieces) {
            // At 20 columns "The terminal is too" takes 19; adding " small" would make 25, so the
            // row is written and "small" starts the next. The empty test keeps a piece wider than
            // the screen from leaving a blank row before it.
            if (!line.empty() && static_cast<int>(line.size() + 1 + piece.size()) > canvas.Width()) {
                canvas.Text(0, row++, line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + piece;
        }
        // The loop writes a row only when the next piece does not fit, so the last one is still
        // pending here.
        canvas.Text(0, row, line);
    }

    std::unique_ptr<terminal::Terminal> m_terminal;
    BoxListener m_onBoxShown;
    // Not owned: each points to a view local to a Run still on the call stack, outermost first.
    std::vector<DialogView*> m_stack;
    bool m_screenOpen = false;
    bool m_inputLost = false;
};

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(BoxListener onBoxShown) {
    return MakeTerminalBackend(std::make_unique<terminal::CursesTerminal>(), std::move(onBoxShown));
}

std::unique_ptr<Backend> MakeTerminalBackend(std::unique_ptr<terminal::Terminal> terminal, BoxListener onBoxShown) {
    return std::make_unique<TerminalBackend>(std::move(terminal), std::move(onBoxShown));
}

}  // namespace ws

ws::Backend* MakeTerminalBackendForProgram(const ws::BoxListener* onBoxShown) {
    // The listener is copied, so the caller's may go once this returns; null gives an empty one,
    // which ShowMessageBox tests before calling.
    return ws::MakeTerminalBackend(onBoxShown != nullptr ? *onBoxShown : ws::BoxListener()).release();
}
