#!/usr/bin/env bash
# A user opens a problem, solves it with Ctrl+R, saves the result with File > Save Results As by typing a
# name into the file dialog, and exits. The result is where it was saved, the engine got the expected
# arguments, and no temporary file is left behind. Then a long solve: the editor takes typed text while
# the engine runs, and File > Exit in the middle asks, then ends the engine and the program.
source "$(dirname "$0")/e2e_lib.sh"
start_display
tmpdir="$E2E_TMP/tmp/"
mkdir -p "$tmpdir"
default_settings "Cpp=$KELVANE_FAKES_DIR/fake_cpp" "TmpDir=$tmpdir"
# default_settings wrote TmpDir already; the last one written is the one in force.
sed -i "0,/^TmpDir=.*/{/^TmpDir=/d}" "$SETTINGS_FILE"
sed -i "0,/^Cpp=cpp\$/{/^Cpp=cpp\$/d}" "$SETTINGS_FILE"

problem="$E2E_TMP/mooring line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"
export FAKE_ENGINE_SECONDS=1

start_kelvane "$problem"
close_about_box

main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+r
wait_window '^Cable Engine$' >/dev/null

# The X-server check at start-up took the first temporary name (kvtf101), so the solve's three are
# kvtf102 (input), kvtf103 (preprocessed) and kvtf104 (result).
# The solve has ended when the engine has removed its input and left its result.
for _ in $(seq 1 100); do
    [ -e "${tmpdir}kvtf104.tm0" ] && [ ! -e "${tmpdir}kvtf102.tm0" ] && break
    sleep 0.1
done
[ -e "${tmpdir}kvtf104.tm0" ] || fail "the engine left no result"
wait_engine_done

expected="-unlink
-nocpp
-static
-in
${tmpdir}kvtf102.tm0
-out
${tmpdir}kvtf104.tm0
-tmpdir
${tmpdir}"
[ "$(fake_arguments engine)" = "$expected" ] || fail "engine arguments: $(fake_arguments engine)"
cpp_args="$(fake_arguments cpp)"
[ "$(sed -n 1p <<<"$cpp_args")" = "-nostdinc" ] || fail "preprocessor arguments: $cpp_args"
[ "$(sed -n '3,4p' <<<"$cpp_args")" = "${tmpdir}kvtf102.tm0
${tmpdir}kvtf103.tm0" ] || fail "preprocessor arguments: $cpp_args"

saved="$E2E_TMP/saved run.crs"
focus_window "$main"
key alt+f
key v
dialog=$(wait_window '^Save Result As$')
focus_window "$dialog"
key ctrl+a
type_text "$saved"
key Return
wait_no_window '^Save Result As$'

for _ in $(seq 1 50); do [ -e "$saved" ] && break; sleep 0.1; done
[ -e "$saved" ] || fail "no result at $saved"
cmp -s "$saved" <(printf 'cable results (stand-in)\r\n') || fail "the saved result is not the engine's"
[ ! -e "${tmpdir}kvtf104.tm0" ] || fail "the temporary result is still there"

# Solution Control and Setup only hide on their close box, yet left open they do not keep the program
# from ending.
focus_window "$main"
key alt+s
key c
wait_window '^Solution Control$' >/dev/null
focus_window "$main"
key alt+u
key f
wait_window '^Setup $' >/dev/null
exit_cleanly "$main"
[ -z "$(ls -A "$tmpdir")" ] || fail "left in the temporary directory: $(ls -A "$tmpdir")"

# --- A long solve, ended by File > Exit -----------------------------------------------------------------
export FAKE_ENGINE_SECONDS=120
start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+r
wait_window '^Cable Engine$' >/dev/null
for _ in $(seq 1 50); do grep -q '"role":"engine".*kvtf' "$KELVANE_FAKE_LOG" && [ "$(grep -c '"role":"engine"' "$KELVANE_FAKE_LOG")" = 2 ] && break; sleep 0.1; done
engine_pid=$(pgrep -n -f "fake_engine -unlink -nocpp -static -in ${tmpdir}" || true)
[ -n "$engine_pid" ] || fail "the engine is not running"

focus_window "$main"
key ctrl+End
type_text "buoy"
key alt+f
key x
# First the running engine, then the unsaved text: two boxes titled Kelvane, one after the other.
running=$(wait_window '^Kelvane$')
focus_window "$running"
key alt+y
question=""
for _ in $(seq 1 200); do
    question=$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | grep -vx "$running" | head -n1 || true)
    [ -n "$question" ] && break
    sleep 0.1
done
[ -n "$question" ] || fail "no question about the unsaved text after stopping the engine"
focus_window "$question"
key alt+n
expect_clean_exit "after closing during a solve"
for _ in $(seq 1 50); do kill -0 "$engine_pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$engine_pid" 2>/dev/null || fail "the engine still runs after the program ended"
cmp -s "$problem" <(printf 'SECTION line\r\nlength = 100\r\n') || fail "the problem file was changed"
[ -z "$(ls -A "$tmpdir")" ] || fail "left in the temporary directory after the stop: $(ls -A "$tmpdir")"
echo "PASS"
