#!/usr/bin/env bash
# Programs are found only where the user put them, and end with their children:
# 1. A problem opened with File > Open lies beside an executable named cpp; the preprocessor setting is the
#    bare name "cpp". Solve runs the cpp on PATH, never the planted one.
# 2. The engine is a wrapper script that starts a child; Stop in the engine's window ends the child too.
# 3. A file name on the command line that is not UTF-8 is reported as one that cannot be opened; Save then
#    asks for a name instead of creating a second file.
source "$(dirname "$0")/e2e_lib.sh"
start_display

bin="$E2E_TMP/bin"
mkdir -p "$bin"
ln -s "$KELVANE_FAKES_DIR/fake_cpp" "$bin/cpp"
export PATH="$bin:$PATH"

work="$E2E_TMP/work"
mkdir -p "$work"
planted_ran="$E2E_TMP/planted-ran"
printf '#!/bin/sh\necho "$@" > "%s"\n' "$planted_ran" > "$work/cpp"
chmod +x "$work/cpp"
problem="$work/line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"
tmpdir="$E2E_TMP/tmp/"
mkdir -p "$tmpdir"
default_settings
sed -i "s|^TmpDir=.*|TmpDir=$tmpdir|" "$SETTINGS_FILE"

# 1. The planted cpp.
start_kelvane
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+o
dialog=$(wait_window '^Open$')
focus_window "$dialog"
key ctrl+a
type_text "$problem"
key Return
wait_no_window '^Open$'
wait_window '^Kelvane: .*line\.cab' >/dev/null
focus_window "$main"
key ctrl+r
# Either preprocessor leads to a record: the planted one's file, or the engine's run after the real one.
for _ in $(seq 1 300); do
    [ -e "$planted_ran" ] && break
    grep -q '"role":"engine"' "$KELVANE_FAKE_LOG" 2>/dev/null && break
    sleep 0.1
done
[ ! -e "$planted_ran" ] || fail "the cpp beside the problem ran: $(cat "$planted_ran")"
wait_engine_done
[ "$(fake_arguments cpp | sed -n 1p)" = "-nostdinc" ] || fail "the cpp on PATH did not run"
exit_discarding "$main"

# 2. A wrapper-script engine: Stop ends the engine and its child.
child_file="$E2E_TMP/engine-child"
printf '#!/bin/sh\nsleep 600 &\necho $! > "%s.new"\nmv "%s.new" "%s"\nwait\n' \
    "$child_file" "$child_file" "$child_file" > "$E2E_TMP/wrapper-engine"
chmod +x "$E2E_TMP/wrapper-engine"
sed -i "s|^Engine=.*|Engine=$E2E_TMP/wrapper-engine|" "$SETTINGS_FILE"
start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+r
engine_window=$(wait_window '^Cable Engine$')
for _ in $(seq 1 300); do [ -s "$child_file" ] && break; sleep 0.1; done
[ -s "$child_file" ] || fail "the wrapper engine did not start its child"
child=$(cat "$child_file")
kill -0 "$child" || fail "the engine's child is not running"
focus_window "$engine_window"
key alt+t
alive() { [ -e "/proc/$1" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != "Z" ]; }
for _ in $(seq 1 300); do alive "$child" || break; sleep 0.1; done
if alive "$child"; then
    kill "$child"
    fail "the engine's child still runs after Stop"
fi
exit_discarding "$main"

# 3. A name that is not UTF-8.
latin1="$E2E_TMP/"$'\xd6'"l.cab"
printf 'KEPT\r\n' > "$latin1"
start_kelvane "$latin1"
error=$(wait_window '^Error$')
focus_window "$error"
key Return
wait_no_window '^Error$'
close_about_box
main=$(wait_window '^Kelvane: Untitled$')
focus_window "$main"
key ctrl+s
dialog=$(wait_window '^Save As$')
focus_window "$dialog"
key Escape
wait_no_window '^Save As$'
exit_discarding "$main"
[ "$(find "$E2E_TMP" -maxdepth 1 -name '*l.cab' | wc -l)" = 1 ] || fail "a second file: $(ls "$E2E_TMP")"
cmp -s "$latin1" <(printf 'KEPT\r\n') || fail "the file's bytes changed"
