#!/usr/bin/env bash
# The real program's export dialog in a terminal: kestrix runs in tmux on an
# 80 x 24 screen, the keys come from send-keys, the screen from capture-pane.
# Usage: InteractiveExport.sh KESTRIX SAMPLES EXPECTED_SCREEN
set -u

KESTRIX=$(realpath "$1")
SAMPLES=$(realpath "$2")
EXPECTED_SCREEN=$(realpath "$3")

if ! command -v tmux >/dev/null; then
    echo "tmux is needed for these tests (Debian package tmux)" >&2
    exit 1
fi

WORK=$(mktemp -d)
SOCKET="$WORK/tmux.socket"
trap 'tmux -S "$SOCKET" kill-server >/dev/null 2>&1; rm -rf "$WORK"' EXIT
printf 'set -g remain-on-exit on\nset -g status off\n' >"$WORK/tmux.conf"

passed=0
failed=0
current=""

T() { tmux -S "$SOCKET" "$@"; }

# Ends the tmux server of the last case and moves on to a socket of its own
# for the next: a server that is still going away refuses new sessions.
servers=0
next_server() {
    T kill-server >/dev/null 2>&1
    servers=$((servers + 1))
    SOCKET="$WORK/tmux.$servers.socket"
}

fail() {
    echo "FAIL: $current: $*" >&2
    echo "--- screen:" >&2
    T capture-pane -p >&2 2>/dev/null
    echo "--- stderr:" >&2
    cat "$WORK/stderr" >&2 2>/dev/null
    failed=$((failed + 1))
    current=""
}

