#!/usr/bin/env bash
# A user selects a keyword in the problem, presses F1, copies the help entry into the problem, steps to
# the next entry, dismisses the help and asks for a keyword that has no entry.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings "LibDir=$KELVANE_SAMPLES_DIR/"

problem="$E2E_TMP/help me.cab"
printf 'buoy = float1\r\nmooring\r\n' > "$problem"

start_kelvane "$problem"
close_about_box

main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+Home shift+End
key F1
help=$(wait_window '^Keyword Help$')
focus_window "$help"
key alt+c
key alt+n
key alt+d
wait_no_window '^Keyword Help$'

# What Copy put on the clipboard goes into the problem, which is saved.
focus_window "$main"
key ctrl+End Return ctrl+v ctrl+s

# No entry for this one: the error box, and the help window stays hidden.
key ctrl+Home Down shift+End
key F1
error=$(wait_window '^Error$')
xdotool search --onlyvisible --name '^Keyword Help$' >/dev/null 2>&1 && fail "help window shown for a missing entry"
focus_window "$error"
key Return
wait_no_window '^Error$'

exit_cleanly "$main"
tr -d '\r' < "$problem" | grep -qx ':buoy' || { cat -A "$problem" >&2; fail "the help entry was not copied"; }
echo "PASS"
