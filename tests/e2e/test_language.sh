#!/usr/bin/env bash
# A user opens a sample problem, completes a keyword and a name the problem defines, switches folding off
# in the editor's context menu, saves and exits: the completed words are in the file and the switch is
# remembered.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings "LibDir=$KELVANE_SAMPLES_DIR/"

problem="$E2E_TMP/mooring.cab"
cp "$KELVANE_SAMPLES_DIR/problems/single_point_mooring.cab" "$problem"

start_kelvane "$problem"
close_about_box

main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+End
type_text "termi"
key Return
key Return
type_text "    section = ground_c"
key Return
key Return
type_text "end"

# The context menu's last entry is the folding switch. The menu is a window of the program without a
# title: wait until the program shows one more window.
visible_windows() { xdotool search --onlyvisible --pid "$KELVANE_PID" 2>/dev/null | wc -l; }
before=$(visible_windows)
xdotool key --clearmodifiers Menu
for i in $(seq 1 200); do
    [ "$(visible_windows)" -gt "$before" ] && break
    sleep 0.1
done
[ "$(visible_windows)" -gt "$before" ] || fail "no context menu"
key Up Return
key ctrl+s
exit_cleanly "$main"

tail -n 3 "$problem" | tr -d '\r' > "$E2E_TMP/tail.txt"
printf 'terminal\n    section = ground_chain\nend\n' | cmp -s - "$E2E_TMP/tail.txt" ||
    { cat -A "$E2E_TMP/tail.txt" >&2; fail "the completed words are not in the file"; }
grep -qx 'Folding=0' "$SETTINGS_FILE" || { cat "$SETTINGS_FILE" >&2; fail "the folding switch was not remembered"; }
echo "PASS"
