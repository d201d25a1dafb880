#!/usr/bin/env bash
# With "LibDir" unset, the sample library beside the program works at once: Insert > Buoy and the object
# browser's Template button put the sample templates into the editor, and saving writes exactly that text.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings

program_dir="$(dirname "$KELVANE_BIN")"
for file in buoy.ctm material.ctm material.db keyword.clp; do
    [ -f "$program_dir/$file" ] || fail "$file is not beside the program"
done

start_kelvane
close_about_box

main=$(wait_window '^Kelvane: ')
focus_window "$main"
key alt+i
key b

# The object browser opens on the Materials tab; Template inserts that tab's template.
key alt+i
key w
browser=$(wait_window '^Object browser$')
focus_window "$browser"
key alt+t
key alt+d
wait_no_window '^Object browser$'

focus_window "$main"
key ctrl+s
saved="$E2E_TMP/with templates.cab"
answer_save_as "$saved"
wait_window "^Kelvane: $saved\$" >/dev/null

expected="$E2E_TMP/expected.cab"
cat "$program_dir/buoy.ctm" "$program_dir/material.ctm" > "$expected"
printf '\r\n' >> "$expected"
cmp "$saved" "$expected" || { od -c "$saved" | head -20 >&2; fail "the saved problem is not the two templates"; }

exit_cleanly "$main"
echo "PASS"
