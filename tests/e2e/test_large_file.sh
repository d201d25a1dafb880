#!/usr/bin/env bash
# A user opens a problem of about 100 MB and works at once: jumps to its end, defines a section there that
# uses a material the last lines define, completing the name with Ctrl+Space, and saves. Every key typed
# right after the open counts, and the saved file is the old one with the new lines.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings "LibDir=$KELVANE_SAMPLES_DIR/"

problem="$E2E_TMP/long line model.cab"
chunk="$E2E_TMP/chunk.cab"
for _ in $(seq 1 1000); do cat "$KELVANE_SAMPLES_DIR/problems/single_point_mooring.cab"; done > "$chunk"
for _ in $(seq 1 48); do cat "$chunk"; done > "$problem"
printf 'material  far_rope_z\r\n    mass = 1.0\r\nend\r\n' >> "$problem"
rm "$chunk"
cp "$problem" "$E2E_TMP/original.cab"
[ "$(stat -c %s "$problem")" -gt 100000000 ] || fail "the problem is not large"

start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+End
type_text "section s"
key Return
type_text "    material = far_r"
key ctrl+space
key Return
key Return
type_text "end"
key ctrl+s
exit_cleanly "$main"

size=$(stat -c %s "$E2E_TMP/original.cab")
cmp -n "$size" "$problem" "$E2E_TMP/original.cab" || fail "the old text was not kept"
tail -c +$((size + 1)) "$problem" | tr -d '\r' | sed '$a\' > "$E2E_TMP/tail.txt"
printf 'section s\n    material = far_rope_z\nend\n' | cmp -s - "$E2E_TMP/tail.txt" ||
    { cat -A "$E2E_TMP/tail.txt" >&2; fail "the typed lines are not as typed"; }
echo "PASS"
