#!/usr/bin/env bash
# A user starts Kelvane with a problem file, closes the About box, types, and exits without saving.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings

problem="$E2E_TMP/mooring line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"

start_kelvane "$problem"
close_about_box

main=$(wait_window '^Kelvane: ')
title=$(xdotool getwindowname "$main")
[ "$title" = "Kelvane: $problem" ] || fail "caption is '$title'"

focus_window "$main"
type_text "buoy"
key alt+f
key x
question=$(wait_window '^Kelvane$')
focus_window "$question"
key alt+n

expect_clean_exit
grep -q "^File1=$problem\$" "$SETTINGS_FILE" || { cat "$SETTINGS_FILE" >&2; fail "recent list not written"; }
cmp -s "$problem" <(printf 'SECTION line\r\nlength = 100\r\n') || fail "the problem file was changed"

# A file argument is a file argument, also one that reads like an option of the toolkit.
printf 'SECTION line\r\n' > "$E2E_TMP/-reverse"
cd "$E2E_TMP"
start_kelvane -reverse
cd - >/dev/null
close_about_box
main=$(wait_window '^Kelvane: ')
title=$(xdotool getwindowname "$main")
[ "$title" = "Kelvane: $E2E_TMP/-reverse" ] || fail "caption for -reverse is '$title'"
exit_cleanly "$main"
echo "PASS"
