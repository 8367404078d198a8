#include "platform/winsys/terminal/CursesTerminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <poll.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace ws::terminal {

namespace {

// One ncurses screen serves the whole process; endwin between dialogs gives
// the terminal back, and the next refresh takes it again.
SCREEN* g_screen = nullptr;

// What the signal handler needs to restore the terminal with only
// async-signal-safe calls: the terminal's modes from before, and the
// sequences that leave the full-screen mode, computed while it is set up.
struct termios g_savedModes;
bool g_haveSavedModes = false;

struct Sequence {
    char bytes[256];
    std::size_t length = 0;

    void Append(const char* sequence) {
        if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) return;
        const std::size_t more = std::strlen(sequence);
        if (length + more >= sizeof bytes) return;
        std::memcpy(bytes + length, sequence, more);
        length += more;
    }
    void Write() const {
        // Nothing to do on a failed write: the terminal is gone.
        if (length > 0) [[maybe_unused]]
            const ssize_t written = write(STDOUT_FILENO, bytes, length);
    }
};
Sequence g_leave;  // out of the full-screen mode
volatile std::sig_atomic_t g_resumed = 0;

// Ctrl+Z stops the process: the terminal is given back meanwhile and taken
// again when the process goes on. Handled here, not by ncurses, whose own
// handler would take the terminal back even between two dialogs.
constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTSTP};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
bool g_installed[sizeof kSignals / sizeof kSignals[0]];

void OnSignal(int signal);

struct sigaction HandlerAction() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    return action;
}

void OnSignal(int signal) {
    const int savedErrno = errno;
    g_leave.Write();
    if (g_haveSavedModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &g_savedModes);
    if (signal == SIGTSTP) {
        // Stops here, with the default action, until continued.
        struct sigaction stop;
        std::memset(&stop, 0, sizeof stop);
        stop.sa_handler = SIG_DFL;
        sigaction(SIGTSTP, &stop, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(SIGTSTP);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        const struct sigaction again = HandlerAction();
        sigaction(SIGTSTP, &again, nullptr);
        // Continued: the key loop takes the terminal again, through ncurses.
        g_resumed = 1;
        errno = savedErrno;
        return;
    }
    // The previous disposition takes the signal again once this returns.
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (kSignals[i] == signal && g_installed[i]) sigaction(signal, &g_previous[i], nullptr);
    }
    raise(signal);
}

void InstallSignalHandlers() {
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        struct sigaction current;
        g_installed[i] = false;
        if (sigaction(kSignals[i], nullptr, &current) != 0) continue;
        // A signal that the process ignores stays ignored.
        if (current.sa_handler == SIG_IGN) continue;
        const struct sigaction action = HandlerAction();
        if (sigaction(kSignals[i], &action, &g_previous[i]) == 0) g_installed[i] = true;
    }
}

