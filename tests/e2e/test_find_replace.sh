#!/usr/bin/env bash
# A user finds text with Edit > Find and F3, answers the question at the end of the text, replaces
# throughout with Edit > Replace, then saves.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings

problem="$E2E_TMP/search.cab"
printf 'buoy b1\r\nBuoy b2\r\nbuoys\r\n' > "$problem"

start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')

# Find "buoy" from the top, then F3: Buoy; F3 again finds Buoy again (it differs from the find text in
# case, so the search starts at the selection). Typing replaces the selection.
focus_window "$main"
key ctrl+Home
key alt+e f
find=$(wait_window '^Find$')
focus_window "$find"
type_text "buoy"
key alt+f
key Escape
wait_no_window '^Find$'
focus_window "$main"
key F3
key F3
type_text "float"
# On to the buoy inside buoys; the next press reaches the end and the user answers No.
key F3
key F3
question=$(wait_window '^Kelvane$')
focus_window "$question"
key alt+n
wait_no_window '^Kelvane$'
focus_window "$main"
type_text "BUOY"

# Replace whole words BUOY, any letter case, by anchor: only the first line's buoy is one.
key alt+e r
replace=$(wait_window '^Replace$')
focus_window "$replace"
type_text "BUOY"
key Tab
type_text "anchor"
key alt+c
key alt+a
count=$(wait_window '^Kelvane$')
focus_window "$count"
key Return
wait_no_window '^Kelvane$'
focus_window "$replace"
key alt+o
wait_no_window '^Replace$'

focus_window "$main"
key ctrl+s
exit_cleanly "$main"
expected=$'anchor b1\nfloat b2\nBUOYs'
actual=$(tr -d '\r' < "$problem")
[ "$actual" = "$expected" ] || { cat -A "$problem" >&2; fail "problem text after find and replace"; }
echo "PASS"
