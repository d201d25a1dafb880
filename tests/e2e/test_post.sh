#!/usr/bin/env bash
# Results post-processing as a user meets it: a viewer that reports no X server brings up the Server Query
# dialog, and Cancel leaves animation off; with a server, a solve followed by Results > Tabulate shows the
# tabulator's table in the Tabular Results window.
source "$(dirname "$0")/e2e_lib.sh"
start_display

problem="$E2E_TMP/line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"

close_about() {
    local about
    close_about_box
}

animate_runs() {
    grep -c '"role":"animate"' "$KELVANE_FAKE_LOG" 2>/dev/null || true
}

# --- 1. The server is down: Server Query, then Cancel -------------------------------------------------
default_settings
export FAKE_ANIMATE_ANSWER='down,"no server, sorry"'
start_kelvane "$problem"
close_about
server=$(wait_window '^Server Query$')
[ "$(animate_runs)" = "1" ] || fail "the viewer was not queried once"
grep -q '"-queryX"' "$KELVANE_FAKE_LOG" || fail "no -queryX in the query"
focus_window "$server"
key alt+c
wait_no_window '^Server Query$'
unset FAKE_ANIMATE_ANSWER

main=$(wait_window '^Kelvane: ')
focus_window "$main"
# Animate is off: its shortcut does nothing, so the next command's window is the first to appear.
key ctrl+n
key alt+r
key c
controls=$(wait_window '^Results Controls$')
focus_window "$controls"
key alt+m   # Animate in Results Controls is off too
key Escape
wait_no_window '^Results Controls$'
if xdotool search --onlyvisible --name '^Kelvane$' >/dev/null 2>&1; then
    fail "an animation command ran after Cancel"
fi
[ "$(animate_runs)" = "1" ] || fail "the viewer ran again after Cancel"
exit_discarding "$main"

# --- 2. The server is up: solve, tabulate, save the table ---------------------------------------------
: > "$KELVANE_FAKE_LOG"
start_kelvane "$problem"
close_about
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+r
wait_engine_done
open_tabulate "$main"
key Home Down Down Down Down   # "T - tension"
key alt+a
key alt+t
table=$(wait_window '^Tabular Results$')
args=$(fake_arguments tessary)
echo "$args" | grep -qx -- '-static' || fail "tessary arguments: $args"
echo "$args" | grep -qx 'T' || fail "tessary did not get the variable T: $args"

focus_window "$table"
key ctrl+a
saved="$E2E_TMP/table out.txt"
answer_save_as "$saved"
for _ in $(seq 1 50); do [ -s "$saved" ] && break; sleep 0.1; done
expected="$E2E_TMP/expected.txt"
printf 'node  T\r\n1  0.500000\r\n2  1.000000\r\n3  1.500000\r\n4  2.000000\r\n5  2.500000\r\n\r\n' > "$expected"
cmp "$saved" "$expected" || { od -c "$saved" | head -20 >&2; fail "the saved table is not the tabulator's table"; }
output=$(echo "$args" | sed -n 4p)
[ ! -e "$output" ] || fail "the tabulator's output file $output was left behind"

# File > Close hides the table window; Dismiss hides Tabulate Results.
focus_window "$table"
key alt+f
key c
wait_no_window '^Tabular Results$'
focus_window "$tabulate"
key alt+d
wait_no_window '^Tabulate Results$'

exit_discarding "$main"
echo "PASS"