void RemoveSignalHandlers() {
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (g_installed[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
}

attr_t AttributesOf(unsigned attributes) {
    attr_t out = A_NORMAL;
    if ((attributes & kAttributeBold) != 0) out |= A_BOLD;
    if ((attributes & kAttributeUnderline) != 0) out |= A_UNDERLINE;
    if ((attributes & kAttributeReverse) != 0) out |= A_REVERSE;
    return out;
}

const cchar_t* LinePiece(char32_t character) {
    switch (character) {
        case kLineHorizontal:
            return WACS_HLINE;
        case kLineVertical:
            return WACS_VLINE;
        case kCornerTopLeft:
            return WACS_ULCORNER;
        case kCornerTopRight:
            return WACS_URCORNER;
        case kCornerBottomLeft:
            return WACS_LLCORNER;
        case kCornerBottomRight:
            return WACS_LRCORNER;
        default:
            return nullptr;
    }
}

bool InputHasEnded() {
    struct pollfd input {
        STDIN_FILENO, POLLIN, 0
    };
    return poll(&input, 1, 0) < 0 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

Key Plain(Key::Kind kind) {
    return Key{kind, 0, 0, 0};
}

// Alt+F4 as xterm-like terminals report it: F4 with the Alt modifier.
constexpr int kAltF4 = KEY_F(52);

}  // namespace

CursesTerminal::~CursesTerminal() {
    if (m_open) Close();
    if (g_screen != nullptr) {
        delscreen(g_screen);
        g_screen = nullptr;
    }
}

void CursesTerminal::Open() {
    if (m_open) return;
    // Only the character type follows the user's locale, for UTF-8 output;
    // numbers in the output files must keep the C locale's form.
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    m_savedLocale = locale == nullptr ? "C" : locale;
    std::setlocale(LC_CTYPE, "");

    g_haveSavedModes = tcgetattr(STDIN_FILENO, &g_savedModes) == 0;
    InstallSignalHandlers();
    if (m_lost) {
        // The terminal could not be used, or its input has ended.
    } else if (g_screen == nullptr) {
        // Escape alone is distinguished from the start of a key's sequence by a pause;
        // the user's ESCDELAY, if set, is ncurses's own to take.
        if (std::getenv("ESCDELAY") == nullptr) set_escdelay(100);
        g_screen = newterm(nullptr, stdout, stdin);
        if (g_screen == nullptr) {
            const char* type = std::getenv("TERM");
            std::fprintf(stderr, "cannot show the dialog: the terminal type \"%s\" is not known\n",
                         type == nullptr ? "" : type);
            m_lost = true;
        } else {
            set_term(g_screen);
            cbreak();
            noecho();
            nonl();
            intrflush(stdscr, FALSE);
            keypad(stdscr, TRUE);
            mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED, nullptr);
        }
    } else {
        refresh();
    }
    g_leave = {};
    if (g_screen != nullptr) {
        g_leave.Append(tigetstr("sgr0"));
        g_leave.Append(tigetstr("cnorm"));
        g_leave.Append(tigetstr("rmkx"));
        const char* mouse = tigetstr("XM");
        if (mouse != nullptr && mouse != reinterpret_cast<const char*>(-1)) {
            g_leave.Append(tiparm(mouse, 0));
        } else if (tigetstr("kmous") != nullptr && tigetstr("kmous") != reinterpret_cast<const char*>(-1)) {
            g_leave.Append("\033[?1000l");
        }
        g_leave.Append(tigetstr("rmcup"));
    }
    m_open = true;
}

void CursesTerminal::Close() {
    if (!m_open) return;
    if (g_screen != nullptr) endwin();
    RemoveSignalHandlers();
    std::setlocale(LC_CTYPE, m_savedLocale.c_str());
    m_open = false;
}

std::pair<int, int> CursesTerminal::Size() {
    if (g_screen == nullptr) return {80, 24};
    return {getmaxx(stdscr), getmaxy(stdscr)};
}

void CursesTerminal::Show(const Canvas& canvas, std::optional<std::pair<int, int>> caret) {
    if (g_screen == nullptr) return;
    erase();
    const int width = std::min(canvas.Width(), getmaxx(stdscr));
    const int height = std::min(canvas.Height(), getmaxy(stdscr));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const Cell& cell = canvas.At(column, row);
            const attr_t attributes = AttributesOf(cell.attributes);
            if (const cchar_t* piece = LinePiece(cell.character)) {
                cchar_t drawn = *piece;
                drawn.attr |= attributes;
                mvadd_wch(row, column, &drawn);
                continue;
            }
            wchar_t text[2] = {static_cast<wchar_t>(cell.character), L'\0'};
            cchar_t drawn;
            setcchar(&drawn, text, attributes, 0, nullptr);
            // The bottom right cell cannot be written without scrolling on
            // some terminals; ncurses reports that, and it does no harm.
            mvadd_wch(row, column, &drawn);
        }
    }
    if (caret && caret->first < getmaxx(stdscr) && caret->second < getmaxy(stdscr)) {
        curs_set(1);
        move(caret->second, caret->first);
    } else {
        curs_set(0);
    }
    refresh();
}