# A fresh folder with the sample model; with "textures" its TIM images too.
model_folder() {
    local folder="$WORK/$1"
    mkdir -p "$folder"
    cp "$SAMPLES/ship.ms3d" "$folder/"
    if [ "${2:-}" = textures ]; then cp "$SAMPLES"/*.tim "$folder/"; fi
    echo "$folder"
}

# Runs kestrix export MODEL in FOLDER in a new tmux session; its exit code
# goes to $WORK/rc, its error stream to $WORK/stderr.
start() {
    current=$1
    local folder=$2
    shift 2
    next_server
    rm -f "$WORK/rc" "$WORK/stderr"
    T -f "$WORK/tmux.conf" new-session -d -x 80 -y 24 -c "$folder" \
        "env TERM=tmux-256color LANG=C.UTF-8 '$KESTRIX' export $* 2>'$WORK/stderr'; echo \$? >'$WORK/rc'"
    wait_for "PlayStation Kestrix by Pellory"
}

# Waits until the screen shows the text; up to thirty seconds, for slow
# machines and sanitized builds.
wait_for() {
    [ -n "$current" ] || return 1
    local i
    for i in $(seq 300); do
        if T capture-pane -p | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    fail "the screen never showed: $1"
    return 1
}

# Waits for the program to end and checks its exit code.
wait_exit() {
    [ -n "$current" ] || return 1
    local i
    for i in $(seq 300); do
        if [ -s "$WORK/rc" ]; then break; fi
        sleep 0.1
    done
    if [ ! -s "$WORK/rc" ]; then
        fail "the program did not end"
        return 1
    fi
    if [ "$(cat "$WORK/rc")" != "$1" ]; then
        fail "exit code $(cat "$WORK/rc"), expected $1"
        return 1
    fi
    # The terminal is given back: the full-screen mode has been left.
    if T capture-pane -p | grep -qF "PlayStation Kestrix by Pellory"; then
        fail "the dialog is still on the screen after the program ended"
        return 1
    fi
}

keys() { [ -n "$current" ] && T send-keys "$@"; }
type_text() { [ -n "$current" ] && T send-keys -l "$1"; }

pass() {
    [ -n "$current" ] || return 0
    echo "ok: $current"
    passed=$((passed + 1))
    current=""
}

check() {
    [ -n "$current" ] || return 1
    if ! eval "$1"; then
        fail "${2:-$1}"
        return 1
    fi
}

same_file_set() {
    local a=$1 b=$2 extension
    for extension in rsd ply mat grp; do
        cmp -s "$a.$extension" "$b.$extension" || return 1
    done
}

# 1. The dialog as it opens, compared whole.
folder=$(model_folder shown textures)
start "the dialog drawn from its template" "$folder" ship.ms3d
T capture-pane -p >"$WORK/screen.txt"
if [ -n "$current" ] && ! diff -u "$EXPECTED_SCREEN" "$WORK/screen.txt" >&2; then fail "the screen differs"; fi
keys Escape
wait_exit 1 && pass

# 2. A typed path, Colours cleared, Enter: the files of -o OUT --no-colours.
folder=$(model_folder typed textures)
mkdir -p "$folder/dialog" "$folder/options"
start "a typed path, Colours cleared, Enter" "$folder" ship.ms3d
type_text "dialog/ship.rsd"
keys M-c
wait_for "[ ] Colours"
keys Enter
wait_exit 0
(cd "$folder" && "$KESTRIX" export ship.ms3d -o options/ship.rsd --no-colours </dev/null >/dev/null 2>&1)
check 'same_file_set "$folder/dialog/ship" "$folder/options/ship"' "the files differ from those of -o OUT --no-colours"
pass

# 3. Browse to a file in another folder, confirm, OK.
folder=$(model_folder browsed textures)
mkdir -p "$folder/other/boats"
start "Browse to a file in another folder" "$folder" ship.ms3d
keys M-b
wait_for "Save As"
type_text "$folder/other"
keys Enter
wait_for "boats/"
keys M-i Down Down Enter
wait_for "Save in:  $folder/other/boats"
keys M-n
type_text "boat"
keys Enter
wait_for "/boat.3ds ] [Browse...]"
keys M-o
wait_exit 0
check '[ -s "$folder/other/boats/boat.3ds" ] && [ -s "$folder/other/boats/boat.ply" ]' "no files in the folder browsed to"
pass

# 4. Browse, then Escape: the box is emptied; Escape then writes nothing.
folder=$(model_folder emptied textures)
start "Browse then Escape empties the box" "$folder" ship.ms3d
type_text "typed.rsd"
wait_for "[typed.rsd"
keys M-b
wait_for "Save As"
keys Escape
wait_for "│ │ [                                    ] [Browse...]│ │"
keys Escape
wait_exit 1
check '[ ! -e "$folder/typed.rsd" ]' "a file was written"
pass

# 5. The overwrite question answered No, then Yes.
folder=$(model_folder overwrite textures)
echo "old" >"$folder/ship.rsd"
start "the overwrite question, No then Yes" "$folder" ship.ms3d
keys M-b
wait_for "Save As"
type_text "$folder/ship.rsd"
keys Enter
wait_for "ship.rsd already exists."
wait_for "Do you want to replace it?"
keys n
wait_for "/ship.rsd ]    [> Save <]"
check '! T capture-pane -p | grep -qF "already exists"' "the question stayed after No"
keys Enter
wait_for "Do you want to replace it?"
keys y
wait_for "/ship.rsd ] [Browse...]"
keys M-o
wait_exit 0
check '[ "$(cat "$folder/ship.rsd")" != old ]' "the file was not written over"
pass

# 6. Escape, the close key and Alt+F4 each end the export with nothing written
# (exit code 1: the export wrote nothing).
for key in Escape C-w M-F4; do
    folder=$(model_folder "closed-$key" textures)
    start "$key ends with nothing written" "$folder" ship.ms3d
    type_text "out.rsd"
    wait_for "[out.rsd"
    keys "$key"
    wait_exit 1
    check '[ -z "$(ls "$folder" | grep -v ship.ms3d | grep -v "\.tim$")" ]' "something was written"
    pass
done

# 7. A missing TIM image: the texture error box, shown and closed.
folder=$(model_folder untextured)
start "the texture error box" "$folder" ship.ms3d
type_text "out.rsd"
keys Enter
wait_for "Texture Error"
wait_for "(X)  Process aborted: Texture file was not found. Check"
wait_for "that the texture exists in .TIM format and that the"
wait_for "file has the same name as in the material properties panel."
wait_for "[> OK <]"
keys Enter
wait_exit 1
check '[ ! -e "$folder/out.rsd" ]' "a file was written"
check 'grep -q "Texture Error" "$WORK/stderr"' "the box's text is not on the error stream"
check 'grep -qxF "kestrix: $folder/deck.tim: TIM image of texture $folder/deck.bmp not found (looked for deck.tim in $folder, ignoring letter case); no file written" "$WORK/stderr"' "the missing image is not named: $(cat "$WORK/stderr")"
pass

# 8. What went wrong is said as with -o: a folder that does not exist names
# the file; OK with an empty box says that no name was given.
folder=$(model_folder unwritten textures)
start "a folder that does not exist" "$folder" ship.ms3d
type_text "nowhere/ship.rsd"
keys Enter
wait_exit 1
check 'grep -qxF "kestrix: nowhere/ship.rsd: cannot be opened for writing: its folder does not exist (no file was written)" "$WORK/stderr"' "stderr: $(cat "$WORK/stderr")"
pass
start "OK without a file name" "$folder" ship.ms3d
keys Enter
wait_exit 1
check 'grep -qxF "kestrix: ship.ms3d: no file name given; no file written" "$WORK/stderr"' "stderr: $(cat "$WORK/stderr")"
pass

# 9. A terminal too small for the dialog says how large it must be, and shows
# the dialog once it is enlarged.
current="a terminal too small, then enlarged"
folder=$(model_folder small textures)
next_server
rm -f "$WORK/rc" "$WORK/stderr"
T -f "$WORK/tmux.conf" new-session -d -x 40 -y 12 -c "$folder" \
    "env TERM=tmux-256color LANG=C.UTF-8 '$KESTRIX' export ship.ms3d 2>'$WORK/stderr'; echo \$? >'$WORK/rc'"
wait_for "dialog: it needs 57 x 17 characters, and"
wait_for "has 40 x 12. Enlarge it, or press Escape"
[ -n "$current" ] && T resize-window -x 80 -y 24
wait_for "PlayStation Kestrix by Pellory"
keys Escape
wait_exit 1 && pass

# A signal while the dialog is open: the terminal's modes are as before, the
# full-screen mode is left, and the signal ends the program.
folder=$(model_folder signalled textures)
current="a signal restores the terminal"
next_server
rm -f "$WORK/rc" "$WORK/stderr" "$WORK/modes-before" "$WORK/modes-after"
T -f "$WORK/tmux.conf" new-session -d -x 80 -y 24 -c "$folder" \
    "stty -g >'$WORK/modes-before'; env TERM=tmux-256color '$KESTRIX' export ship.ms3d 2>'$WORK/stderr'; echo \$? >'$WORK/rc'; stty -g >'$WORK/modes-after'"
wait_for "PlayStation Kestrix by Pellory"
program=$(pgrep -P "$(T display-message -p '#{pane_pid}')" -f "$KESTRIX")
check '[ -n "$program" ]' "the program's process was not found"
[ -n "$current" ] && kill -TERM "$program"
wait_exit 143
check 'for i in $(seq 50); do [ -s "$WORK/modes-after" ] && break; sleep 0.1; done; cmp -s "$WORK/modes-before" "$WORK/modes-after"' "the terminal's modes were not restored"
pass

# On a terminal, the options are set in the dialog: their flags need -o.
current="on a terminal, an option's flag needs -o"
folder=$(model_folder flagged textures)
next_server
rm -f "$WORK/rc" "$WORK/stderr"
T -f "$WORK/tmux.conf" new-session -d -x 80 -y 24 -c "$folder" \
    "'$KESTRIX' export ship.ms3d --no-colours 2>'$WORK/stderr'; echo \$? >'$WORK/rc'"
wait_exit 2
check 'grep -qF -- "--no-colours needs -o OUT" "$WORK/stderr"' "no word of -o"
pass

# Without a terminal, -o is needed.
current="without a terminal, -o is needed"
folder=$(model_folder plain textures)
(cd "$folder" && "$KESTRIX" export ship.ms3d </dev/null >"$WORK/stdout" 2>"$WORK/stderr")
rc=$?
check '[ $rc = 2 ] && grep -q -- "-o" "$WORK/stderr"' "exit code $rc, or no word of -o"
pass

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
