#!/usr/bin/env bash
# The session ends while a problem has unsaved changes: SIGTERM (shutdown, kill) with a question open,
# SIGHUP (logout) with the Find window open. Kelvane keeps the text in a recovery file that only the user can
# read before it ends, and the next start offers it back.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings
# Only the end of the program writes the recovery file: the idle write would wait an hour.
export KELVANE_RECOVERY_IDLE_MS=3600000
recovery="$XDG_STATE_HOME/Kelvane/recovery"
problem="$E2E_TMP/mooring line.cab"

for signal in TERM HUP; do
    printf 'SECTION line\r\nlength = 100\r\n' > "$problem"
    start_kelvane "$problem"
    close_about_box
    main=$(wait_window '^Kelvane: ')
    focus_window "$main"
    key ctrl+End
    type_text "buoy $signal"
    # A window that the typed keys precede: once it is shown, the text is in the editor.
    if [ "$signal" = TERM ]; then
        key alt+f o
        wait_window '^Kelvane$' >/dev/null # changes not saved, save now?
    else
        key alt+e f
        wait_window '^Find$' >/dev/null
    fi

    kill -"$signal" "$KELVANE_PID"
    wait_exit
    [ "$KELVANE_STATUS" = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $KELVANE_STATUS"
    grep -qs "buoy $signal" "$recovery"/*.kvr || fail "SIG$signal: no recovery file with the typed text"
    [ "$(stat -c %a "$recovery")" = 700 ] || fail "recovery folder mode $(stat -c %a "$recovery")"
    [ "$(stat -c %a "$recovery"/*.kvr)" = 600 ] || fail "recovery file mode $(stat -c %a "$recovery"/*.kvr)"
    cmp -s "$problem" <(printf 'SECTION line\r\nlength = 100\r\n') || fail "SIG$signal: the problem file was changed"

    start_kelvane
    close_about_box
    question=$(wait_window '^Kelvane$')
    focus_window "$question"
    key alt+y
    wait_no_window '^Kelvane$'
    main=$(wait_window "^Kelvane: $E2E_TMP/mooring line.cab\$")
    focus_window "$main"
    key ctrl+s
    expected="$E2E_TMP/expected.cab"
    printf 'SECTION line\r\nlength = 100\r\nbuoy %s\r\n' "$signal" > "$expected"
    for _ in $(seq 1 100); do cmp -s "$problem" "$expected" && break; sleep 0.1; done
    cmp "$problem" "$expected" || fail "SIG$signal: the restored text was not saved exactly"
    for _ in $(seq 1 100); do ls "$recovery"/*.kvr >/dev/null 2>&1 || break; sleep 0.1; done
    ! ls "$recovery"/*.kvr >/dev/null 2>&1 || fail "a recovery file is left after the save: $(ls "$recovery")"
    exit_cleanly "$main"
done
echo "PASS"
