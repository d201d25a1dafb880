#!/usr/bin/env bash
# A result that cannot be saved keeps the program open. A user solves, chooses File > Exit, answers Yes to
# "current results not saved, save now?" and names a file on a read-only file system: the error box, and
# the program is still there with the result still unsaved. File > Save Results As to a writable folder then
# saves the engine's result, and File > Exit ends without a question.
source "$(dirname "$0")/e2e_lib.sh"
read_only="$E2E_TMP/read-only"
mkdir -p "$read_only"
mount -t tmpfs -o size=1m,ro tmpfs "$read_only" || fail "could not mount a read-only tmpfs (the tests run as root)"
trap 'umount -l "$read_only" 2>/dev/null || true; e2e_cleanup' EXIT

start_display
tmpdir="$E2E_TMP/tmp/"
mkdir -p "$tmpdir"
write_settings "[Files]" \
    "Engine=$KELVANE_FAKES_DIR/fake_engine" \
    "Animate=$KELVANE_FAKES_DIR/fake_animate" \
    "Quillon=$KELVANE_FAKES_DIR/fake_quillon" \
    "Tessary=$KELVANE_FAKES_DIR/fake_tessary" \
    "Cpp=$KELVANE_FAKES_DIR/fake_cpp" \
    "TmpDir=$tmpdir"
problem="$E2E_TMP/mooring line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"
export FAKE_ENGINE_SECONDS=0.2

start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+r
wait_engine_done
results=("$tmpdir"kvtf*.tm0)
[ "${#results[@]}" = 1 ] && [ -s "${results[0]}" ] || fail "after the solve: $(ls -A "$tmpdir")"
result="${results[0]}"

focus_window "$main"
key alt+f
key x
question=$(wait_window '^Kelvane$')
focus_window "$question"
key alt+y
dialog=$(wait_window '^Save Result As$')
focus_window "$dialog"
key ctrl+a
type_text "$read_only/run.crs"
key Return
wait_no_window '^Save Result As$'
error=$(wait_window '^Error$')
focus_window "$error"
key Return
wait_no_window '^Error$'

# Still running, with the result unsaved: Save Results As offers it again.
kill -0 "$KELVANE_PID" 2>/dev/null || fail "the program ended without saving the result"
[ -s "$result" ] || fail "the unsaved result is gone from the temporary folder"
[ -z "$(ls -A "$read_only")" ] || fail "written on the read-only file system: $(ls -A "$read_only")"
saved="$E2E_TMP/run 1.crs"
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
cmp -s "$saved" <(printf 'cable results (stand-in)\r\n') || fail "the saved result is not the engine's"
[ ! -e "$result" ] || fail "the temporary result is still there after Save Results As"

exit_cleanly "$main"
echo "PASS"
