#!/usr/bin/env bash
# The editor as a user drives it with the keyboard and the mouse: Return after a keyword typed in full, the
# right button's menu with the feature switches, and a file that another program wrote while the window
# was in the background.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings "LibDir=$KELVANE_SAMPLES_DIR/"

problem="$E2E_TMP/edit.cab"
printf 'abc\r\ndef\r\nghi\r\n' > "$problem"

# wait_file <file> <expected bytes as printf format>
wait_file() {
    local file="$1" expected i
    expected=$(printf "$2" | od -An -c)
    for i in $(seq 1 100); do
        [ "$(od -An -c < "$file")" = "$expected" ] && return 0
        sleep 0.1
    done
    cat "$E2E_TMP/kelvane.out" >&2; fail "$file holds $(od -An -c < "$file"), not $expected"
}

visible_windows() { xdotool search --onlyvisible --pid "$KELVANE_PID" 2>/dev/null | wc -l; }

start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"

# A keyword typed in full: Return starts the next line.
key ctrl+End
type_text "water"
key Return
type_text "depth = 5"
key ctrl+s
wait_file "$problem" 'abc\r\ndef\r\nghi\r\nwater\r\ndepth = 5\r\n'

# The right button shows the program's menu: its last entry is the folding switch, as from the Menu key.
before=$(visible_windows)
xdotool mousemove --window "$main" 200 200 click 3
for i in $(seq 1 200); do
    [ "$(visible_windows)" -gt "$before" ] && break
    sleep 0.1
done
[ "$(visible_windows)" -gt "$before" ] || fail "no context menu"
key Up Return

# Another program writes the file while the Open dialog is in front; back in the window, the program
# offers to read it again.
focus_window "$main"
key ctrl+o
dialog=$(wait_window '^Open$')
printf 'theirs\r\n' > "$problem"
focus_window "$dialog"
key Escape
wait_no_window '^Open$'
question=$(wait_window '^Kelvane$')
focus_window "$question"
key alt+y
wait_no_window '^Kelvane$'
focus_window "$main"
# The text read again is unedited: Save writes its bytes and one line end.
key ctrl+s
wait_file "$problem" 'theirs\r\n\r\n'

exit_cleanly "$main"
grep -q '^Folding=0' "$SETTINGS_FILE" || fail "the right button's menu had no folding switch: $(cat "$SETTINGS_FILE")"
