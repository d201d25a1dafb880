# Helpers for the end-to-end tests: a private X display with a window manager, the real program with a
# private settings store, and xdotool to press keys and read window titles. Source it from a test script.
set -euo pipefail

E2E_TMP="$(mktemp -d)"
E2E_PIDS=()
export XDG_CONFIG_HOME="$E2E_TMP/config"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
export XDG_STATE_HOME="$E2E_TMP/state"
mkdir -p "$XDG_CONFIG_HOME/Kelvane" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export KELVANE_FAKE_LOG="$E2E_TMP/fake-programs.log"
SETTINGS_FILE="$XDG_CONFIG_HOME/Kelvane/Kelvane.conf"

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null 2>&1; then
        import -window root "/tmp/e2e-failure-$(basename "$0" .sh).png" 2>/dev/null || true
        echo "screenshot: /tmp/e2e-failure-$(basename "$0" .sh).png" >&2
    fi
    exit 1
}

# Starts Xvfb on a free display and openbox on it. Xvfb picks the display itself (-displayfd): a number
# chosen from the lock files here could be taken by another test run in between, and its windows mixed in.
start_display() {
    local n="" i
    : > "$E2E_TMP/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_TMP/display" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    for i in $(seq 1 100); do
        [ "$(wc -l < "$E2E_TMP/display")" -ge 1 ] && n=$(head -n 1 "$E2E_TMP/display") && break
        sleep 0.1
    done
    [ -n "$n" ] || fail "Xvfb did not start"
    export DISPLAY=":$n"
    for i in $(seq 1 50); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || fail "no X display at $DISPLAY"
    openbox >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    sleep 0.5
}

# Writes the settings store: write_settings "[Files]" "Engine=..." ...
write_settings() {
    printf '%s\n' "$@" > "$SETTINGS_FILE"
}

# Starts the program with the given arguments; KELVANE_PID is its process.
start_kelvane() {
    "$KELVANE_BIN" "$@" > "$E2E_TMP/kelvane.out" 2>&1 &
    KELVANE_PID=$!
    E2E_PIDS+=("$KELVANE_PID")
}

# Waits until a window whose title matches the regular expression is visible; prints its id.
wait_window() {
    local pattern="$1" timeout="${2:-20}" id i
    for i in $(seq 1 $((timeout * 10))); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window titled /$pattern/ within ${timeout}s"
}

# Waits until no visible window's title matches.
wait_no_window() {
    local pattern="$1" timeout="${2:-20}" i
    for i in $(seq 1 $((timeout * 10))); do
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window /$pattern/ still shown after ${timeout}s"
}

# Gives a window the focus, then waits until it has it: keys typed before that would go astray.
focus_window() {
    local id="$1" i
    for i in $(seq 1 200); do
        [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$id" ] && return 0
        if [ $((i % 10)) = 1 ]; then
            xdotool windowactivate "$id" 2>/dev/null || true
        else
            xdotool windowfocus "$id" 2>/dev/null || true
        fi
        sleep 0.1
    done
    fail "window $id did not get the focus within 20s"
}

active_title() {
    xdotool getactivewindow getwindowname 2>/dev/null || true
}

key() {
    xdotool key --clearmodifiers --delay 60 "$@"
    sleep 0.3
}

type_text() {
    xdotool type --clearmodifiers --delay 30 "$1"
    sleep 0.3
}

# The About box that every start shows first: closed with Return, as a user would.
close_about_box() {
    local about
    about=$(wait_window '^About$')
    focus_window "$about"
    key Return
    wait_no_window '^About$'
}

# Waits for the program to end and sets KELVANE_STATUS to its exit status. Call it directly, never in $(...):
# only this shell, the program's parent, can collect the status.
wait_exit() {
    local timeout="${1:-20}" i
    for i in $(seq 1 $((timeout * 10))); do
        if ! kill -0 "$KELVANE_PID" 2>/dev/null; then
            KELVANE_STATUS=0
            wait "$KELVANE_PID" || KELVANE_STATUS=$?
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end within ${timeout}s"
}

# Waits until the fake engine has recorded its run number $1 (default 1) and has ended: the solve's
# hand-over follows the engine's end, before any key typed after this.
wait_engine_done() {
    local runs="${1:-1}" i
    for i in $(seq 1 300); do
        if [ "$(grep -c '"role":"engine"' "$KELVANE_FAKE_LOG" 2>/dev/null)" -ge "$runs" ] &&
            ! pgrep -f "fake_engine .*$E2E_TMP" >/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    fail "the engine did not run to its end within 30s"
}

# File > Exit from the main window, answering No to every question (unsaved text or results) until the
# program has ended with status 0.
exit_discarding() {
    local main="$1" question
    focus_window "$main"
    key alt+f
    key x
    # Unsaved results, perhaps unsaved text: answer No to every question until the program ends.
    for _ in 1 2 3; do
        kill -0 "$KELVANE_PID" 2>/dev/null || break
        question=$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | tail -n 1 || true)
        if [ -n "$question" ]; then
            focus_window "$question"
            key alt+n
        fi
        sleep 0.5
    done
    expect_clean_exit
}