namespace {

// A key that ncurses reports by its code: the arrows and the editing keys,
// a resize, a mouse click; nothing for a key the dialogs do not use.
std::optional<Key> FunctionKey(wint_t code) {
    switch (code) {
        case KEY_LEFT:
            return Plain(Key::Kind::Left);
        case KEY_RIGHT:
            return Plain(Key::Kind::Right);
        case KEY_UP:
            return Plain(Key::Kind::Up);
        case KEY_DOWN:
            return Plain(Key::Kind::Down);
        case KEY_HOME:
            return Plain(Key::Kind::Home);
        case KEY_END:
            return Plain(Key::Kind::End);
        case KEY_PPAGE:
            return Plain(Key::Kind::PageUp);
        case KEY_NPAGE:
            return Plain(Key::Kind::PageDown);
        case KEY_BACKSPACE:
            return Plain(Key::Kind::Backspace);
        case KEY_DC:
            return Plain(Key::Kind::Delete);
        case KEY_BTAB:
            return Plain(Key::Kind::BackTab);
        case KEY_ENTER:
            return Plain(Key::Kind::Enter);
        case KEY_RESIZE:
            return Plain(Key::Kind::Resize);
        case kAltF4:
            return Plain(Key::Kind::Close);
        case KEY_MOUSE: {
            MEVENT event;
            if (getmouse(&event) != OK) return std::nullopt;
            if ((event.bstate & BUTTON1_DOUBLE_CLICKED) != 0) return Key{Key::Kind::DoubleClick, 0, event.x, event.y};
            if ((event.bstate & BUTTON1_CLICKED) != 0) return Key{Key::Kind::Click, 0, event.x, event.y};
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// After Escape: Escape alone, or Alt held with the key that follows at once.
std::optional<Key> KeyAfterEscape() {
    nodelay(stdscr, TRUE);
    wint_t next = 0;
    const int result = get_wch(&next);
    nodelay(stdscr, FALSE);
    if (result == ERR) return Plain(Key::Kind::Escape);
    if (result == KEY_CODE_YES) {
        if (next == KEY_F(4) || next == kAltF4) return Plain(Key::Kind::Close);
        return std::nullopt;
    }
    if (next < 0x20 || next == 0x7F) return std::nullopt;
    return Key{Key::Kind::Alt, static_cast<char32_t>(next), 0, 0};
}

// A character the terminal sends: the control characters the dialogs use,
// or one to type; nothing for other control characters.
std::optional<Key> CharacterKey(wint_t character) {
    switch (character) {
        case L'\t':
            return Plain(Key::Kind::Tab);
        case L'\r':
        case L'\n':
            return Plain(Key::Kind::Enter);
        case 0x7F:
        case 0x08:
            return Plain(Key::Kind::Backspace);
        case 0x17:  // Ctrl+W closes the window
            return Plain(Key::Kind::Close);
        case 0x1B:
            return KeyAfterEscape();
        default:
            if (character < 0x20 || character == 0x7F) return std::nullopt;
            return Key{Key::Kind::Character, static_cast<char32_t>(character), 0, 0};
    }
}

}  // namespace

Key CursesTerminal::ReadKey() {
    if (m_lost || g_screen == nullptr) return Plain(Key::Kind::Lost);
    for (;;) {
        if (g_resumed != 0) {
            // Back from a stop: ncurses's own way back into the full-screen
            // mode, which redraws the whole screen at the next refresh.
            g_resumed = 0;
            endwin();
            return Plain(Key::Kind::Resize);
        }
        wint_t value = 0;
        errno = 0;
        const int result = get_wch(&value);
        if (result == ERR) {
            // A read interrupted by a signal gives ERR, now or at the next
            // read; only a terminal that has hung up (or ERR after ERR, so
            // that nothing spins) means the input has ended.
            if ((errno == EINTR || g_resumed != 0 || !InputHasEnded()) && ++m_errors < 100) continue;
            m_lost = true;
            return Plain(Key::Kind::Lost);
        }
        m_errors = 0;
        const std::optional<Key> key = result == KEY_CODE_YES ? FunctionKey(value) : CharacterKey(value);
        if (key) return *key;
    }
}

}  // namespace ws::terminal
