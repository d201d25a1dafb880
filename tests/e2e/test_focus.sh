#!/usr/bin/env bash
# After a box closes the focus goes back to the window whose command raised it, also when another box or a
# file dialog came just before: keys typed then land there, not in the problem text. Four chains: Find's
# question at the end of the text and "text not found"; Quillon in Results Controls, its save dialog and
# the missing converter; the table's Save As into a missing folder; a plot image into a missing folder.
source "$(dirname "$0")/e2e_lib.sh"
start_display

# Waits for a box titled /$1/, presses the keys that follow on it, and waits until that very box is gone.
answer_box() {
    local pattern="$1" id i
    shift
    id=$(wait_window "$pattern")
    focus_window "$id"
    key "$@"
    for i in $(seq 1 200); do
        xdotool search --onlyvisible --name "$pattern" 2>/dev/null | grep -qx "$id" || return 0
        sleep 0.1
    done
    fail "box /$pattern/ still shown after its answer"
}

# Waits until the window $1 has the focus again, as it must by itself after the box that $2 names closed.
expect_focus() {
    local id="$1" i
    for i in $(seq 1 50); do
        [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$id" ] && return 0
        sleep 0.1
    done
    fail "after $2 the focus is on '$(active_title)', not on '$(xdotool getwindowname "$id")'"
}

# Types a name into the file dialog titled /$1/ and accepts it.
answer_file_dialog() {
    local dialog
    dialog=$(wait_window "$1")
    focus_window "$dialog"
    type_text "$2"
    key Return
    wait_no_window "$1"
}

problem="$E2E_TMP/line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"
write_settings "[Files]" \
    "Engine=$KELVANE_FAKES_DIR/fake_engine" \
    "Animate=$KELVANE_FAKES_DIR/fake_animate" \
    "Quillon=$E2E_TMP/missing/quillon" \
    "Tessary=$KELVANE_FAKES_DIR/fake_tessary" \
    "Cpp=cpp" \
    "TmpDir=$E2E_TMP"
start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')

# --- Find: the question, Yes, then "text not found"; the key after it edits the find text ----------------
focus_window "$main"
key ctrl+Home
key alt+e f
find=$(wait_window '^Find$')
focus_window "$find"
type_text "lengthx"
key alt+f
answer_box '^Kelvane$' alt+y   # reached end of file, continue from beginning?
answer_box '^Kelvane$' Return  # text not found
expect_focus "$find" '"text not found"'
key BackSpace                  # the find text is now "length"
key alt+f
key Escape
wait_no_window '^Find$'
focus_window "$main"
type_text "span"               # over the match that Find Next selected

# --- Quillon in Results Controls: the save dialog, then the missing converter ------------------------------
key ctrl+r
wait_engine_done
focus_window "$main"
key alt+r
key c
controls=$(wait_window '^Results Controls$')
focus_window "$controls"
key alt+q
answer_file_dialog '^Matlab Conversion$' "$E2E_TMP/run.mat"
answer_box '^Error$' Return    # could not find quillon converter
expect_focus "$controls" 'the missing converter'
key alt+d                      # Dismiss
wait_no_window '^Results Controls$'

# --- The table's Save As into a folder that does not exist -------------------------------------------------
open_tabulate "$main"
key Home Down Down Down Down   # "T - tension"
key alt+a
key alt+t
table=$(wait_window '^Tabular Results$')
focus_window "$table"
key ctrl+a
answer_file_dialog '^Save As$' "$E2E_TMP/missing/table.txt"
answer_box '^Error$' Return    # the table could not be written
expect_focus "$table" 'the failed Save As'
type_text "Q"                  # into the table's text
key ctrl+a
answer_save_as "$E2E_TMP/table.txt"
for _ in $(seq 1 50); do [ -s "$E2E_TMP/table.txt" ] && break; sleep 0.1; done
saved=$(tr -d '\r' < "$E2E_TMP/table.txt")
# The table's own numbers with the Q in them: not the problem text saved under the table's name.
grep -q 'Q' <<<"$saved" && grep -q '0\.500000' <<<"$saved" ||
    fail "the key typed after the failed Save As is not in the saved table: $(head -c 200 <<<"$saved")"

# --- A plot image into a folder that does not exist --------------------------------------------------------
focus_window "$table"
key alt+p
key i
answer_file_dialog '^Save Image$' "$E2E_TMP/missing/plot.png"
answer_box '^Image Size$' Return
answer_box '^Error$' Return    # the image could not be written
expect_focus "$table" 'the failed image export'
key alt+p                      # the table window's Export menu again
key i
answer_box '^Save Image$' Escape
[ ! -e "$E2E_TMP/missing" ] || fail "a failed export left $E2E_TMP/missing behind"

focus_window "$table"
key alt+f
key c
wait_no_window '^Tabular Results$'
focus_window "$tabulate"
key alt+d
wait_no_window '^Tabulate Results$'

# No key went into the problem text but those typed there.
focus_window "$main"
key ctrl+s
exit_discarding "$main"
expected=$'SECTION line\nspan = 100'
actual=$(tr -d '\r' < "$problem")
[ "$actual" = "$expected" ] || { cat -A "$problem" >&2; fail "problem text after the chains"; }
echo "PASS"