# Waits for the program to end (after File > Exit or a last answer) and fails unless it ended with 0.
expect_clean_exit() {
    wait_exit 20
    local status=$KELVANE_STATUS
    [ "$status" = "0" ] || fail "exit status $status${1:+ $1}"
}

# File > Exit with nothing left to ask about.
exit_cleanly() {
    focus_window "$1"
    key alt+f
    key x
    expect_clean_exit
}

# Answers the Save As dialog that the last key opened with a file name.
answer_save_as() {
    local dialog
    dialog=$(wait_window '^Save As$')
    focus_window "$dialog"
    type_text "$1"
    key Return
    wait_no_window '^Save As$'
}

# Results > Tabulate Results from the main window; sets `tabulate` to the dialog, focused, on its list.
open_tabulate() {
    focus_window "$1"
    key alt+r
    key t
    tabulate=$(wait_window '^Tabulate Results$')
    focus_window "$tabulate"
}

# Export > Save Image of the plot in a window (its pane's Export button is Alt+P) into a file, at the given
# width and height or the size the Image Size box proposes; waits until the file is written.
save_plot_image() {
    local window="$1" image="$2" width="${3:-}" height="${4:-}" dialog size
    focus_window "$window"
    key alt+p
    key i
    dialog=$(wait_window '^Save Image$')
    focus_window "$dialog"
    type_text "$image"
    key Return
    size=$(wait_window '^Image Size$')
    focus_window "$size"
    if [ -n "$width" ]; then
        key ctrl+a
        type_text "$width"
        key Tab ctrl+a
        type_text "$height"
    fi
    key Return
    wait_no_window '^Image Size$'
    for _ in $(seq 1 300); do [ -s "$image" ] && break; sleep 0.1; done
    [ -s "$image" ] || fail "no image saved"
}

# Arguments that a fake program received on its last run, one per line.
fake_arguments() {
    local role="$1"
    python3 - "$KELVANE_FAKE_LOG" "$role" <<'PY'
import json, sys
runs = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
runs = [r for r in runs if r["role"] == sys.argv[2]]
if runs:
    print("\n".join(runs[-1]["args"]))
PY
}

# The settings lines a test starts with: fake post-processors that answer "up", the sample library.
default_settings() {
    write_settings "[Files]" \
        "Engine=$KELVANE_FAKES_DIR/fake_engine" \
        "Animate=$KELVANE_FAKES_DIR/fake_animate" \
        "Quillon=$KELVANE_FAKES_DIR/fake_quillon" \
        "Tessary=$KELVANE_FAKES_DIR/fake_tessary" \
        "Cpp=cpp" \
        "TmpDir=$E2E_TMP" \
        "$@"
}
