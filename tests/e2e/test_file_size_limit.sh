#!/usr/bin/env bash
# Kelvane runs under a file size limit (`ulimit -f`, the soft limit, which the test lifts later) smaller
# than the problem. The recovery write and the
# save fail with "File too large" and say so, once each; the program and its text stay, the file on the
# disk keeps every byte, and once the limit is lifted the same text saves.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings
export KELVANE_RECOVERY_IDLE_MS=200

problem="$E2E_TMP/large mooring.cab"
{
    printf 'SECTION line\r\n'
    for i in $(seq 1 600); do printf 'node %d = 1.0 2.0 3.0\r\n' "$i"; done
} > "$problem"
cp "$problem" "$E2E_TMP/original.cab"
limit=8192
[ "$(stat -c %s "$problem")" -gt "$limit" ] || fail "the problem is not larger than the limit"

prlimit --fsize="$limit:unlimited" "$KELVANE_BIN" "$problem" > "$E2E_TMP/kelvane.out" 2>&1 &
KELVANE_PID=$!
E2E_PIDS+=("$KELVANE_PID")
close_about_box
main=$(wait_window '^Kelvane: ')

# Copies the text of the error box now shown onto the clipboard, closes it and pastes that text at the end
# of the problem: what the box said is then part of what is saved.
take_error_box() {
    local error
    error=$(wait_window '^Error$')
    kill -0 "$KELVANE_PID" 2>/dev/null || fail "the program ended"
    focus_window "$error"
    key ctrl+c
    key Return
    wait_no_window '^Error$'
    focus_window "$main"
    key ctrl+End Return ctrl+v
}

focus_window "$main"
key ctrl+End
type_text "buoy 7"
take_error_box # the recovery write
key ctrl+s
take_error_box # the save
kill -0 "$KELVANE_PID" 2>/dev/null || fail "the program ended"
cmp "$problem" "$E2E_TMP/original.cab" || fail "the failed save changed the problem file"

prlimit --pid "$KELVANE_PID" --fsize=unlimited:unlimited
focus_window "$main"
key ctrl+s
for _ in $(seq 1 100); do grep -qs 'buoy 7' "$problem" && break; sleep 0.1; done
saved=$(tr -d '\r' < "$problem")
grep -qx 'buoy 7' <<<"$saved" || fail "the typed text was not saved: $(tail -n 12 <<<"$saved")"
grep -q "^crash recovery is off: could not write the recovery file .*\.kvr\$" <<<"$saved" ||
    fail "no recovery failure was told: $(tail -n 12 <<<"$saved")"
grep -qx "could not save file $problem" <<<"$saved" || fail "no save failure was told: $(tail -n 12 <<<"$saved")"
[ "$(grep -cx 'File too large' <<<"$saved")" = 2 ] || fail "the reasons were not told: $(tail -n 12 <<<"$saved")"
exit_cleanly "$main"
echo "PASS"
