#!/usr/bin/env bash
# A screen reader attached over AT-SPI while a user types into a file with characters beyond ASCII, undoes,
# selects, and opens an ASCII file: every change, caret move and selection reaches the reader in characters,
# what it then asks is answered in characters, and the program lives on.
# Runs on a session bus of its own, where the accessibility bus and registry start on demand.
if [ -z "${KELVANE_E2E_SESSION_BUS:-}" ]; then
    KELVANE_E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings

reader_log="$E2E_TMP/reader.log"
/usr/bin/python3 "$(dirname "$0")/atspi_listener.py" "$reader_log" 2>"$E2E_TMP/listener.err" &
E2E_PIDS+=($!)

# Waits until the reader has written the line, exactly.
wait_line() {
    local line="$1" i
    for i in $(seq 1 200); do
        grep -qxF -- "$line" "$reader_log" 2>/dev/null && return 0
        sleep 0.1
    done
    cat "$reader_log" "$E2E_TMP/listener.err" >&2
    fail "the reader did not get: $line"
}
wait_line "ready"

# "é€ line" then "x": the é takes two bytes and the € three.
wide="$E2E_TMP/wide.cab"
printf '\xc3\xa9\xe2\x82\xac line\r\nx\r\n' > "$wide"
ascii="$E2E_TMP/plain.cab"
printf 'SECTION one\r\nlength = 100\r\n' > "$ascii"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_kelvane "$wide"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"

key End
wait_line 'caret 7 at 7 count 10 text "\u00e9\u20ac line\nx\n" word 3 7 "line"'
type_text "ab"
wait_line 'insert 7 1 "a"'
wait_line 'insert 8 1 "b"'
wait_line 'caret 9 at 9 count 12 text "\u00e9\u20ac lineab\nx\n" word 3 9 "lineab"'

key ctrl+z
wait_line 'delete 8 1 "b"'
wait_line 'delete 7 1 "a"'
wait_line 'caret 7 at 7 count 10 text "\u00e9\u20ac line\nx\n" word 3 7 "line"'

key shift+Left shift+Left
wait_line 'selection 5 7'

# An ASCII file after the other: the whole text goes and the new one comes, and every answer still counts
# characters (the caret was asked with the other file's index and aborted).
key ctrl+o
question=$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | tail -n 1 || true)
if [ -n "$question" ]; then
    focus_window "$question"
    key alt+n
fi
dialog=$(wait_window '^Open$')
focus_window "$dialog"
type_text "$ascii"
key Return
wait_no_window '^Open$'
wait_line 'delete 0 10 "\u00e9\u20ac line\nx\n"'
wait_line 'insert 0 25 "SECTION one\nlength = 100\n"'
focus_window "$main"
key Down End
wait_line 'caret 24 at 24 count 25 text "SECTION one\nlength = 100\n" word 21 24 "100"'
type_text "0"
wait_line 'insert 24 1 "0"'
wait_line 'caret 25 at 25 count 26 text "SECTION one\nlength = 1000\n" word 21 25 "1000"'

if grep -q '^error' "$reader_log"; then
    cat "$reader_log" >&2
    fail "a question of the reader went unanswered"
fi
exit_discarding "$main"
cmp -s "$ascii" <(printf 'SECTION one\r\nlength = 100\r\n') || fail "the ASCII file was changed"
echo "PASS"
